/*
 * Tests how the program's language texts are loaded: the key map read through LangText and the
 * Messages array. SetUp seeds both, then LoadLanguage fills them from the built-in English or
 * Spanish text or from a "<name>.lang" file in the program folder. Each load writes over whatever
 * the last one left, so the loops reseed before every case. PairLines builds file bodies from the
 * Spanish key table, a key line followed by its text line, and the cases check the line-count rule
 * for the Spanish fallback, the "_END_" marker, line endings, trimming and files that must not be
 * read.
 */
#include "core/language.h"
#include "resources/lang_texts.h"
#include "tests/support/hostile_files.h"
#include "tests/support/program_dir_test.h"

#include <string>
#include <vector>

namespace {

using namespace core;

// Replaces every occurrence and resumes the search after the inserted text. For example,
// "\r\n\r\n" to "\n\r" first gives "\n\r\r\n", then the search resumes at 2 and gives "\n\r\n\r";
// searching again from the start would also match the "\r\n" that spans the joint.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class LanguageTest : public testsupport::ProgramDirTest {
protected:
    // The map has to be loaded before the messages are created, and SeedIsSpanishAndUntrimmed
    // relies on this seed being untouched.
    void SetUp() override
    {
        testsupport::ProgramDirTest::SetUp();
        LoadLanguageMap();
        CreateMessages();
    }

    // n lines: pairs of keys from the key table with a marker text, optionally "_END_"
    // at a key position and messages after it.
    static std::string PairLines(int pairs, const std::string& prefix = "T")
    {
        // Keys sit at the even indexes, so 79 pairs read up to table[156] of its 159 entries. The
        // body has 2 × pairs lines, so PairLines(5) is the "10 lines" case below.
        const auto table = resources::SpanishKeyTable();
        std::string text;
        for (int i = 0; i < pairs; ++i)
            text += std::string(table[2 * i]) + "\r\n" + prefix + std::to_string(i) + "\r\n";
        return text;
    }
};

TEST_F(LanguageTest, BuiltInEnglishSpotChecks)
{
    LoadLanguage("English");
    EXPECT_EQ(LangTexts.size(), 79u);
    EXPECT_EQ(LangText("Window_Principal"), "Hessivar");
    EXPECT_EQ(LangText("Gadget_Principal_ButtonIniciar"), "Start");
    EXPECT_EQ(LangText("Gadget_Principal_ButtonImageInformacion_ToolTip"), "Information");
    EXPECT_EQ(LangText("Gadget_Principal_CheckBoxGrabarHREF_ToolTip"), "Keep <a href=\"http://url\">AnchorText</a>");
    // Texts from a language text are trimmed.
    EXPECT_EQ(LangText("Gadget_Principal_Text32_33"), "Domain to crawl (include http:// or https://)");
    EXPECT_EQ(LangText("Gadget_Principal_Frame62"), "");
    EXPECT_EQ(LangText("Gadget_Update_CheckBox_ComprobarActualizacion"), "Search Updates on program starts");
    EXPECT_EQ(LangText("Panel_Principal_PanelPTabExportar"), "Export Options");
    EXPECT_EQ(LangText("No_Such_Key"), "");
    // Index 40 stays empty: the built-in text fills only Messages[0..39].
    ASSERT_EQ(Messages.size(), 41u);
    EXPECT_EQ(Messages[0], "Successfully saved configuration");
    EXPECT_EQ(Messages[6], "Waiting");
    EXPECT_EQ(Messages[39], "Don't search more URLs");
    EXPECT_EQ(Messages[40], "");
}

TEST_F(LanguageTest, BuiltInSpanishSpotChecks)
{
    LoadLanguage("SPANISH");
    EXPECT_EQ(LangTexts.size(), 79u);
    EXPECT_EQ(LangText("Gadget_Principal_ButtonIniciar"), "Iniciar");
    EXPECT_EQ(LangText("Panel_Principal_PanelPTabExportar"), "Opciones de Exportado");
    EXPECT_EQ(LangText("Gadget_Principal_ButtonImageInformacion_ToolTip"), "Información");
    EXPECT_EQ(LangText("Gadget_Filtros_TextInfo"), "Las URLs que contengan algún dato de esta lista  serán ignoradas");
    EXPECT_EQ(LangText("Gadget_Update_Button_Descargar"), "Descargar  Nueva Versión");
    EXPECT_EQ(Messages[38], "¿Quieres procesar las urls encontradas?");
    EXPECT_EQ(Messages[26], "SIN TÍTULO");
    EXPECT_EQ(Messages[40], "");
}

