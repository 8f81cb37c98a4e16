// Every control kind in one window, offscreen: values, items, geometry, colours, and a grab of
// the window into the build folder (gui_all_controls.png) to look at.
#include "platform/gui.h"
#include "platform/image.h"
#include "resources/images.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui_testing/gui_testing.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

// Number of the main window that SetUp opens and TearDown closes for each test.
constexpr int kWindow = 1;
// In grabs this colour reads 0x030000, which the colour test looks for.
constexpr Colorref kNearBlack = Rgb(3, 0, 0);
constexpr Colorref kPaleYellow = Rgb(255, 255, 196);

// Grabs go into the build folder so they can be looked at after the run.
std::string OutputPath(const char* name)
{
    return testsupport::BuildDir() + "/" + name;
}

// Gives the file as a byte vector, the form passed to DecodePng below.
std::vector<unsigned char> ReadFile(const std::string& path)
{
    const std::string bytes = testsupport::ReadWholeFile(path);
    return {bytes.begin(), bytes.end()};
}

class GuiControls : public testing::Test {
protected:
    // Registers embedded images 1 to 11 once for the whole suite; gadgets refer to them by number
    // (8, 9, 4 to 7, 10, 11).
    static void SetUpTestSuite()
    {
        for (int image = 1; image <= 11; ++image)
            ASSERT_TRUE(CatchImage(image, resources::EmbeddedImage(image)));
    }

