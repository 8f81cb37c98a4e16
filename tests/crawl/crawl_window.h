#pragma once
// A test window with the controls of the main window that the Start handler and the crawl
// use, a program folder of its own holding a copy of the downloader, and helpers to act
// while a crawl runs.
#include "crawl_test_support.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace crawl_test {

class CrawlWindowTest : public ProgramDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the URL into field 5 and presses Start (the Start handler runs synchronously).
    void StartWith(const std::string& url);
    // Runs `act` on the GUI thread, from a helper thread, as soon as `ready` holds during the
    // crawl (checked every few milliseconds for at most 60 s).
    void WhenDuringCrawl(std::function<bool()> ready, std::function<void()> act);

    std::string SiteFolder(const std::string& host) const { return PathOf("Sites/" + host) + "/"; }
    std::string LogFileText(const std::string& host) const;
    // Lines of a text split at CR LF (the log file) or at the log view's line breaks.
    static std::vector<std::string> Lines(const std::string& text);

    struct Box {
        std::string title, text;
        unsigned flags = 0;
    };
    std::vector<Box> boxes_; // message boxes asked for, answered by boxAnswer_
    int boxAnswer_ = 0;
    std::vector<std::string> handedOver_;      // URLs of the pages given a page worker, in order
    std::vector<std::string> handedOverFiles_; // their files; "" where the file was not there then

    // The names (without folder) of the files in handedOverFiles_.
    std::set<std::string> HandedOverFileNames() const
    {
        std::set<std::string> names;
        for (const std::string& file : handedOverFiles_)
            names.insert(std::filesystem::path(file).filename().string());
        return names;
    }

private:
    std::thread helper_;
    std::atomic<bool> stopHelper_{false};
    std::atomic<bool> helperDone_{true};
};

} // namespace crawl_test
