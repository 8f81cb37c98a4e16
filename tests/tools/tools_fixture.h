#pragma once
// A temporary program folder with the maker's public key, and a local maker's site whose
// files the test writes (and signs with the matching private key).
#include "core/program_state.h"
#include "platform/gui.h"
#include "tests/support/ed25519_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui_testing/gui_testing.h"
#include "tests/support/local_server.h"
#include "tests/support/program_dir_test.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tools_test {

class ToolsTest : public testsupport::ProgramDirTest {
protected:
    void SetUp() override
    {
        testsupport::ProgramDirTest::SetUp();
        ASSERT_TRUE(testsupport::WriteEd25519KeyPair(keys_.File("maker.pem"), PathOf("quorvane-update.pub")));
        server_ = std::make_unique<testsupport::LocalServer>(testsupport::FilesSite(site_.Path()));
        ASSERT_TRUE(server_->Running());
        platform::SetMessageBoxAutoAnswer([this](const std::string& title, const std::string& text, unsigned flags) {
            boxes_.push_back({title, text, flags});
            return boxAnswer_;
        });
        platform::SetBrowserOpener([this](const std::string& url) { browsed_.push_back(url); });
    }
    void TearDown() override
    {
        platform::SetMessageBoxAutoAnswer(nullptr);
        platform::SetBrowserOpener(nullptr);
        testsupport::ProgramDirTest::TearDown();
    }

    // A file of the maker's site at `path` (beginning with "/"), with its signature beside it
    // unless `signed_` is false.
    void PutSiteFile(const std::string& path, const std::string& bytes, bool signed_ = true) const
    {
        testsupport::WriteWholeFile(site_.Path() + path, bytes);
        if (signed_)
            PutSignature(path, bytes);
    }
    // The signature of `bytes` as the site's file `path` + ".sig", made for the place the file
    // is meant for: a file (not the new program) with the last part of `path` as its name,
    // published under signingStamp_.
    void PutSignature(const std::string& path, const std::string& bytes) const
    {
        PutSignatureFor(path, bytes, "file", path.substr(path.rfind('/') + 1), signingStamp_);
    }
    // The new program of an update at `path`, signed as such.
    void PutNewProgram(const std::string& path, const std::string& bytes) const
    {
        PutSiteFile(path, bytes, false);
        PutSignatureFor(path, bytes, "program", path.substr(path.rfind('/') + 1), signingStamp_);
    }
    void PutSignatureFor(const std::string& path, const std::string& bytes, const std::string& role,
                         const std::string& name, const std::string& stamp) const
    {
        testsupport::WriteWholeFile(site_.Path() + path + ".sig",
                                    testsupport::SignForPlace(bytes, role, name, stamp, keys_.File("maker.pem")));
    }
    std::string SiteUrl(const std::string& path) const { return server_->Url(path); }

    // Tools in the program folder, as the user would put them there.
    void CopyTool(const std::string& from, const std::string& name) const
    {
        std::filesystem::copy_file(from, dir_ / name);
    }
    void CopyWget() const { CopyTool(testsupport::ProgramDir() + "/wget.dat", "wget.dat"); }
    void CopyXh() const { CopyTool(testsupport::XhStandIn(), "xh.dat"); }
    // False when aria2c is not installed.
    bool CopyAria2() const
    {
        if (testsupport::Aria2().empty())
            return false;
        CopyTool(testsupport::Aria2(), "aria2.dat");
        return true;
    }
    // A shell script as a tool (more than 100 bytes, so that it counts as present).
    void WriteScriptTool(const std::string& name, const std::string& body) const
    {
        WriteFile(name,
                  "#!/bin/sh\n# a stand-in tool for one test, padded to count as present .........................\n" +
                      body);
        std::filesystem::permissions(dir_ / name, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }

    struct Box {
        std::string title;
        std::string text;
        unsigned flags;
    };

    testsupport::TempDir site_;
    testsupport::TempDir keys_;
    std::unique_ptr<testsupport::LocalServer> server_;
    std::vector<Box> boxes_;
    std::vector<std::string> browsed_;
    int boxAnswer_ = platform::MessageResultNo;
    std::string signingStamp_; // the downloader fetched before a crawl has none
};

} // namespace tools_test