    void SetUp() override
    {
        ASSERT_NE(OpenWindow(kWindow, 0, 0, 800, 600, "Every control", WindowNormal | WindowScreenCentered), 0u);
        SetWindowColor(kWindow, kNearBlack);

        // Gadgets made after a ContainerGadget go inside it, at coordinates relative to it, until
        // CloseGadgetList. The image-button test adds the 10, 5 offset for this reason.
        ASSERT_TRUE(ContainerGadget(1, 10, 5, 785, 75, ContainerThinBorder));
        SetGadgetColor(1, ColorKind::Back, kNearBlack);
        ASSERT_TRUE(ImageGadget(17, 5, 10, 216, 52, 8));
        ASSERT_TRUE(ButtonImageGadget(18, 295, 10, 115, 50, 9));
        ASSERT_TRUE(ComboBoxGadget(19, 465, 15, 80, 20));
        SetGadgetFont(19, "Calibri Light", 9, FontRegular);
        SetGadgetRegisteredColors(19, Rgb(128, 255, 255), Rgb(3, 3, 3));
        SetGadgetClassicStyle(19);
        const int images[] = {4, 5, 6, 7};
        // Buttons 13 to 16 lie 50 pixels apart; the fourth, 16, is 65 wide and is the one the
        // colour test disables.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(ButtonImageGadget(13 + i, 555 + 50 * i, 15, i == 3 ? 65 : 45, 45, images[i]));
        CloseGadgetList();

        ASSERT_TRUE(ContainerGadget(2, 5, 110, 530, 120, ContainerBorderless));
        SetGadgetColor(2, ColorKind::Back, kNearBlack);
        ASSERT_TRUE(FrameGadget(3, 5, 20, 520, 95, "", FrameSunken));
        ASSERT_TRUE(TextGadget(4, 15, 10, 365, 20, "Domain to crawl (include http:// or https://)", TextLeft));
        SetGadgetFont(4, "Arial", 12, FontBold);
        SetGadgetColor(4, ColorKind::Back, kNearBlack);
        SetGadgetColor(4, ColorKind::Front, Rgb(255, 255, 255));
        ASSERT_TRUE(StringGadget(5, 15, 35, 500, 25, "Source URL"));
        SetGadgetFont(5, "Arial", 10, FontRegular);
        SetGadgetColor(5, ColorKind::Back, kPaleYellow);
        ASSERT_TRUE(CheckBoxGadget(6, 15, 65, 200, 15, "Keep Base Url"));
        ASSERT_TRUE(CheckBoxGadget(7, 15, 90, 300, 15, "Check links Outside of BASE URL"));
        for (int box : {6, 7}) {
            SetGadgetFont(box, "Arial", 10, FontBold);
            SetGadgetRegisteredColors(box, Rgb(255, 255, 255), kNearBlack);
            SetGadgetClassicStyle(box);
        }
        ASSERT_TRUE(TextGadget(8, 225, 65, 210, 15, "Limit Max. Deep:", TextRight));
        SetGadgetFont(8, "Arial", 10, FontBold);
        SetGadgetColor(8, ColorKind::Back, kNearBlack);
        SetGadgetColor(8, ColorKind::Front, Rgb(255, 255, 255));
        // Range 0 to 99999, the ends that the out-of-range test expects values to clamp to.
        ASSERT_TRUE(SpinGadget(9, 440, 65, 75, 25, 0, 99999));
        SetGadgetColor(9, ColorKind::Front, Rgb(0, 0, 255));
        SetGadgetColor(9, ColorKind::Back, kPaleYellow);
        CloseGadgetList();

        // Each AddGadgetItem on the panel adds a page, and the gadgets made after it go onto that
        // page until the next item or CloseGadgetList.
        ASSERT_TRUE(PanelGadget(20, 10, 235, 520, 140));
        SetGadgetFont(20, "Calibri", 12, FontBold);
        AddGadgetItem(20, -1, "Scraper Options");
        ASSERT_TRUE(CheckBoxGadget(27, 15, 14, 160, 19, "Save Results to HTML"));
        SetGadgetFont(27, "Arial", 10, FontBold);
        ASSERT_TRUE(CheckBoxGadget(28, 30, 34, 155, 20, "Min. number of words:"));
        SetGadgetFont(28, "Arial", 8, FontBold);
        // A registered back colour of 0 leaves this check box on the face colour of its page, as
        // the colour test checks.
        SetGadgetRegisteredColors(28, kNearBlack, 0);
        ASSERT_TRUE(ComboBoxGadget(29, 185, 34, 65, 25));
        SetGadgetFont(29, "Arial", 9, FontBold);
        SetGadgetRegisteredColors(29, Rgb(0, 0, 0), kPaleYellow);
        // 32 and 33 form one option group; 35 and 36, on the next page, form another.
        ASSERT_TRUE(OptionGadget(32, 360, 74, 70, 20, "Method 1"));
        ASSERT_TRUE(OptionGadget(33, 435, 74, 75, 20, "Method 2"));
        AddGadgetItem(20, -1, "Blog Type");
        ASSERT_TRUE(OptionGadget(35, 20, 20, 110, 20, "Wordpress"));
        ASSERT_TRUE(OptionGadget(36, 20, 54, 110, 20, "Unknown"));
        ASSERT_TRUE(FrameGadget(45, 205, 4, 300, 99, "Tags to extract", FrameGroupBox));
        SetGadgetFont(45, "Calibri", 10, FontBold);
        ASSERT_TRUE(EditorGadget(46, 215, 24, 275, 69, EditorEditable));
        SetGadgetText(46, "h1, h2, h3, h4, h5, h6, p, table");
        AddGadgetItem(20, -1, "Export Options");
        ASSERT_TRUE(CheckBoxGadget(44, 20, 20, 140, 20, "Export to XLS"));
        CloseGadgetList();

        ASSERT_TRUE(ContainerGadget(21, 0, 579, 790, 20, ContainerBorderless));
        SetGadgetColor(21, ColorKind::Back, kNearBlack);
        ASSERT_TRUE(TextGadget(22, 5, 1, 490, 16, "Waiting", TextLeft));
        SetGadgetFont(22, "Arial", 8, FontItalic);
        ASSERT_TRUE(TextGadget(23, 500, 1, 285, 16, "Th: 0 - Added: 0 - Saved: 0 - IMGs: 0", TextRight));
        SetGadgetFont(23, "Arial", 8, FontBold);
        for (int label : {22, 23}) {
            SetGadgetColor(label, ColorKind::Back, kNearBlack);
            SetGadgetColor(label, ColorKind::Front, Rgb(255, 255, 255));
        }
        CloseGadgetList();

        ASSERT_TRUE(ButtonGadget(40, 565, 130, 225, 155, "Start", ButtonSingleLine));
        SetGadgetFont(40, "Arial", 18, FontBold);
        ASSERT_TRUE(ButtonGadget(41, 565, 290, 225, 45, "Don't escrape any more URLs and go on with those found",
                                 ButtonMultiLine));
        SetGadgetFont(41, "Arial", 10, FontBold);
        ASSERT_TRUE(ButtonGadget(42, 690, 360, 100, 20, "Clean Logs", ButtonSingleLine));
        SetGadgetFont(42, "Arial", 8, FontBold);
        // Range 0 to 100, set to 40 here and read back in the first test.
        ASSERT_TRUE(ProgressBarGadget(67, 565, 340, 120, 15, 0, 100));
        SetGadgetColor(67, ColorKind::Back, Rgb(165, 209, 209));
        SetGadgetState(67, 40);
        ASSERT_TRUE(EditorGadget(43, 10, 385, 780, 185, EditorReadOnly));
        SetGadgetColor(43, ColorKind::Front, Rgb(53, 53, 53));
        SetGadgetColor(43, ColorKind::Back, Rgb(244, 255, 255));
        // The tooltip test replaces this tooltip, then clears it.
        GadgetToolTip(13, "Information");
    }

