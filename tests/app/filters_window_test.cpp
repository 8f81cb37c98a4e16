// The URL-filter window: its controls, the ways its dialog ends, what it saves and the
// exclusion pattern it leaves behind.
#include "app/filters_window.h"
#include "app/url_filters.h"
#include "dialog_fixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <sys/resource.h>

namespace {

using namespace app;

// The user's filter file, written and read in the test's program folder.
constexpr const char* kFilterFile = "customfootprintToIgnore.txt";

// Loads with argument 1 and builds the pattern, which it leaves in UrlFilterText. Callers copy
// UrlFilterText first, because this call overwrites it.
std::string BuiltInPattern()
{
    LoadUrlFilters(1);
    BuildUrlFilterRegex();
    return core::UrlFilterText;
}

class FiltersWindowTest : public DialogTest {
protected:
    // The filter button of the main window, as the main loop dispatches it.
    static void RunFilters(const std::function<void()>& user)
    {
        // The rescue clicks Cancel only while the dialog's button exists, so a dialog without its
        // window gets no click.
        RunDialog([] { DispatchGadgetEvent(ButtonImageFiltros); }, user,
                  [] {
                      if (platform::IsGadget(Button_Cancelar))
                          platform::SimulateLeftClick(Button_Cancelar);
                  });
    }
    // The Save and Exit button exists only while the filter window is built.
    static bool FiltersShown() { return platform::IsGadget(Button_Aceptar); }
    // User steps, from the user's thread.
    static void Press(int gadget)
    {
        OnGui([gadget] { platform::SimulateLeftClick(gadget); });
    }
    static void Type(const std::string& list)
    {
        // Sets the editor's whole text at once, in place of the user's typing.
        OnGui([list] { platform::SetGadgetText(EditorFiltros, list); });
    }

