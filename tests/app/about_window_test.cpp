// The About window: its controls, the web-site button, and the ways its dialog ends.
#include "app/about_window.h"
#include "dialog_fixture.h"

namespace {

using namespace app;

// The flags that both direct openings of the About window use, so the controls test and the
// refused-window test build the same window outside the dialog.
constexpr unsigned kAboutFlags =
    platform::WindowBorderless | platform::WindowInvisible | platform::WindowScreenCentered;

// Each dialog here starts the way the main loop starts it, through the main window's About button.
// The user's part runs on a thread of its own, as DialogTest sets up.
class AboutWindowTest : public DialogTest {
protected:
    // The About button of the main window, as the main loop dispatches it.
    static void RunAbout(const std::function<void()>& user)
    {
        // If the user's part leaves the dialog running, the main window's close request is the
        // rescue. The last way in the ending test shows that this ends the dialog without asking
        // the program to quit.
        RunDialog([] { DispatchGadgetEvent(ButtonImageInformacion); }, user,
                  [] { platform::SimulateCloseRequest(WindowPrincipal); });
    }
    // The web-site button exists only while the About window is built, so its presence means the
    // dialog is shown.
    static bool AboutShown() { return platform::IsGadget(ButtonImagePaginaWeb); }
};

TEST_F(AboutWindowTest, ControlsAsBuilt)
{
    // A nonzero result means the window opened. It is opened directly, so no dialog loop has run
    // yet.
    ASSERT_NE(OpenAboutWindow(0, 0, 380, 235, kAboutFlags), 0u);
    EXPECT_EQ(platform::GetWindowTitle(WindowAbout), "About v1.0");
    EXPECT_EQ(platform::WindowWidth(WindowAbout), 380);
    EXPECT_EQ(platform::WindowHeight(WindowAbout), 235);
    ExpectPlaces(WindowAbout, {
                                  {ContainerAbout, 10, 10, 360, 215},
                                  {ImageAbout, 5, 5, 350, 175},
                                  {TextVersion, 290, 100, 55, 15},
                                  {ButtonImagePaginaWeb, 200, 185, 150, 20},
                              });
    // The dialog sets this text later; the next test reads "v2.6a" from the shown window.
    EXPECT_EQ(platform::GetGadgetText(TextVersion), "v1,0"); // until the dialog shows the version
    platform::CloseWindow(WindowAbout);
}

TEST_F(AboutWindowTest, WebsiteButtonHandsOverTheAddressAndKeepsTheWindowOpen)
{
    std::string version;
    bool openAfterClick = false;
    RunAbout([&] {
        ASSERT_TRUE(Eventually(AboutShown));
        OnGui([&] { version = platform::GetGadgetText(TextVersion); });
        // Waiting until exactly `clicks` addresses are recorded counts each click before the next
        // one. A click that handed over no address, or two, would then show up.
        for (std::size_t clicks = 1; clicks <= 2; ++clicks) {
            OnGui([] { platform::SimulateLeftClick(ButtonImagePaginaWeb); });
            EXPECT_TRUE(Eventually([&] { return browsed_.size() == clicks; }));
        }
        // The window is still shown after both clicks, so the button hands over the address
        // without ending the dialog.
        OnGui([&] { openAfterClick = AboutShown(); });
        // A click on the picture ends the dialog, as the next test shows, so RunAbout returns
        // without its rescue.
        OnGui([] { platform::SimulateLeftClick(ImageAbout); });
    });
    EXPECT_EQ(version, "v2.6a");
    EXPECT_TRUE(openAfterClick);
    // The browser opener set by the fixture records one address per click.
    EXPECT_EQ(browsed_, (std::vector<std::string>{"https://quorvane.invalid/", "https://quorvane.invalid/"}));
    EXPECT_FALSE(platform::IsWindow(WindowAbout));
}

TEST_F(AboutWindowTest, EndsOnItsPanelAnyBareSurfaceOrAnyCloseRequest)
{
    const struct {
        const char* way;
        std::function<void()> act;
    } ways[] = {
        {"panel, below the picture", [] { platform::SimulateLeftClick(ContainerAbout, 20, 200); }},
        {"picture", [] { platform::SimulateLeftClick(ImageAbout); }},
        {"version text", [] { platform::SimulateLeftClick(TextVersion); }},
        {"About window's own surface", [] { platform::SimulateWindowClick(WindowAbout, 3, 3); }},
        {"empty part of the main window", [] { platform::SimulateWindowClick(WindowPrincipal, 550, 100); }},
        {"close request of the About window", [] { platform::SimulateCloseRequest(WindowAbout); }},
        {"close request of the main window", [] { platform::SimulateCloseRequest(WindowPrincipal); }},
    };
    // Each way runs a whole dialog of its own. After each one, the About window is gone, but the
    // main window and the quit flag are untouched.
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        RunAbout([&] {
            ASSERT_TRUE(Eventually(AboutShown));
            OnGui(w.act);
        });
        EXPECT_FALSE(platform::IsWindow(WindowAbout));
        // Only the dialog ended: the main loop was not told to quit.
        EXPECT_EQ(core::QuitRequested, 0);
        EXPECT_TRUE(platform::IsWindow(WindowPrincipal));
    }
    // None of the ways of ending the dialog opens the browser.
    EXPECT_TRUE(browsed_.empty());
}

TEST_F(AboutWindowTest, MainWindowControlsDoNothingWhileItIsOpen)
{
    bool stillOpen = false;
    RunAbout([&] {
        ASSERT_TRUE(Eventually(AboutShown));
        OnGui([] {
            platform::SimulateLeftClick(ButtonImageGuardaConfiguracion); // would save and show a box
            platform::SimulateLeftClick(ButtonIniciar);                  // would check the empty URL
            platform::SimulateLeftClick(ButtonDonar);                    // would open the browser
        });
        // Time for the loop to take the clicks (on a slow machine this check may pass early,
        // never fail wrongly).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // This is read after the pause: none of the three clicks ended the dialog.
        OnGui([&] { stillOpen = AboutShown(); });
        // A click on the version text ends the dialog.
        OnGui([] { platform::SimulateLeftClick(TextVersion); });
    });
    EXPECT_TRUE(stillOpen);
    // No box, no browser and no settings file, so the main window's handlers never ran.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(browsed_.empty());
    EXPECT_FALSE(Exists("Quorvane.cfg"));
}

TEST_F(AboutWindowTest, WithoutItsWindowTheDialogStillEndsOnAClickOrCloseRequest)
{
    // The refusal lasts until DialogTest's TearDown clears it with 0.
    platform::RefuseOpenWindow(WindowAbout);
    EXPECT_EQ(OpenAboutWindow(0, 0, 380, 235, kAboutFlags), 0u);
    // A refused window leaves none of its four controls built.
    for (const int gadget : {ContainerAbout, ImageAbout, TextVersion, ButtonImagePaginaWeb})
        EXPECT_FALSE(platform::IsGadget(gadget)) << gadget;

    // With no About window, the dialog still waits and ends on a click on the main window's empty
    // surface or on its close request. Neither tells the program to quit.
    RunAbout([] { OnGui([] { platform::SimulateWindowClick(WindowPrincipal, 550, 100); }); });
    RunAbout([] { OnGui([] { platform::SimulateCloseRequest(WindowPrincipal); }); });
    EXPECT_EQ(core::QuitRequested, 0);
}

} // namespace
