/*
 * Holds the English language text as one flat array of entries and turns it into a single CR LF
 * separated string. The array lists 79 key/text pairs, then "_END_", then 40 messages, and a
 * compile-time check holds it to 199 entries. Unlike the Spanish array it has no closing
 * "_ENDEXTERNO_", so EnglishLanguageText and SpanishLanguageText both produce 199 lines.
 * JoinLanguageLines is defined here and also builds the Spanish text, so both texts follow the
 * same separator rule.
 */
#include "resources/lang_texts.h"

namespace resources {
namespace {

// Key and text side by side, a pair a line.
// clang-format off
constexpr std::string_view kEnglish[] = {
    "Window_Principal", "Hessivar",
    "Gadget_Principal_ButtonImageProjectoNuevo_ToolTip", "New Project",
    "Gadget_Principal_ButtonImageProjectoCargar_ToolTip", "Load Project",
    "Gadget_Principal_ButtonImageProjectoGrabar_ToolTip", "Save current Project",
    "Gadget_Principal_ButtonImageInformacion_ToolTip", "Information",
    "Gadget_Principal_ButtonImageFiltros_ToolTip", "Urls Filter",
    "Gadget_Principal_ButtonImageGuardaConfiguracion_ToolTip", "Save current configuration",
    "Gadget_Principal_ButtonImageFinalizar_ToolTip", "Close program",
    "Gadget_Principal_ButtonDonar_ToolTip",
    "If you like this program and want to give some help to its creator, this is your button",
    "Gadget_Principal_ComboBoxIdioma_ToolTip", "Change Language/Cambia el idioma",
    "Gadget_Principal_Frame62", "",
    "Gadget_Principal_Text32_33", " Domain to crawl (include http:// or https://)",
    "Gadget_Principal_StringUrlOrigen", "Source URL",
    "Gadget_Principal_CheckBoxMantenerURLBASE", "Keep Base Url",
    "Gadget_Principal_CheckBoxMantenerURLBASE_ToolTip",
    "Checked: If the initial url is www.example.com/folder1/folder2, Quorvane will NOT crawl "
    "www.example.com or www.example.com/folder3",
    "Gadget_Principal_CheckBoxComprobarUrlFueraDeUrlBase", "Check links Outside of BASE URL",
    "Gadget_Principal_CheckBoxComprobarUrlFueraDeUrlBase_ToolTip",
    "Checked: If 'Keep Base Url' is checked, will check detected links even if the destination "
    "url doesn't contain the Base Url",
    "Gadget_Principal_TextNivelProfundidad", "Limit Max. Deep:",
    "Gadget_Principal_SpinNivelProfundidadMaximo_ToolTip", "0 = Unlimited depth in url crawling",
    "Panel_Principal_PanelPTabOpcionesScraper", "Scraper Options",
    "Gadget_Principal_CheckBoxGrabarArchivos", "Save Results to HTML",
    "Gadget_Principal_CheckBoxGrabarArchivos_ToolTip", "Generate HTML files",
    "Gadget_Principal_CheckBoxPalabrasMinimo", "Min. number of words:",
    "Gadget_Principal_CheckBoxPalabrasMinimo_ToolTip", "Mín. nº of word to be saved",
    "Gadget_Principal_CheckBoxGrabarImagenes", "Save Images",
    "Gadget_Principal_CheckBoxGrabarImagenes_ToolTip", "Save images of each Url",
    "Gadget_Principal_CheckBoxGrabarImagenesExternas", "Keep External Images",
    "Gadget_Principal_CheckBoxGrabarImagenesExternas_ToolTip",
    "Keep original url of the images (do not download them)",
    "Gadget_Principal_OptionMetodo1", "Method 1",
    "Gadget_Principal_OptionMetodo1_ToolTip", "Default scraper method (faster)",
    "Gadget_Principal_OptionMetodo2", "Method 2",
    "Gadget_Principal_OptionMetodo2_ToolTip",
    "Alternative scraper method, use it only when Method 1 fails",
    "Gadget_Principal_CheckBoxGrabarHREF", "Keep URLs",
    "Gadget_Principal_CheckBoxGrabarHREF_ToolTip", "Keep <a href=\"http://url\">AnchorText</a>",
    "Panel_Principal_PanelPTabTipoBlog", "Blog Type",
    "Gadget_Principal_OptionBlogWP", "Wordpress",
    "Gadget_Principal_OptionBlogWP_ToolTip", "Save only title + article content",
    "Gadget_Principal_OptionBlogDesconocido", "Unknown",
    "Gadget_Principal_OptionBlogDesconocido_ToolTip", "Save the entire contents of the escraped url",
    "Gadget_Principal_CheckBoxDesconocidoSiNoEsWP", "No WP? -> Unknown",
    "Gadget_Principal_CheckBoxDesconocidoSiNoEsWP_ToolTip",
    "If an url is not identified as WP, download it as 'Unknown Type'.",
    "Gadget_Principal_FrameTags2Extract", "Tags to extract",
    "Gadget_Principal_StringTags2Extract", "h1, h2, h3, h4, h5, h6, p, table",
    "Gadget_Principal_StringTags2Extract_ToolTip", "Comma separated. As example: h1,h2,h3,p,table...",
    "Panel_Principal_PanelPTabExportar", "Export Options",
    "Gadget_Principal_CheckBoxAExcel", "Export to XLS",
    "Gadget_Principal_CheckBoxAExcel_ToolTip", "Also generate an EXCEL file",
    "Gadget_Principal_miStatusBar1", "myStatusBar1",
    "Gadget_Principal_miStatusBar2", "myStatusBar2",
    "Gadget_Principal_Text32_33_89", "Current Project:",
    "Gadget_Principal_TextProyectoActual", "New Project",
    "Gadget_Principal_ButtonIniciar", "Start",
    "Gadget_Principal_ButtonIniciar_ToolTip", "Start Scraper",
    "Gadget_Principal_ButtonCancelarParcial", "Don't escrape any more URLs",
    "Gadget_Principal_ButtonCancelarParcial_ToolTip",
    "The process will continue with the pages already scanned",
    "Gadget_Principal_ButtonLogsClear", "Clean Logs",
    "Gadget_Principal_ButtonLogsClear_ToolTip", "Clear Logs",
    "Window_About", "About v1.0",
    "Gadget_About_TextVersion", "v1,0",
    "Gadget_About_ButtonImagePaginaWeb_ToolTip", "Website",
    "Window_Filtros", "Urls Filter",
    "Gadget_Filtros_TextInfo", "URLs containing data from this list will be ignored",
    "Gadget_Filtros_Button_Defecto", "Default Filter",
    "Gadget_Filtros_Button_Defecto_ToolTip", "Load Default Filter",
    "Gadget_Filtros_Button_Cancelar", "Cancel",
    "Gadget_Filtros_Button_Aceptar", "Save and Exit",
    "Window_Update", "Online Update",
    "Gadget_Update_Frame3D69", "",
    "Gadget_Update_Text73", "Your Version:",
    "Gadget_Update_Text_VersionLocal", "VersionLocal",
    "Gadget_Update_Frame3D69_70", "",
    "Gadget_Update_Text74", "Last Version:",
    "Gadget_Update_Text_VersionInternet", "Downloading....",
    "Gadget_Update_Button_Descargar", "Download New Version",
    "Gadget_Update_Button_Cancelar", "Exit",
    "Gadget_Update_Text_Downloading", "Download progress",
    "Gadget_Update_Text_DownloadingB", "File",
    "Gadget_Update_Text_DownloadingCurrentFile", "(1 de 10)",
    "Gadget_Update_CheckBox_ComprobarActualizacion", "Search Updates on program starts",
    "_END_",
    "Successfully saved configuration",
    "Couldn't write to file",
    "Make sure you have read access to the program folder.",
    "Starting",
    "Cancel",
    "Start",
    "Waiting",
    "You must add to the source url",
    "The file",
    "is opened",
    "Close it to continue saving data to Excel",
    "(If your answer is 'NO', no data will be saved to excel file)",
    "Attention",
    "OPEN FILE, NO NEW EXCEL FILE HAS BEEN SAVED",
    "Creating Excel: Generating Header",
    "TITLE",
    "CONTENTS",
    "WORDS",
    "IMAGES",
    "URL",
    "Creating Excel",
    "Row",
    "EXCEL CREATED",
    "Excel Object could not be created",
    "REDIRECTION",
    "UNKNOWN ERROR",
    "WITHOUT TITLE",
    "Analyzing",
    "Canceling operation",
    "START OF SCRAPER",
    "ONLY URLS UNDER",
    "Operation Aborted",
    "Finishing Threads",
    "GENERATING EXCEL FILE",
    "FINISHED OPERATION",
    "ABORTED OPERATION",
    "ELAPSED TIME",
    "Wget scanning Canceled",
    "Do you want to process the urls found?",
    "Don't search more URLs",
};
// clang-format on

// 79 pairs, "_END_" and messages 0 to 39.
static_assert(std::size(kEnglish) == 79 * 2 + 1 + 40);

} // namespace

// Appends each entry in order and puts CR LF only between neighbours, so n entries get n-1
// separators and no trailing line break. For example, {"a", "b", "c"} gives "a\r\nb\r\nc". An
// empty span returns an empty string, and an empty entry still takes its own line, which keeps
// keys and texts on alternating lines.
std::string JoinLanguageLines(std::span<const std::string_view> lines)
{
    // Starts empty and grows by appending. The final length is the sum of the entry lengths plus
    // two bytes per separator, so 199 entries add 198 × 2 = 396 bytes of CR LF.
    std::string text;
    // Uses an index instead of a range loop because the first entry must be told apart from the
    // rest to place the separators.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Skipping the separator before entry 0 keeps the text from starting with an empty line. A
        // reader splitting on CR LF would otherwise see one extra line and shift every key/text
        // pair by one.
        if (i > 0)
            text += "\r\n";
        // Entries are appended as they are. An entry that itself held CR LF would add a line and
        // misalign every pair after it.
        text += lines[i];
    }
    // Returned by value, so the caller owns a string holding copies of the characters the
    // string_view entries point to.
    return text;
}

std::string EnglishLanguageText()
{
    // Passes the whole array, which converts to a span over all 199 entries. Nothing is trimmed
    // because the English array carries no "_ENDEXTERNO_" marker.
    return JoinLanguageLines(kEnglish);
}

} // namespace resources