    void ExpectControls(const char* title, const char* info, const char* defaults, const char* cancel, const char* save)
    {
        // The window is opened directly, outside the dialog, so the editor is still empty: only
        // the dialog fills it from the file.
        ASSERT_NE(OpenFiltersWindow(0, 0, 325, 560,
                                    platform::WindowBorderless | platform::WindowTool | platform::WindowInvisible |
                                        platform::WindowScreenCentered),
                  0u);
        EXPECT_EQ(platform::GetWindowTitle(WindowFiltros), title);
        EXPECT_EQ(platform::WindowWidth(WindowFiltros), 325);
        EXPECT_EQ(platform::WindowHeight(WindowFiltros), 560);
        ExpectPlaces(WindowFiltros, {
                                        {TextInfo, 10, 10, 305, 45},
                                        {EditorFiltros, 10, 65, 305, 430},
                                        {Button_Defecto, 10, 505, 100, 40},
                                        {Button_Cancelar, 120, 505, 90, 40},
                                        {Button_Aceptar, 220, 505, 95, 40},
                                    });
        EXPECT_EQ(platform::GetGadgetText(TextInfo), info);
        EXPECT_EQ(platform::GetGadgetText(EditorFiltros), "");
        EXPECT_EQ(platform::GetGadgetText(Button_Defecto), defaults);
        EXPECT_EQ(platform::GetGadgetText(Button_Cancelar), cancel);
        EXPECT_EQ(platform::GetGadgetText(Button_Aceptar), save);
        platform::CloseWindow(WindowFiltros);
    }
};

TEST_F(FiltersWindowTest, ControlsAsBuilt)
{
    ExpectControls("Urls Filter", "URLs containing data from this list will be ignored", "Default Filter", "Cancel",
                   "Save and Exit");
}

class FiltersWindowSpanishTest : public FiltersWindowTest {
protected:
    // The settings file is written before the window is built, so the texts come out in Spanish.
    std::string SettingsFile() const override { return "IDIOMA=spanish\r\n"; }
};

TEST_F(FiltersWindowSpanishTest, ControlsAsBuilt)
{
    // The texts are compared exactly, including the two spaces in the information line.
    ExpectControls("Filtro de Urls", "Las URLs que contengan algún dato de esta lista  serán ignoradas",
                   "Filtro por Defecto", "Cancelar", "Grabar y Salir");
}

TEST_F(FiltersWindowTest, EditorShowsTheFileAndEveryWayOutLeavesAPattern)
{
    // Each case writes `fileBefore`, runs the dialog and checks the file and UrlFilterText it
    // leaves. The pattern turns each line into an alternative inside `.*(...)`, with slashes and
    // question marks escaped, so "/mine/" and "?Q=" give `.*(\/mine\/|\?Q=)`.
    const struct {
        const char* name;
        std::string fileBefore;
        std::function<void()> user; // once the window is shown
        std::string fileAfter;
        const char* pattern; // UrlFilterText afterwards
    } cases[] = {
        {"Cancel", "/mine/\r\n?Q=",
         [] {
             Type("/edited/");
             // Cancel keeps the file, and the pattern comes from the file, not from the edited
             // text.
             Press(Button_Cancelar);
         },
         "/mine/\r\n?Q=", R"(.*(\/mine\/|\?Q=))"},
        {"Default Filter, then Cancel", "/mine/\r\n?Q=",
         [] {
             // Default Filter only fills the editor; Cancel still discards it.
             Press(Button_Defecto);
             Press(Button_Cancelar);
         },
         "/mine/\r\n?Q=", R"(.*(\/mine\/|\?Q=))"},
        {"close request of the filter window", "/mine/",
         [] {
             Type("/edited/");
             // A close request of the filter window acts like Cancel.
             OnGui([] { platform::SimulateCloseRequest(WindowFiltros); });
         },
         "/mine/", R"(.*(\/mine\/))"},
        {"close request of the main window is ignored", "/mine/",
         [] {
             // The main window's close request neither ends the dialog nor asks the program to
             // quit; editing and saving still work after it.
             OnGui([] { platform::SimulateCloseRequest(WindowPrincipal); });
             Type("/after/");
             Press(Button_Aceptar);
         },
         "/after/", R"(.*(\/after\/))"},
        {"Save and Exit with an empty editor", "/mine/",
         [] {
             // An empty editor writes an empty file and gives the empty alternative `.*()`.
             Type("");
             Press(Button_Aceptar);
         },
         "", ".*()"},
        {"Save and Exit keeps spaces inside lines", "/mine/",
         [] {
             // Only the two ends of the whole text lose their spaces: "  /a b /" becomes "/a b /"
             // and "/d/  " becomes "/d/", while the line " c " keeps both of its spaces.
             Type("  /a b /\r\n c \r\n/d/  ");
             Press(Button_Aceptar);
         },
         "/a b /\r\n c \r\n/d/", R"(.*(\/a b \/| c |\/d\/))"},
        {"Save and Exit leaves an unedited list as it was", "/a\u00A0b/\r\n/c/", [] { Press(Button_Aceptar); },
         "/a\u00A0b/\r\n/c/", ".*(\\/a\u00A0b\\/|\\/c\\/)"},
        {"Save and Exit writes CR LF between lines", "/mine/",
         [] {
             // A lone LF and a lone CR each end a line, and every line break is written as CR LF,
             // so "/a/\n/b/\r/c/" is saved as "/a/\r\n/b/\r\n/c/".
             Type("/a/\n/b/\r/c/");
             Press(Button_Aceptar);
         },
         "/a/\r\n/b/\r\n/c/", R"(.*(\/a\/|\/b\/|\/c\/))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(kFilterFile, c.fileBefore);
        std::string editorOnOpening;
        RunFilters([&] {
            ASSERT_TRUE(Eventually(FiltersShown));
            OnGui([&] { editorOnOpening = platform::GetGadgetText(EditorFiltros); });
            c.user();
        });
        EXPECT_FALSE(platform::IsWindow(WindowFiltros));
        // The editor shows the file's text exactly as stored, CR LF included.
        EXPECT_EQ(editorOnOpening, c.fileBefore);
        EXPECT_EQ(ReadFile(kFilterFile), c.fileAfter);
        EXPECT_EQ(core::UrlFilterText, c.pattern);
        // No way out of the dialog asks the program to quit.
        EXPECT_EQ(core::QuitRequested, 0);
    }
}

TEST_F(FiltersWindowTest, WithoutAFileCancelKeepsTheBuiltInListAndWritesNothing)
{
    std::string editorOnOpening;
    RunFilters([&] {
        ASSERT_TRUE(Eventually(FiltersShown));
        OnGui([&] { editorOnOpening = platform::GetGadgetText(EditorFiltros); });
        Press(Button_Cancelar);
    });
    // Without a file, the editor shows the built-in list with CR LF between entries, and Cancel
    // writes no file.
    EXPECT_TRUE(editorOnOpening.starts_with("/robots.txt$\r\n=\r\n?\r\n")) << editorOnOpening.substr(0, 40);
    EXPECT_FALSE(Exists(kFilterFile));
    // Copied before BuiltInPattern runs, because that call rebuilds UrlFilterText.
    const std::string pattern = core::UrlFilterText;
    EXPECT_EQ(pattern, BuiltInPattern());
}

TEST_F(FiltersWindowTest, DefaultFilterThenSaveWritesTheBuiltInListLowerCased)
{
    WriteFile(kFilterFile, "/mine/");
    RunFilters([] {
        ASSERT_TRUE(Eventually(FiltersShown));
        Press(Button_Defecto);
        Press(Button_Aceptar);
    });
    const std::string file = ReadFile(kFilterFile);
    // Saving writes the built-in list lower-cased, so its "nodeId" entry is stored as "nodeid".
    EXPECT_TRUE(file.starts_with("/robots.txt$\r\n=\r\n?\r\n?start=\r\n")) << file.substr(0, 40);
    EXPECT_TRUE(file.ends_with("\r\nwp-trackback.php\r\nxmlrpc.php")) << file.substr(file.size() - 40);
    EXPECT_NE(file.find("\r\nnodeid=\r\n"), std::string::npos);
    EXPECT_EQ(file.find("nodeId"), std::string::npos);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 82); // 83 entries
    // CR LF goes between the 83 entries, with none after the last, the same way the built-in list
    // is stored.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 82);
    // The pattern built from the saved list is 870 characters long and, as checked next, equals
    // the built-in one.
    EXPECT_EQ(core::UrlFilterText.size(), 870u);
    const std::string pattern = core::UrlFilterText;
    EXPECT_EQ(pattern, BuiltInPattern());
}

TEST_F(FiltersWindowTest, MainWindowControlsDoNothingWhileItIsOpen)
{
    WriteFile(kFilterFile, "/mine/");
    RunFilters([] {
        ASSERT_TRUE(Eventually(FiltersShown));
        OnGui([] {
            platform::SimulateLeftClick(ButtonImageGuardaConfiguracion); // would save and show a box
            platform::SimulateLeftClick(ButtonIniciar);                  // would check the empty URL
            platform::SimulateLeftClick(ButtonImageInformacion);         // would open the About window
            platform::SimulateWindowClick(WindowPrincipal, 550, 100);
        });
        Press(Button_Cancelar);
    });
    // None of the main window's handlers ran: no box, no settings file, no About window, and the
    // filter file is unchanged.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(Exists("Quorvane.cfg"));
    EXPECT_FALSE(platform::IsWindow(WindowAbout));
    EXPECT_EQ(ReadFile(kFilterFile), "/mine/");
}

TEST_F(FiltersWindowTest, AnUnwritableFileStillGivesThisRunTheEditedPattern)
{
    // A program folder that does not exist, so the filter file cannot be written.
    core::ProgramDir = PathOf("missing") + "/";
    RunFilters([] {
        ASSERT_TRUE(Eventually(FiltersShown));
        Type("/edited/");
        Press(Button_Aceptar);
    });
    // The edited list still becomes this run's pattern, with no message box and no folder created.
    EXPECT_EQ(core::UrlFilterText, R"(.*(\/edited\/))");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(FiltersWindowTest, WithoutItsWindowTheDialogReturnsAtOnceWithTheFilesPattern)
{
    WriteFile(kFilterFile, "/mine/");
    // Opening the filter window fails, so the dispatch returns at once on this thread, and no user
    // thread is needed.
    platform::RefuseOpenWindow(WindowFiltros);
    core::UrlFilterText = "stale";
    DispatchGadgetEvent(ButtonImageFiltros);
    // The dialog still rebuilt the pattern from the file, which replaces "stale".
    EXPECT_EQ(core::UrlFilterText, R"(.*(\/mine\/))");
    EXPECT_FALSE(platform::IsGadget(Button_Aceptar));
}

TEST_F(FiltersWindowTest, AFailureMidWriteLeavesTheOldListWhole)
{
    WriteFile(kFilterFile, "/old/\r\n/list/");
    core::UrlFilterText = std::string(4096, 'x');
    // Every write beyond the first 100 bytes of a file fails, as on a full disk.
    rlimit saved{};
    // The file-size limit is lowered for this process. With SIGXFSZ ignored, a write past the
    // limit fails with an error instead of ending the process. Both are restored right after the
    // save.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveUrlFilters();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The old list stays whole after the failed save.
    EXPECT_EQ(ReadFile(kFilterFile), "/old/\r\n/list/");
    const auto entries =
        std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2); // the filter file and the spreadsheet module: no temporary file left behind
}

} // namespace