TEST_F(LanguageTest, ExampleHostIsTheSameInBothLanguages)
{
    LoadLanguage("english");
    const std::string english = LangText("Gadget_Principal_CheckBoxMantenerURLBASE_ToolTip");
    LoadLanguage("spanish");
    const std::string spanish = LangText("Gadget_Principal_CheckBoxMantenerURLBASE_ToolTip");
    EXPECT_EQ(english,
              "Checked: If the initial url is www.example.com/folder1/folder2, Quorvane will NOT crawl "
              "www.example.com or www.example.com/folder3");
    EXPECT_EQ(spanish,
              "Marcado: Si la url Base es www.example.com/folder1/folder2, Quorvane no rastreará "
              "www.example.com o www.example.com/folder3");
}

TEST_F(LanguageTest, SeedIsSpanishAndUntrimmed)
{
    EXPECT_EQ(LangTexts.size(), 79u);
    EXPECT_EQ(LangText("Gadget_Principal_Text32_33"), " Dominio a escrapear (incluir http:// o https://)");
    EXPECT_EQ(Messages[0], "");
}

TEST_F(LanguageTest, UnknownOrUnusableLanguageGivesEnglish)
{
    // An empty name, an unknown name and a name that climbs out with "../" all end in English.
    for (const char* name : {"", "french", "../english"}) {
        SCOPED_TRACE(name);
        LoadLanguageMap();
        CreateMessages();
        LoadLanguage(name);
        EXPECT_EQ(LangText("Gadget_Principal_ButtonIniciar"), "Start");
    }
    WriteFile("empty.lang", "");
    LoadLanguage("empty");
    EXPECT_EQ(Messages[5], "Start");
    // A language file that is a FIFO, a device or far too large is not read.
    for (const testsupport::HostileFile kind : testsupport::AllHostileFiles) {
        SCOPED_TRACE(testsupport::HostileFileName(kind));
        // The content is a complete file of 79 pairs, so only the kind of file can be the reason
        // it is refused.
        testsupport::MakeHostileFile(PathOf("french.lang"), kind, PairLines(79, "F"));
        LoadLanguageMap();
        CreateMessages();
        LoadLanguage("french");
        EXPECT_EQ(LangText("Gadget_Principal_ButtonIniciar"), "Start");
    }
}

TEST_F(LanguageTest, CompleteLangFileIsUsedWithoutFallback)
{
    // 79 pairs, "_END_" and 40 messages make 199 lines, the same count the built-in texts have.
    std::string text = PairLines(79, "F") + "_END_\r\n";
    for (int i = 0; i < 40; ++i)
        text += "M" + std::to_string(i) + "\r\n";
    WriteFile("french.lang", text);
    LoadLanguage("French");
    EXPECT_EQ(LangText("Window_Principal"), "F0");
    EXPECT_EQ(Messages[0], "M0");
    EXPECT_EQ(Messages[39], "M39");
    EXPECT_EQ(Messages[40], "");
}

