/*
 * Keeps the Spanish entries in one static array and hands out three views of it that differ only
 * in how far they reach. The array holds 79 key/text pairs (158 entries), "_END_", 40 messages and
 * a closing "_ENDEXTERNO_", 200 entries checked at compile time. SpanishLanguageText joins the
 * first 199 entries, stopping before the marker so its line count matches the English text.
 * SpanishKeyTable stops after "_END_" at 159 entries, and FallbackLanguageTable exposes all 200.
 * All three read the same array, so editing one entry changes every view at once.
 */
#include "resources/lang_texts.h"

namespace resources {
namespace {

// Pairs, "_END_" (entry 158), the 40 messages, "_ENDEXTERNO_".
// Key and text side by side, a pair a line.
// clang-format off
constexpr std::string_view kSpanish[] = {
    "Window_Principal", "Quorvane v1",
    "Gadget_Principal_ButtonImageProjectoNuevo_ToolTip", "Crear nuevo Proyecto",
    "Gadget_Principal_ButtonImageProjectoCargar_ToolTip", "Cargar Proyecto",
    "Gadget_Principal_ButtonImageProjectoGrabar_ToolTip", "Grabar Proyecto actual",
    "Gadget_Principal_ButtonImageInformacion_ToolTip", "Información",
    "Gadget_Principal_ButtonImageFiltros_ToolTip", "Editar Filtros de Urls",
    "Gadget_Principal_ButtonImageGuardaConfiguracion_ToolTip", "Grabar configuración actual",
    "Gadget_Principal_ButtonImageFinalizar_ToolTip", "Cerrar programa",
    "Gadget_Principal_ButtonDonar_ToolTip",
    "Si te gusta este programa y quieres aportar alguna ayuda a su creador, éste es tu botón",
    "Gadget_Principal_ComboBoxIdioma_ToolTip", "Change Language/Cambia el idioma",
    "Gadget_Principal_Frame62", "",
    "Gadget_Principal_Text32_33", " Dominio a escrapear (incluir http:// o https://)",
    "Gadget_Principal_StringUrlOrigen", "Url de origen",
    "Gadget_Principal_CheckBoxMantenerURLBASE", "Mantener URL BASE",
    "Gadget_Principal_CheckBoxMantenerURLBASE_ToolTip",
    "Marcado: Si la url Base es www.example.com/folder1/folder2, Quorvane no rastreará "
    "www.example.com o www.example.com/folder3",
    "Gadget_Principal_CheckBoxComprobarUrlFueraDeUrlBase", "Comprobar enlaces externos a la url base",
    "Gadget_Principal_CheckBoxComprobarUrlFueraDeUrlBase_ToolTip",
    "Marcado: Si 'Mantener URL BASE' está marcada, comprobrá los enlaces detectados aunque las url "
    "de destino no contengan la url base",
    "Gadget_Principal_TextNivelProfundidad", "Profundidad Máx de rastreo:",
    "Gadget_Principal_SpinNivelProfundidadMaximo_ToolTip",
    "0 = Sin Límite de profundidad en recorrido de urls",
    "Panel_Principal_PanelPTabOpcionesScraper", "Opciones de Scraper",
    "Gadget_Principal_CheckBoxGrabarArchivos", "Grabar resultados",
    "Gadget_Principal_CheckBoxGrabarArchivos_ToolTip", "Generar archivos HTML",
    "Gadget_Principal_CheckBoxPalabrasMinimo", "Mínimo nº de palabras:",
    "Gadget_Principal_CheckBoxPalabrasMinimo_ToolTip", "Mínimo nº de palabras para ser grabado",
    "Gadget_Principal_CheckBoxGrabarImagenes", "Grabar Imágenes",
    "Gadget_Principal_CheckBoxGrabarImagenes_ToolTip", "Grabar imágenes de cada Url",
    "Gadget_Principal_CheckBoxGrabarImagenesExternas", "Mantener Imágenes externas",
    "Gadget_Principal_CheckBoxGrabarImagenesExternas_ToolTip",
    "Mantener url originales de las imágenes (no descargarlas)",
    "Gadget_Principal_OptionMetodo1", "Método 1",
    "Gadget_Principal_OptionMetodo1_ToolTip", "Método de scraper por defecto (más rápido)",
    "Gadget_Principal_OptionMetodo2", "Método 2",
    "Gadget_Principal_OptionMetodo2_ToolTip",
    "Método de scraper alternativo, para cuando da problemas el Método 1",
    "Gadget_Principal_CheckBoxGrabarHREF", "Mantener URLs",
    "Gadget_Principal_CheckBoxGrabarHREF_ToolTip", "Mantener <a href=\"http://url\">AnchorText</a>",
    "Panel_Principal_PanelPTabTipoBlog", "Tipo de Blog",
    "Gadget_Principal_OptionBlogWP", "Wordpress",
    "Gadget_Principal_OptionBlogWP_ToolTip", "Graba sólo título + contenido de artículo",
    "Gadget_Principal_OptionBlogDesconocido", "Desconocido",
    "Gadget_Principal_OptionBlogDesconocido_ToolTip", "Graba todo el contenido de la url escrapeada",
    "Gadget_Principal_CheckBoxDesconocidoSiNoEsWP", "No WP? -> Desc.",
    "Gadget_Principal_CheckBoxDesconocidoSiNoEsWP_ToolTip",
    "Si no reconoce una url como WP, la descarga como 'Tipo Desconocido'",
    "Gadget_Principal_FrameTags2Extract", "Etiquetas a extraer",
    "Gadget_Principal_StringTags2Extract", "h1, h2, h3, h4, h5, h6, p, table",
    "Gadget_Principal_StringTags2Extract_ToolTip", "Separadas por coma. Por ejemplo: h1,h2,h3,p,table...",
    "Panel_Principal_PanelPTabExportar", "Opciones de Exportado",
    "Gadget_Principal_CheckBoxAExcel", "Exportar a XLS",
    "Gadget_Principal_CheckBoxAExcel_ToolTip", "Generar también un archivo EXCEL",
    "Gadget_Principal_miStatusBar1", "miStatusBar1",
    "Gadget_Principal_miStatusBar2", "miStatusBar2",
    "Gadget_Principal_Text32_33_89", "Proyecto Actual:",
    "Gadget_Principal_TextProyectoActual", "Nuevo proyecto",
    "Gadget_Principal_ButtonIniciar", "Iniciar",
    "Gadget_Principal_ButtonIniciar_ToolTip", "Iniciar Scraper",
    "Gadget_Principal_ButtonCancelarParcial", "No escrapear más URLs",
    "Gadget_Principal_ButtonCancelarParcial_ToolTip", "Continuará el proceso con las páginas ya analizadas",
    "Gadget_Principal_ButtonLogsClear", "Limpiar Logs",
    "Gadget_Principal_ButtonLogsClear_ToolTip", "Eliminar Logs",
    "Window_About", "About v1.0",
    "Gadget_About_TextVersion", "v1,0",
    "Gadget_About_ButtonImagePaginaWeb_ToolTip", "Website",
    "Window_Filtros", "Filtro de Urls",
    "Gadget_Filtros_TextInfo", "Las URLs que contengan algún dato de esta lista  serán ignoradas",
    "Gadget_Filtros_Button_Defecto", "Filtro por Defecto",
    "Gadget_Filtros_Button_Defecto_ToolTip", "Cargar Filtros por defecto",
    "Gadget_Filtros_Button_Cancelar", "Cancelar",
    "Gadget_Filtros_Button_Aceptar", "Grabar y Salir",
    "Window_Update", "Actualización OnLine",
    "Gadget_Update_Frame3D69", "",
    "Gadget_Update_Text73", "Tu versión:",
    "Gadget_Update_Text_VersionLocal", "VersionLocal",
    "Gadget_Update_Frame3D69_70", "",
    "Gadget_Update_Text74", "Última Versión:",
    "Gadget_Update_Text_VersionInternet", "Descargando....",
    "Gadget_Update_Button_Descargar", "Descargar  Nueva Versión",
    "Gadget_Update_Button_Cancelar", "Salir",
    "Gadget_Update_Text_Downloading", "Progreso de descarga",
    "Gadget_Update_Text_DownloadingB", "Archivo",
    "Gadget_Update_Text_DownloadingCurrentFile", "(1 de 10)",
    "Gadget_Update_CheckBox_ComprobarActualizacion", "Buscar actualización al inicio del programa",
    "_END_",
    "Configuración grabada correctamente",
    "No se pudo escribir en archivo",
    "Comprueba que tengas acceso de lectura a la carpeta del programa.",
    "Iniciando",
    "Cancelar",
    "Iniciar",
    "A la espera",
    "Debes añadir a la url de origen",
    "El archivo",
    "está en abierto",
    "Ciérralo para poder continuar la grabación de datos a Excel",
    "(Si respondes 'NO', no se grabarán datos a archivo excel)",
    "Atención",
    "ARCHIVO ABIERTO, NO SE HA GRABADO UN NUEVO ARCHIVO EXCEL",
    "Creando Excel: Generando Cabecera",
    "TITULO",
    "CONTENIDO",
    "PALABRAS",
    "IMAGENES",
    "URL",
    "Creando Excel",
    "Fila",
    "EXCEL CREADO",
    "No se pudo crear Objeto Excel",
    "REDIRECCIÓN",
    "ERROR DESCONOCIDO",
    "SIN TÍTULO",
    "Analizando",
    "Cancelando operación",
    "INICIO DE ESCRAPEO",
    "SOLO URLS BAJO",
    "Operación Cancelada",
    "Finalizando Threads",
    "GENERANDO ARCHIVO EXCEL",
    "OPERACIÓN FINALIZADA",
    "OPERACIÓN CANCELADA",
    "TIEMPO TRANSCURRIDO",
    "Cancelando operación Wget",
    "¿Quieres procesar las urls encontradas?",
    "No buscar más URLs",
    "_ENDEXTERNO_",
};
// clang-format on

constexpr std::size_t kPairEntries = 158;
// kPairEntries counts keys and texts together (79 pairs × 2), and kMessageCount is the number of
// messages after "_END_". Every slice below is computed from these two constants, so they must
// match the array.
constexpr std::size_t kMessageCount = 40;
// Holds the layout to 158 + 1 + 40 + 1 = 200 entries. Adding or removing an entry without updating
// the constants stops the build; without this check the slices would cut into the messages or pull
// in the closing marker.
static_assert(std::size(kSpanish) == kPairEntries + 1 + kMessageCount + 1);

} // namespace

// Returns the Spanish text in the same shape as the English one: 199 CR LF separated lines made of
// the pairs, "_END_" and messages 0 to 39.
std::string SpanishLanguageText()
{
    // Takes the first 158 + 1 + 40 = 199 entries, leaving out only "_ENDEXTERNO_" at index 199.
    // first with a runtime count returns a dynamically sized span, which converts to
    // JoinLanguageLines' parameter. The static_assert keeps that count within the array size, as
    // first requires.
    return JoinLanguageLines(std::span(kSpanish).first(kPairEntries + 1 + kMessageCount));
}

// Gives the keys as separate entries, not joined text, so a caller can walk them two at a time.
// Even indices 0, 2, …, 156 are keys, each following odd index holds that key's Spanish text, and
// index 158 is "_END_".
std::span<const std::string_view> SpanishKeyTable()
{
    // first(159) keeps the pairs and "_END_" and drops the 40 messages and the closing marker.
    return std::span(kSpanish).first(kPairEntries + 1);
}

// The widest of the three views. Message 39 sits at index 198 and "_ENDEXTERNO_" at index 199, so
// a reader can detect the end of the message list by that marker.
std::span<const std::string_view> FallbackLanguageTable()
{
    // The array converts implicitly to a span over all 200 entries. The array and the string
    // literals its entries view have static storage duration, so the returned spans stay valid for
    // the whole run.
    return kSpanish;
}

} // namespace resources