    // Closing the window also ends its gadgets, so each test starts from a newly built window.
    void TearDown() override { CloseWindow(kWindow); }
};

TEST_F(GuiControls, EveryKindHoldsItsValues)
{
    AddGadgetItem(19, -1, "English");
    AddGadgetItem(19, -1, "Spanish");
    for (const char* item : {"50", "100", "150", "300", "500"})
        AddGadgetItem(29, -1, item);
    EXPECT_EQ(CountGadgetItems(29), 5);
    // A combo box with nothing chosen reports -1; its states are item indices from 0, so state 3
    // is "300".
    EXPECT_EQ(GetGadgetState(29), -1);
    SetGadgetState(29, 3);
    EXPECT_EQ(GetGadgetText(29), "300");
    EXPECT_EQ(GetGadgetItemText(29, 4), "500");
    // Setting a combo box's text to one of its items chooses that item, index 1.
    SetGadgetText(19, "Spanish");
    EXPECT_EQ(GetGadgetState(19), 1);
    ClearGadgetItems(19);
    EXPECT_EQ(CountGadgetItems(19), 0);

    // The spin gadget's text and state are two views of one value.
    SetGadgetText(9, "123");
    EXPECT_EQ(GetGadgetState(9), 123);
    SetGadgetState(9, 0);
    EXPECT_EQ(GetGadgetText(9), "0");

    // The panel has three pages and starts on the first, index 0.
    EXPECT_EQ(CountGadgetItems(20), 3);
    EXPECT_EQ(GetGadgetState(20), 0);
    EXPECT_EQ(GetGadgetItemText(20, 2), "Export Options");
    // GadgetWindow gives the top window even for a gadget on a panel page.
    EXPECT_EQ(GadgetWindow(44), kWindow);

    // Option groups: 32 with 33, 35 with 36.
    SetGadgetState(32, 1);
    SetGadgetState(35, 1);
    // Choosing 36 unchecks 35 in its group, while 32 in the other group stays checked.
    SetGadgetState(36, 1);
    EXPECT_EQ(GetGadgetState(32), 1);
    EXPECT_EQ(GetGadgetState(35), 0);
    SetGadgetState(36, 0);
    EXPECT_EQ(GetGadgetState(36), 0);

    // A lone CR is read back as CR LF.
    SetGadgetText(43, "line 2\rline 1");
    EXPECT_EQ(GetGadgetText(43), "line 2\r\nline 1");
    // What the editor was given comes back as it was (no-break space, tab), and every line
    // break it shows as CR LF: a line separator (what Shift+Enter types) is one.
    SetGadgetText(43, "a\u00A0b\u2028c\td\r\n");
    EXPECT_EQ(GetGadgetText(43), "a\u00A0b\r\nc\td\r\n");
    SetGadgetText(43, "");
    // Each line goes above the others and ends in CR LF, so the last one inserted comes first.
    for (const char* line : {"first", "second", "third"})
        InsertEditorLineAtTop(43, line);
    EXPECT_EQ(GetGadgetText(43), "third\r\nsecond\r\nfirst\r\n");
    EXPECT_EQ(GetGadgetText(5), "Source URL");
    // A frame's text is its caption.
    EXPECT_EQ(GetGadgetText(45), "Tags to extract");
    EXPECT_EQ(GetGadgetState(67), 40);

    HideGadget(37, true); // no such gadget: nothing happens
    DisableGadget(13, true);
    EXPECT_TRUE(IsGadgetDisabled(13));
    // Disabling container 2 does not make its child 5 report itself as disabled.
    DisableGadget(2, true);
    EXPECT_FALSE(IsGadgetDisabled(5)); // its own setting stays
    EXPECT_FALSE(IsGadget(37));
    // An unknown gadget gives an empty text and state 0.
    EXPECT_EQ(GetGadgetText(37), "");
    EXPECT_EQ(GetGadgetState(37), 0);
}