// The number of lines decides whether the Spanish fallback completes the text.
TEST_F(LanguageTest, LineCountRuleForTheFallback)
{
    // The boundary is 38 lines. At 37 lines or a key with no text, the fallback applies. At 38 or
    // 39 lines it does not, unless "_END_" stands where a key should be.
    const struct {
        const char* name;
        std::string text;
        bool fallback;
    } cases[] = {
        {"10 lines", PairLines(5), true},
        {"37 lines", PairLines(18) + "Gadget_About_TextVersion\r\n", true},
        {"38 lines, all pairs", PairLines(19), false},
        {"38 lines, _END_ at a key position", PairLines(18) + "_END_\r\nmessage zero\r\n", true},
        {"38 lines, _END_ at a text position", PairLines(18) + "Gadget_About_TextVersion\r\n_END_\r\n", false},
        {"39 lines", PairLines(19) + "Gadget_About_TextVersion\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLanguageMap();
        CreateMessages();
        WriteFile("test.lang", c.text);
        LoadLanguage("test");
        // With the fallback, even a key the file gives (Window_Principal, "T0") shows the Spanish
        // fallback text.
        if (c.fallback) {
            EXPECT_EQ(LangText("Window_Principal"), "Quorvane v1");
            EXPECT_EQ(Messages[5], "Iniciar");
        } else {
            EXPECT_EQ(LangText("Window_Principal"), "T0");
            EXPECT_EQ(Messages[5], "");
        }
    }
}

TEST_F(LanguageTest, EndMarkerAtTextPositionIsATextAndOmittedKeysKeepTheSeed)
{
    // 19 pairs followed by one more key make "_END_" the 40th line, a text position, so it becomes
    // that key's text.
    WriteFile("x.lang", PairLines(19) + "Gadget_Principal_ButtonIniciar\r\n_END_\r\n");
    LoadLanguage("x");
    EXPECT_EQ(LangText("Gadget_Principal_ButtonIniciar"), "_END_");
    // A key the file does not name keeps its Spanish seed.
    EXPECT_EQ(LangText("Gadget_Principal_ButtonLogsClear"), "Limpiar Logs");
}

TEST_F(LanguageTest, FileFormatDetails)
{
    // 38 lines of pairs with no messages. Each variant below must give the same texts and leave
    // Messages empty.
    const std::string body = PairLines(19);
    const struct {
        const char* name;
        std::string text;
    } sameResult[] = {
        {"CR LF", body},
        {"LF only", Replaced(body, "\r\n", "\n")},
        {"LF CR", Replaced(body, "\r\n", "\n\r")},
        {"CR only", Replaced(body, "\r\n", "\r")},
        {"BOM", "\xEF\xBB\xBF" + body},
        {"trailing empty lines", body + "\r\n\r\n\n\n"},
    };
    for (const auto& c : sameResult) {
        SCOPED_TRACE(c.name);
        LoadLanguageMap();
        CreateMessages();
        WriteFile("y.lang", c.text);
        LoadLanguage("y");
        // Window_Principal is table[0] and so gets "T0". ComboBoxIdioma_ToolTip is table[18], pair
        // 9, and gets "T9".
        EXPECT_EQ(LangText("Window_Principal"), "T0");
        EXPECT_EQ(LangText("Gadget_Principal_ComboBoxIdioma_ToolTip"), "T9");
        EXPECT_EQ(LangText("Gadget_Principal_CheckBoxMantenerURLBASE"), "T13");
        EXPECT_EQ(Messages[5], "");
    }
}

TEST_F(LanguageTest, TrimmingAndBarToTab)
{
    // The padded pair comes first, and the 19 pairs after it bring the file to 40 lines, past the
    // fallback boundary.
    WriteFile("z.lang", "   Gadget_Filtros_Button_Cancelar  \r\n  Go|Back  \r\n" + PairLines(19));
    LoadLanguage("z");
    EXPECT_EQ(LangText("Gadget_Filtros_Button_Cancelar"), "Go\tBack");
}

TEST_F(LanguageTest, MessagesBeyondTheArrayAreDropped)
{
    // 60 messages follow "_END_", but only the first 41 are kept. A file may fill index 40, which
    // the built-in text leaves empty.
    std::string text = PairLines(79) + "_END_\r\n";
    for (int i = 0; i < 60; ++i)
        text += "M" + std::to_string(i) + "\r\n";
    WriteFile("long.lang", text);
    LoadLanguage("long");
    ASSERT_EQ(Messages.size(), 41u);
    EXPECT_EQ(Messages[40], "M40");
}

TEST_F(LanguageTest, BuiltInTextsHave199Lines)
{
    for (const std::string& text : {resources::EnglishLanguageText(), resources::SpanishLanguageText()}) {
        std::size_t breaks = 0;
        // Counts "\r\n" pairs, so a text with n breaks has n + 1 lines.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++breaks;
        EXPECT_EQ(breaks + 1, 199u);
    }
    EXPECT_EQ(resources::SpanishKeyTable().size(), 159u);
    EXPECT_EQ(resources::FallbackLanguageTable().size(), 200u);
}

} // namespace
