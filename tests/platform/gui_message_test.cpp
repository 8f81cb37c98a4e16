// Message boxes: the buttons, icon, title and result of each MessageBoxW type the program uses.
#include "platform/gui.h"
#include "tests/support/gui_testing/gui_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(GuiMessageBoxes, TypesGiveTheirButtonsIconsAndResults)
{
    // A case gives raw type flags, the expected icon name and button labels, the label to press
    // and the result that press should give.
    struct Case {
        unsigned flags;
        const char* icon;
        std::vector<std::string> buttons;
        const char* press;
        int result;
    };
    // 52 and 68 each appear twice so that both of their buttons get pressed.
    const Case cases[] = {
        {16, "error", {"OK"}, "OK", MessageResultOk},
        {52, "warning", {"Yes", "No"}, "No", MessageResultNo},
        {52, "warning", {"Yes", "No"}, "Yes", MessageResultYes},
        {64, "information", {"OK"}, "OK", MessageResultOk},
        {68, "information", {"Yes", "No"}, "Yes", MessageResultYes},
        {68, "information", {"Yes", "No"}, "No", MessageResultNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        MessageBoxLook seen;
        // The presser records what the box shows and returns the label of the button to press.
        SetMessageBoxPresser([&](const MessageBoxLook& look) {
            seen = look;
            return std::string(c.press);
        });
        EXPECT_EQ(MessageRequester("Closing Program", "line one\r\n\r\nline two", c.flags), c.result);
        EXPECT_EQ(seen.title, "Closing Program");
        // Each \r\n in the text is shown as \n.
        EXPECT_EQ(seen.text, "line one\n\nline two");
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
    }
    // Clearing the presser keeps later boxes from calling a lambda that captured this test's
    // locals.
    SetMessageBoxPresser(nullptr);
}

// A box says what it is given, markup-like file names and addresses included.
TEST(GuiMessageBoxes, TextIsShownAsWritten)
{
    const std::string text = "Couldn't write 'Sites/<b>a&amp;b</b>.xlsx'\r\n<a href=\"http://x\">link</a>";
    std::string shown;
    SetMessageBoxPresser([&](const MessageBoxLook& look) {
        shown = look.text;
        return std::string("OK");
    });
    MessageRequester("Error", text, MessageOk | MessageIconError);
    SetMessageBoxPresser(nullptr);
    // Only the line ending changes: markup, entities and links pass through as written.
    EXPECT_EQ(shown, "Couldn't write 'Sites/<b>a&amp;b</b>.xlsx'\n<a href=\"http://x\">link</a>");
}

} // namespace
} // namespace platform
