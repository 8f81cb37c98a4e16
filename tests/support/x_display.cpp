#include "tests/support/x_display.h"

#include "platform/desktop_windows.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace testsupport {

namespace {

// Runs a short-lived program against the display and returns what it printed.
std::string RunOn(const std::string& display, std::vector<std::string> argv)
{
    platform::ChildProcess child;
    if (!child.Start({.argv = std::move(argv), .setEnvironment = {{"DISPLAY", display}}}))
        return {};
    std::string output;
    for (std::string part; !(part = child.ReadBlocking(4096)).empty();)
        output += part;
    child.Wait();
    return output;
}

} // namespace

XvfbDisplay::XvfbDisplay()
{
    // A number of its own, picked at random among many, so that the servers of tests running
    // side by side never meet on one number as one ends and another starts. A number in use
    // makes Xvfb end at once; then another is tried.
    std::random_device random;
    for (int attempt = 0; attempt < 20 && name_.empty(); ++attempt) {
        const std::string number = std::to_string(5000 + random() % 30000);
        server_.emplace();
        // -displayfd 1: the server writes its number to its standard output once it is ready.
        // -noreset: by default the server resets whenever its last client leaves, and a program
        // connecting meanwhile is refused; the tests' short look-ups leave it often.
        if (!server_->Start({.argv = {"/usr/bin/Xvfb", ":" + number, "-displayfd", "1", "-screen", "0", "640x480x24",
                                      "-nolisten", "tcp", "-noreset"}})) {
            server_.reset();
            return;
        }
        std::string line;
        while (line.find('\n') == std::string::npos) {
            const std::string part = server_->ReadBlocking(64);
            if (part.empty())
                break;
            line += part;
        }
        if (line.find('\n') != std::string::npos)
            name_ = ":" + line.substr(0, line.find('\n'));
        else
            server_.reset();
    }
}

DisplayVariable::DisplayVariable(const std::optional<std::string>& display)
{
    if (const char* old = std::getenv("DISPLAY"))
        previous_ = old;
    if (display)
        setenv("DISPLAY", display->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

DisplayVariable::~DisplayVariable()
{
    if (previous_)
        setenv("DISPLAY", previous_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TitledWindow::TitledWindow(const std::string& display, const std::string& title) : title_(title)
{
    client_.Start({.argv = {"/usr/bin/xmessage", "-title", title, "a window of another program"},
                   .setEnvironment = {{"DISPLAY", display}}});
}

bool TitledWindow::Shown()
{
    // A loaded machine can take many seconds to start a program and show its window.
    for (int turn = 0; turn < 600; ++turn) {
        if (platform::EnumDesktopWindowTitles([this](const std::string& title) { return title != title_; }))
            return true;
        if (!client_.IsRunning())
            return false; // it could not show a window at all
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void TitledWindow::Close()
{
    client_.Kill();
    client_.Wait();
    // The server drops the window once it notices the client has gone.
    for (int turn = 0; turn < 600; ++turn) {
        if (!platform::EnumDesktopWindowTitles([this](const std::string& title) { return title != title_; }))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool SetNetWmName(const std::string& display, const std::string& title, const std::string& netWmName)
{
    const std::string ids = RunOn(display, {"/usr/bin/xdotool", "search", "--name", title});
    if (ids.empty())
        return false;
    const std::string id = ids.substr(0, ids.find('\n'));
    RunOn(display, {"/usr/bin/xprop", "-id", id, "-f", "_NET_WM_NAME", "8u", "-set", "_NET_WM_NAME", netWmName});
    return true;
}

} // namespace testsupport
