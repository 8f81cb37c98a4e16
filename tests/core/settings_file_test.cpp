/*
 * Tests the reading and writing of the settings file Quorvane.cfg against the shared settings
 * variables, inside a fresh program folder that the ProgramDirTest base provides. Each read test
 * resets the variables, writes the file's bytes, then calls LoadSettings: with 0 for a full read,
 * or with 1 for a read that only sets LanguageName. The save tests check the exact text
 * SaveSettings writes, that a save and a load give back every value, and that a save that fails
 * leaves the existing file as it was.
 */
#include "core/settings_file.h"
#include "core/settings_vars.h"
#include "tests/support/hostile_files.h"
#include "tests/support/program_dir_test.h"

#include <cstdint>
#include <string>

namespace {

using namespace core;
using namespace std::string_literals;

class SettingsFileTest : public testsupport::ProgramDirTest {
protected:
    // Every test starts from english and the default values the tables compare against, such as
    // Method 1 and BlogType "WP".
    void SetUp() override
    {
        testsupport::ProgramDirTest::SetUp();
        LanguageName = "english";
        SetDefaultSettings();
    }
};

// A captureless lambda converts to the plain function pointer in check, so each row carries its
// own expectations.
struct FullReadCase {
    const char* name;
    std::string file;
    // A check of the variables after the full read.
    void (*check)();
};

TEST_F(SettingsFileTest, FullReadTable)
{
    // Byte-sized values such as SaveResults wrap: 255 reads back as -1 and 256 as 0. MaxDepth
    // keeps a 64-bit value whole. "$" reads a hex number and "%" a binary one, so $FF gives 255
    // and %101 gives 5. A number's leading digits count, so "12abc" gives 12.
    const FullReadCase cases[] = {
        {"byte 256 wraps to 0", "GRABAR_RESULTADOS=256\r\n", [] { EXPECT_EQ(SaveResults, 0); }},
        {"byte 255 is -1", "GRABAR_RESULTADOS=255\r\n", [] { EXPECT_EQ(SaveResults, -1); }},
        {"hex depth", "NIVEL_PROFUNDIDAD_MAXIMA=$FF\r\n", [] { EXPECT_EQ(MaxDepth, 255); }},
        {"binary and trailing letters", "NIVEL_PROFUNDIDAD_MAXIMA=%101\nMIN_NUM_PALABRAS_SELECCIONADAS=12abc\n",
         [] {
             EXPECT_EQ(MaxDepth, 5);
             EXPECT_EQ(MinWordsIndex, 12);
         }},
        {"64-bit value kept whole", "NIVEL_PROFUNDIDAD_MAXIMA=-5000000000\r\n",
         [] { EXPECT_EQ(MaxDepth, -5000000000LL); }},
        {"space before = does not match", "TIPO_BLOG =DESCONOCIDO\r\n", [] { EXPECT_EQ(BlogType, "WP"); }},
        {"spaces around key and value do no harm", "   TIPO_BLOG=  DESCONOCIDO   \r\n",
         [] { EXPECT_EQ(BlogType, "DESCONOCIDO"); }},
        {"a key alone gives its own text", "METODO\r\nTIPO_BLOG\r\n",
         [] {
             // With no "=", the key's own text is the value: "METODO" is no number and gives 0,
             // and TIPO_BLOG keeps the text "TIPO_BLOG".
             EXPECT_EQ(Method, 0);
             EXPECT_EQ(BlogType, "TIPO_BLOG");
         }},
        {"language in capitals", "IDIOMA=SPANISH\r\n", [] { EXPECT_EQ(LanguageName, "spanish"); }},
        {"unknown language becomes english", "IDIOMA=french\r\n", [] { EXPECT_EQ(LanguageName, "english"); }},
        {"two IDIOMA lines: the last", "IDIOMA=spanish\r\nIDIOMA=english\r\n",
         [] { EXPECT_EQ(LanguageName, "english"); }},
        {"BOM hides the first key", "\xEF\xBB\xBFIDIOMA=spanish\r\nMETODO=2\r\n",
         [] {
             // The three BOM bytes stay in front of the first key, so IDIOMA never matches; the
             // second line is still read.
             EXPECT_EQ(LanguageName, "english");
             EXPECT_EQ(Method, 2);
         }},
        {"keys are case-sensitive", "metodo=2\r\n", [] { EXPECT_EQ(Method, 1); }},
        {"CR, LF, CR LF and NUL all end lines",
         "METODO=2\rGRABAR_URLS=0\nEXPORTAR_EXCEL=0\r\nGRABAR_IMAGENES=0\0MANTENER_URL_BASE=1"s,
         [] {
             // The s suffix keeps the embedded NUL in the std::string; without it the text would
             // stop at the NUL and MANTENER_URL_BASE would never reach the file.
             EXPECT_EQ(Method, 2);
             EXPECT_EQ(KeepUrls, 0);
             EXPECT_EQ(ExportExcel, 0);
             EXPECT_EQ(SaveImages, 0);
             EXPECT_EQ(KeepBaseUrl, 1);
         }},
        {"tabs are not trimmed", "METODO\t=2\r\n", [] { EXPECT_EQ(Method, 1); }},
        {"non-number value gives 0", "GRABAR_URLS=yes\r\n", [] { EXPECT_EQ(KeepUrls, 0); }},
        {"blog type taken as written", "TIPO_BLOG=wp\r\n", [] { EXPECT_EQ(BlogType, "wp"); }},
    };
    // The settings are globals, so each case resets them; otherwise one case's values would leak
    // into the next case's checks.
    for (const FullReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageName = "english";
        SetDefaultSettings();
        WriteFile("Quorvane.cfg", c.file);
        LoadSettings(0);
        c.check();
    }
}

TEST_F(SettingsFileTest, LanguageOnlyReadTable)
{
    // The language-only read takes IDIOMA exactly as written, with no lowering and no english
    // fallback for an unknown name. Its first IDIOMA line wins, where the full read keeps the last
    // one, and a file with no matching key gives english.
    const struct {
        const char* file;
        const char* language;
    } cases[] = {
        {"IDIOMA=SPANISH\r\n", "SPANISH"},   {"METODO=2\r\nIDIOMA=spanish\r\nIDIOMA=french\r\n", "spanish"},
        {"METODO=2\r\n", "english"},         {"\xEF\xBB\xBFIDIOMA=spanish\r\n", "english"},
        {"IDIOMA = spanish\r\n", "english"}, {"  IDIOMA=  Klingon  \r\n", "Klingon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // "start" is a value that no read produces, so every expected result proves that the read
        // wrote LanguageName.
        LanguageName = "start";
        WriteFile("Quorvane.cfg", c.file);
        LoadSettings(1);
        EXPECT_EQ(LanguageName, c.language);
    }
}

TEST_F(SettingsFileTest, MissingFileChangesNothing)
{
    // "Spanish" keeps its capital, which a full read would not, so an unchanged value shows that
    // nothing was read.
    LanguageName = "Spanish";
    MaxDepth = 42;
    LoadSettings(1);
    LoadSettings(0);
    EXPECT_EQ(LanguageName, "Spanish");
    EXPECT_EQ(MaxDepth, 42);
}

// A settings file that is a FIFO, a device or far too large counts as one that cannot be
// opened: the read neither waits nor runs out of memory, and nothing changes.
TEST_F(SettingsFileTest, SpecialOrHugeFileChangesNothing)
{
    for (const testsupport::HostileFile kind : testsupport::AllHostileFiles) {
        SCOPED_TRACE(testsupport::HostileFileName(kind));
        // If the file were read, its contents would set the language to spanish and Method to 2,
        // so the checks would catch any read.
        testsupport::MakeHostileFile(PathOf("Quorvane.cfg"), kind, "IDIOMA=spanish\r\nMETODO=2\r\n");
        LanguageName = "english";
        SetDefaultSettings();
        LoadSettings(1);
        EXPECT_EQ(LanguageName, "english");
        LoadSettings(0);
        EXPECT_EQ(LanguageName, "english");
        EXPECT_EQ(Method, 1);
    }
    // Saving takes the name over with a regular file.
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(ReadFile("Quorvane.cfg").starts_with("IDIOMA=english\r\n"));
}

TEST_F(SettingsFileTest, SaveWritesExactlyThirteenLines)
{
    // The comment and OTHER lines are dropped by the save, and 255 loads as -1, which is the value
    // written back.
    WriteFile("Quorvane.cfg", "; a comment\r\nOTHER=1\r\nGRABAR_RESULTADOS=255\r\n");
    LoadSettings(0);
    LanguageName = "Spanish"; // as the language combo box leaves it
    MaxDepth = 300;
    MinWordsIndex = 14;
    BlogType = "DESCONOCIDO";
    ASSERT_TRUE(SaveSettings());
    // All thirteen keys are written in a fixed order with CRLF endings, whatever the loaded file
    // held; LanguageName keeps its capital, and 300 goes beyond a byte.
    EXPECT_EQ(ReadFile("Quorvane.cfg"),
              "IDIOMA=Spanish\r\n"
              "GRABAR_RESULTADOS=-1\r\n"
              "MANTENER_URL_BASE=0\r\n"
              "CHECK_OUTSIDE_URL_BASE=0\r\n"
              "NIVEL_PROFUNDIDAD_MAXIMA=300\r\n"
              "MIN_NUM_PALABRAS_ACTIVO=1\r\n"
              "MIN_NUM_PALABRAS_SELECCIONADAS=14\r\n"
              "GRABAR_IMAGENES=1\r\n"
              "GRABAR_IMAGENES_MANTENER_EXTERNAS=0\r\n"
              "GRABAR_URLS=1\r\n"
              "EXPORTAR_EXCEL=1\r\n"
              "METODO=1\r\n"
              "TIPO_BLOG=DESCONOCIDO\r\n");
    // Nothing but the settings file is left in the folder.
    int files = 0;
    // A count of one shows that no temporary or backup file is left beside Quorvane.cfg.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFileTest, SaveAndLoadRoundTrip)
{
    LanguageName = "spanish";
    SaveResults = 0;
    KeepBaseUrl = 1;
    CheckOutsideBase = 1;
    MaxDepth = 99999;
    MinWordsActive = 0;
    MinWordsIndex = 0;
    SaveImages = 0;
    KeepExternalImages = 1;
    KeepUrls = 0;
    ExportExcel = 0;
    Method = 2;
    BlogType = "DESCONOCIDO";
    ASSERT_TRUE(SaveSettings());
    LanguageName = "english";
    SetDefaultSettings();
    LoadSettings(0);
    EXPECT_EQ(LanguageName, "spanish");
    EXPECT_EQ(SaveResults, 0);
    EXPECT_EQ(KeepBaseUrl, 1);
    EXPECT_EQ(CheckOutsideBase, 1);
    EXPECT_EQ(MaxDepth, 99999);
    EXPECT_EQ(MinWordsActive, 0);
    EXPECT_EQ(MinWordsIndex, 0);
    EXPECT_EQ(SaveImages, 0);
    EXPECT_EQ(KeepExternalImages, 1);
    EXPECT_EQ(KeepUrls, 0);
    EXPECT_EQ(ExportExcel, 0);
    EXPECT_EQ(Method, 2);
    EXPECT_EQ(BlogType, "DESCONOCIDO");
}

TEST_F(SettingsFileTest, SaveFailsWithoutTouchingTheOldFile)
{
    WriteFile("Quorvane.cfg", "IDIOMA=spanish\r\n");
    // A missing folder means the save cannot write its file; the old file sits in dir_ and must
    // come through unchanged.
    core::ProgramDir = (dir_ / "no-such-folder").string() + "/";
    EXPECT_FALSE(SaveSettings());
    EXPECT_EQ(ReadFile("Quorvane.cfg"), "IDIOMA=spanish\r\n");
}

} // namespace
