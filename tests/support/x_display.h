#pragma once
// A private X server for tests that need a desktop with other programs' windows on it.
//
//   testsupport::XvfbDisplay x;              // Xvfb on a free display number
//   ASSERT_TRUE(x.Running());
//   testsupport::DisplayVariable use(x.Name()); // DISPLAY for this process while it lives
//   testsupport::TitledWindow window(x.Name(), "MyBlog.xlsx - Sheet viewer");
//   ASSERT_TRUE(window.Shown());
#include "platform/process.h"

#include <optional>
#include <string>

namespace testsupport {

// Xvfb on a display number of its own, started by the constructor and ended by the destructor.
class XvfbDisplay {
public:
    XvfbDisplay();
    bool Running() const { return !name_.empty(); }
    const std::string& Name() const { return name_; } // ":N"

private:
    std::optional<platform::ChildProcess> server_;
    std::string name_;
};

// Sets DISPLAY (or unsets it, for nullopt) while it lives; the old value comes back after.
class DisplayVariable {
public:
    explicit DisplayVariable(const std::optional<std::string>& display);
    ~DisplayVariable();
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    std::optional<std::string> previous_;
};

// Another program's top-level window with the given title (xmessage), until Close or the
// destructor. Shown and Close look at the display that DISPLAY names.
class TitledWindow {
public:
    TitledWindow(const std::string& display, const std::string& title);
    // True once a window carries the title (waits up to 30 s for the program to show it).
    bool Shown();
    // Ends the program and waits until its window is gone.
    void Close();

private:
    platform::ChildProcess client_;
    std::string title_;
};

// Sets _NET_WM_NAME (UTF-8) of the first window whose title is `title` (xdotool, xprop).
bool SetNetWmName(const std::string& display, const std::string& title, const std::string& netWmName);

} // namespace testsupport