// A value outside the range shows as the nearest end of it, whatever its size: a 64-bit value
// must not wrap to something else on its way to the control.
TEST_F(GuiControls, OutOfRangeValuesShowTheNearestEnd)
{
    // Each case: the value set, the spin gadget's expected text (range 0 to 99999) and the
    // progress bar's expected state (0 to 100).
    const struct {
        std::int64_t value;
        const char* spin;
        std::int64_t bar;
    } cases[] = {
        {42, "42", 42},
        {99999, "99999", 100},
        {100000, "99999", 100},
        {4294967296, "99999", 100}, // 2^32 would wrap to 0
        {4294967297, "99999", 100},
        {-1, "0", 0},
        {-4294967295, "0", 0}, // would wrap to 1
        {INT64_MIN, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SetGadgetState(9, c.value);
        EXPECT_EQ(GetGadgetText(9), c.spin);
        SetGadgetState(67, c.value);
        EXPECT_EQ(GetGadgetState(67), c.bar);
    }
}

// Tooltips are shown as written, never read as markup: one that looks like HTML shows its
// tags, its ampersands, its blanks and its line breaks.
TEST_F(GuiControls, TooltipsShowTheirTextAsWritten)
{
    // Markup, entities, doubled blanks, a tab and a newline; the last text puts the fixture's
    // tooltip back.
    const char* const texts[] = {
        "Keep <a href=\"http://url\">AnchorText</a>",
        "<b>bold</b> & <i>not</i> &amp; an entity",
        "two  blanks, a\ttab\nand a second line",
        "Information",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        GadgetToolTip(13, text);
        EXPECT_EQ(ShownToolTipText(13), text);
    }
    // An empty text gives an empty tooltip.
    GadgetToolTip(13, "");
    EXPECT_EQ(ShownToolTipText(13), "");
}

TEST_F(GuiControls, ResizeGadgetKeepsWhatIsPassedAsTheKeepMarker)
{
    struct Case {
        int x, y, w, h;
        int ex, ey, ew, eh;
    };
    // Gadget 40 starts at 565, 130, 225 x 155. Each row builds on the one before, and GadgetKeep
    // leaves that field as it is. A negative height is kept as given.
    const Case cases[] = {
        {765, GadgetKeep, GadgetKeep, GadgetKeep, 765, 130, 225, 155},
        {GadgetKeep, GadgetKeep, 980, GadgetKeep, 765, 130, 980, 155},
        {GadgetKeep, 10, GadgetKeep, -15, 765, 10, 980, -15},
        {GadgetKeep, GadgetKeep, GadgetKeep, GadgetKeep, 765, 10, 980, -15},
    };
    for (const Case& c : cases) {
        ResizeGadget(40, c.x, c.y, c.w, c.h);
        EXPECT_EQ(GadgetX(40), c.ex);
        EXPECT_EQ(GadgetY(40), c.ey);
        EXPECT_EQ(GadgetWidth(40), c.ew);
        EXPECT_EQ(GadgetHeight(40), c.eh);
    }
}

TEST_F(GuiControls, WindowSizeAndPositionFollowResizeWindow)
{
    // The final height of 400 equals the minimum, so the resize is not raised.
    SetWindowMinSize(kWindow, 800, 400);
    ResizeWindow(kWindow, GadgetKeep, GadgetKeep, 1000, 700);
    EXPECT_EQ(WindowWidth(kWindow), 1000);
    EXPECT_EQ(WindowHeight(kWindow), 700);
    ResizeWindow(kWindow, GadgetKeep, GadgetKeep, GadgetKeep, 400);
    EXPECT_EQ(WindowWidth(kWindow), 1000);
    EXPECT_EQ(WindowHeight(kWindow), 400);
    SetWindowTitle(kWindow, "Quorvane - v2.6a");
    EXPECT_EQ(GetWindowTitle(kWindow), "Quorvane - v2.6a");
    // A window's handle maps back to its number, and a gadget's handle gives 0.
    EXPECT_EQ(WindowFromHandle(WindowHandle(kWindow)), kWindow);
    EXPECT_EQ(WindowFromHandle(GadgetHandle(40)), 0);
}

// The bounding box of the strongly blue pixels (image 4's disc; the button's face and bevel
// are grey whether pressed or not).
struct Box {
    // Start values that any real pixel beats, so a box without a blue pixel keeps right below
    // left.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// Scans the w x h area at x0, y0 of a grab stored row by row. Returns the smallest box holding
// every pixel whose blue channel exceeds its red by more than 80.
Box BlueBox(const DecodedImage& grab, int x0, int y0, int w, int h)
{
    Box box;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint32_t p = grab.pixels[std::size_t(y) * std::size_t(grab.width) + std::size_t(x)];
            // Red sits in bits 16 to 23 of a pixel and blue in bits 0 to 7.
            const int red = int((p >> 16) & 0xFF), blue = int(p & 0xFF);
            if (blue > red + 80) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

TEST_F(GuiControls, ImageButtonShowsItsImageCentredAndShiftedWhilePressed)
{
    // Pending events are handled before each grab.
    DrainWindowEvents();
    const std::string path = OutputPath("gui_image_button.png");
    ASSERT_TRUE(GrabWindowToPng(kWindow, path));
    const auto normal = DecodePng(ReadFile(path));
    ASSERT_TRUE(normal.has_value());
    // Button 13 (45 x 45 at 555, 15 in the top bar at 10, 5) shows the 28 x 28 image 4.
    const Box at = BlueBox(*normal, 10 + 555, 5 + 15, 45, 45);
    EXPECT_LE(std::abs((at.left + at.right) / 2 - (10 + 555 + 22)), 1);
    EXPECT_LE(std::abs((at.top + at.bottom) / 2 - (5 + 15 + 22)), 1);

    SimulateLeftPress(13);
    DrainWindowEvents();
    ASSERT_TRUE(GrabWindowToPng(kWindow, path));
    const auto pressed = DecodePng(ReadFile(path));
    ASSERT_TRUE(pressed.has_value());
    const Box down = BlueBox(*pressed, 10 + 555, 5 + 15, 45, 45);
    // While the button is pressed, the image moves one pixel right and one pixel down.
    EXPECT_EQ(down.left, at.left + 1);
    EXPECT_EQ(down.top, at.top + 1);
    // A full click must then report gadget 13 within 2000 ms.
    SimulateLeftClick(13);
    EXPECT_EQ(WaitWindowEvent(2000).gadget, 13);
}

TEST_F(GuiControls, GrabShowsTheColours)
{
    AddGadgetItem(19, -1, "English");
    SetGadgetState(19, 0);
    AddGadgetItem(29, -1, "300");
    SetGadgetState(29, 0);
    SetGadgetState(27, 1);
    SetGadgetState(6, 1);
    SetGadgetState(32, 1);
    DisableGadget(16, true);
    // Lines are joined by lone CRs, which the editor turns into line breaks.
    SetGadgetText(43, "[12:00:01]: third line\r[12:00:00]: second line\r[11:59:59]: first line");
    DrainWindowEvents();
    const std::string path = OutputPath("gui_all_controls.png");
    ASSERT_TRUE(GrabWindowToPng(kWindow, path));

    const auto grab = DecodePng(ReadFile(path));
    ASSERT_TRUE(grab.has_value());
    ASSERT_EQ(grab->width, 800);
    ASSERT_EQ(grab->height, 600);
    // Masks off the top byte so that only the colour channels are compared.
    auto pixel = [&](int x, int y) { return grab->pixels[std::size_t(y) * 800 + std::size_t(x)] & 0xFFFFFF; };
    EXPECT_EQ(pixel(3, 100), 0x030000u);                      // window back colour
    EXPECT_EQ(pixel(12 + 200, 5 + 35), 0x030000u);            // the top bar, under nothing
    // 0xFFFFC4 is kPaleYellow, Rgb(255, 255, 196).
    EXPECT_EQ(pixel(5 + 20 + 300, 110 + 35 + 12), 0xFFFFC4u); // URL field's back colour
    EXPECT_EQ(pixel(10 + 600, 385 + 150), 0xF4FFFFu);         // log editor's back colour
    // Registered back colour 0: the check box stands on the button face, as its page does.
    const int pageY = 235 + 40; // below the tabs
    // A point on the page beside check box 28 gives the face colour, and a point inside the check
    // box must match it.
    const std::uint32_t face = pixel(10 + 300, pageY + 34 + 10);
    EXPECT_EQ(pixel(10 + 30 + 150, pageY + 34 + 10), face);
    EXPECT_NE(face, 0xFFFFFFu);
    EXPECT_NE(face, 0x030000u);
    // Check box 6 registered kNearBlack as its back colour, so a point in its empty right part
    // shows 0x030000.
    EXPECT_EQ(pixel(5 + 15 + 195, 110 + 65 + 7), 0x030000u); // registered opaque back colour
    // The disabled quit button shows its red disc greyed.
    const std::uint32_t disc = pixel(10 + 705 + 32, 5 + 15 + 39);
    const int red = int(disc >> 16), green = int((disc >> 8) & 0xFF), blue = int(disc & 0xFF);
    // Greyed means red, green and blue lie within 24 of each other.
    EXPECT_LT(std::abs(red - green), 24) << std::hex << disc;
    EXPECT_LT(std::abs(red - blue), 24) << std::hex << disc;
}

TEST_F(GuiControls, OwnedToolAndPopUpWindows)
{
    // As the update window: a tool window the user cannot resize, but the program can.
    ASSERT_NE(
        OpenWindow(4, 0, 0, 305, 350, "Online Update", WindowTool | WindowScreenCentered | WindowInvisible, kWindow),
        0u);
    ASSERT_TRUE(FrameGadget(56, 10, 0, 285, 50, "", FrameGroupBox));
    SetGadgetFont(56, "Arial", 14, FontBold | FontUnderline);
    // Window 4 is still invisible, yet the program's resize applies and the width stays 305.
    ResizeWindow(4, GadgetKeep, GadgetKeep, GadgetKeep, 110);
    EXPECT_EQ(WindowHeight(4), 110);
    EXPECT_EQ(WindowWidth(4), 305);
    // Passing false shows the window.
    HideWindow(4, false);
    SetWindowStayOnTop(4, true);
    ResizeWindow(4, GadgetKeep, GadgetKeep, GadgetKeep, 350);
    EXPECT_EQ(WindowHeight(4), 350);
    SetWindowStayOnTop(4, false);
    DisableWindow(kWindow, true);
    DisableWindow(kWindow, false);

    // As the About window: a pop-up without caption whose panel, picture and text report clicks.
    ASSERT_NE(OpenWindow(2, 0, 0, 380, 235, "About", WindowBorderless | WindowScreenCentered, kWindow), 0u);
    SetWindowColor(2, kNearBlack);
    ASSERT_TRUE(ContainerGadget(47, 10, 10, 360, 215, ContainerSunken));
    SetGadgetColor(47, ColorKind::Back, Rgb(255, 255, 255));
    ASSERT_TRUE(ImageGadget(48, 5, 5, 350, 175, 10));
    ASSERT_TRUE(TextGadget(49, 290, 100, 55, 15, "v2.6a", TextLeft));
    SetGadgetColor(49, ColorKind::Back, Rgb(255, 255, 255));
    ASSERT_TRUE(ButtonImageGadget(50, 200, 185, 150, 20, 11));
    SetGadgetClassicStyle(50);
    CloseGadgetList();
    DrainWindowEvents();
    // Each of the three gadgets must report its click as a Gadget event of window 2.
    for (int gadget : {47, 48, 49}) {
        if (gadget == 47)
            SimulateLeftClick(gadget, 20, 200); // below the picture
        else
            SimulateLeftClick(gadget);
        const GuiEvent event = WaitWindowEvent(2000);
        EXPECT_EQ(event.kind, EventKind::Gadget);
        EXPECT_EQ(event.gadget, gadget);
        EXPECT_EQ(event.window, 2);
    }
    // 545, 100 lies right of container 2, which ends at 535, and between it and the top bar. No
    // gadget takes the click, so it arrives as a LeftClick of window 1.
    SimulateWindowClick(kWindow, 545, 100); // bare surface of the other window
    const GuiEvent click = WaitWindowEvent(2000);
    EXPECT_EQ(click.kind, EventKind::LeftClick);
    EXPECT_EQ(click.window, kWindow);
    ASSERT_TRUE(GrabWindowToPng(2, OutputPath("gui_about_like.png")));
    CloseWindow(2);
    CloseWindow(4);
    // After its window is closed, gadget 47 is gone and the window handle reads 0.
    EXPECT_FALSE(IsGadget(47));
    EXPECT_FALSE(IsWindow(2));
    EXPECT_EQ(WindowHandle(2), 0u);
}

} // namespace
} // namespace platform
