// Image download against the local test server: saved files, rewritten tags, the list, and
// every way an image can fail without touching anything outside the image folder.
#include "extract/image_download.h"

#include "platform/files.h"
#include "platform/http.h"
#include "tests/support/file_bytes.h"
#include "tests/support/local_server.h"
#include "tests/support/platform_seams.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

using extract::DownloadImages;

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

class ImageDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::WriteWholeFile(files_.File("wp-content/uploads/2020/05/photo.jpg"), Jpeg());
        testsupport::WriteWholeFile(files_.File("up/real-300x200.png"), "PNG bytes");
        testsupport::WriteWholeFile(files_.File("up/empty.gif"), "");
        testsupport::WriteWholeFile(files_.File("up/..%2Fevil.png"), "evil");
        testsupport::WriteWholeFile(files_.File("up/big.png"), std::string(100 * 1024, 'x'));
        server_ = std::make_unique<testsupport::LocalServer>(testsupport::FilesSite(files_.Path()));
        ASSERT_TRUE(server_->Running());
    }
    static std::string Jpeg() { return std::string("\xFF\xD8\xFF\xE0 a small picture \0 with a NUL", 34); }

    std::string Download(const std::string& html, bool keepTags = false)
    {
        return DownloadImages(html, Folder(), "./imagenes/", "", keepTags);
    }
    std::string Folder() const { return site_.File("imagenes/"); }
    std::string Url(const std::string& path) const { return server_->Url(path); }

    testsupport::TempDir files_; // what the server serves
    testsupport::TempDir site_;  // the site folder; imagenes/ is made by the download
    std::unique_ptr<testsupport::LocalServer> server_;
};

TEST_F(ImageDownloadTest, WorkedExampleSavesTheImageAndRewritesTheTag)
{
    const std::string address = Url("/wp-content/uploads/2020/05/photo.jpg");
    const std::string html = "<p><img src=\"" + address + "\" alt=\"Photo\" height=\"400\"></p>";
    EXPECT_EQ(Download(html), "./imagenes/photo.jpg\n[FINIMAGENES]<p><img src=\"./imagenes/photo.jpg\"></p>");
    EXPECT_EQ(testsupport::ReadWholeFile(Folder() + "photo.jpg"), Jpeg());
    EXPECT_EQ(NamesIn(Folder()), std::set<std::string>{"photo.jpg"});

    // Keep tags: the list only.
    EXPECT_EQ(Download(html, true), "./imagenes/photo.jpg\n[FINIMAGENES]" + html);
}

TEST_F(ImageDownloadTest, FailedImagesLeaveTheTagAndSaveNothing)
{
    const std::string rows[] = {
        Url("/up/missing.jpg"), // 404
        Url("/up/empty.gif"),   // 200 with no body
        "/up/real-300x200.png", // below an empty site root: no request can be made
        "http://127.0.0.1:1/nothing-listens.png",
    };
    for (const std::string& address : rows) {
        const std::string html = "<p><img src=\"" + address + "\" alt=\"x\"></p>";
        EXPECT_EQ(Download(html), "[NOIMAGENES][FINIMAGENES]" + html) << address;
    }
    EXPECT_TRUE(NamesIn(Folder()).empty());
    EXPECT_EQ(Download("<p>no images</p>"), "[NOIMAGENES][FINIMAGENES]<p>no images</p>");
}

// The HTTP client would guess "http://" for an address without a scheme and send it to
// whatever host that makes. Only http:// and https:// addresses go out.
TEST_F(ImageDownloadTest, AddressesWithoutAWebSchemeAreNeverRequested)
{
    const std::string port = std::to_string(server_->Port());
    // A file of the same name saved earlier does not make such an address a saved image.
    testsupport::WriteWholeFile(Folder() + "real-300x200.png", "saved earlier");
    const std::string rows[] = {
        "127.0.0.1:" + port + "/up/real-300x200.png",       "localhost:" + port + "/up/real-300x200.png",
        "//127.0.0.1:" + port + "/up/real-300x200.png",     "up/real-300x200.png",
        "ftp://127.0.0.1:" + port + "/up/real-300x200.png",
    };
    for (const std::string& address : rows) {
        const std::string html = "<p><img src=\"" + address + "\"></p>";
        EXPECT_EQ(Download(html), "[NOIMAGENES][FINIMAGENES]" + html) << address;
    }
    EXPECT_TRUE(server_->Requests().empty());
    EXPECT_EQ(NamesIn(Folder()), std::set<std::string>{"real-300x200.png"});

    // The scheme in any letter case.
    const std::string upper = "<img src=\"HTTP://127.0.0.1:" + port + "/wp-content/uploads/2020/05/photo.jpg\">";
    EXPECT_EQ(Download(upper), "./imagenes/photo.jpg\n[FINIMAGENES]<img src=\"./imagenes/photo.jpg\">");
}

// An image body goes to its file while it arrives, instead of waiting whole in memory; one
// over the size limit leaves nothing behind.
TEST_F(ImageDownloadTest, BodyIsWrittenAsItArrivesAndAnEndlessOneFails)
{
    platform::SetHttpLimitsForTesting(60, 4 * 1024 * 1024);
    const std::string html = "<img src=\"" + Url("/raw/endless/10?endless.jpg") + "\">";
    std::atomic<bool> done{false};
    std::string result;
    std::thread worker([&] {
        result = Download(html);
        done = true;
    });
    std::uintmax_t largest = 0; // the largest file seen in the image folder meanwhile
    while (!done) {
        std::error_code noFolder;
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), noFolder)) {
            std::error_code gone;
            const std::uintmax_t size = entry.file_size(gone);
            if (!gone)
                largest = std::max(largest, size);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    platform::SetHttpLimitsForTesting(0, 0);
    EXPECT_GE(largest, 1024u * 1024u);
    EXPECT_LE(largest, 4u * 1024u * 1024u);
    EXPECT_EQ(result, "[NOIMAGENES][FINIMAGENES]" + html);
    EXPECT_TRUE(NamesIn(Folder()).empty());
    EXPECT_EQ(server_->CountRequests("/raw/endless/10?endless.jpg"), 1u);
}

TEST_F(ImageDownloadTest, QueryIsCutAndInlineSourcesAreSkipped)
{
    const std::string html = "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\" data-src=\"" +
                             Url("/up/real-300x200.png?ver=2") + "\">";
    EXPECT_EQ(Download(html), "./imagenes/real-300x200.png\n[FINIMAGENES]<img src=\"./imagenes/real-300x200.png\">");
    EXPECT_EQ(server_->CountRequests("/up/real-300x200.png"), 1u);
    EXPECT_EQ(testsupport::ReadWholeFile(Folder() + "real-300x200.png"), "PNG bytes");

    // A tag whose only source is inline stays, and makes no request.
    server_->ClearRequests();
    const std::string inline_only = "<img src=\"DATA:image/png;base64,iVBORw0KGgo=\" alt=\"inline\">";
    EXPECT_EQ(Download(inline_only), "[NOIMAGENES][FINIMAGENES]" + inline_only);
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(ImageDownloadTest, AnImageSavedOnceIsNotFetchedAgain)
{
    const std::string address = Url("/up/real-300x200.png");
    const std::string first = "<img src=\"" + address + "\" class=\"a\">";
    const std::string second = "<img src=\"" + address + "\" class=\"b\">";
    // Two tags of one document and the same image in a second document: one request.
    EXPECT_EQ(Download(first + second + first),
              "./imagenes/real-300x200.png\n./imagenes/real-300x200.png\n./imagenes/real-300x200.png\n"
              "[FINIMAGENES]<img src=\"./imagenes/real-300x200.png\"><img src=\"./imagenes/real-300x200.png\">"
              "<img src=\"./imagenes/real-300x200.png\">");
    EXPECT_EQ(Download(second), "./imagenes/real-300x200.png\n[FINIMAGENES]<img src=\"./imagenes/real-300x200.png\">");
    EXPECT_EQ(server_->CountRequests("/up/real-300x200.png"), 1u);
}

TEST_F(ImageDownloadTest, LaterSourceIsTriedWhenTheFirstFails)
{
    const std::string html = "<img src=\"" + Url("/up/missing.png") + "\" data-layzr=\"" +
                             Url("/wp-content/uploads/2020/05/photo.jpg") + "\">";
    EXPECT_EQ(Download(html), "./imagenes/photo.jpg\n[FINIMAGENES]<img src=\"./imagenes/photo.jpg\">");
}

TEST_F(ImageDownloadTest, TwoWorkersRacingForOneFileBothSucceedWithOneWholeFile)
{
    const std::string html = "<img src=\"" + Url("/wp-content/uploads/2020/05/photo.jpg") + "\">";
    std::string results[4];
    std::vector<std::thread> workers;
    for (std::string& result : results)
        workers.emplace_back([&] { result = Download(html); });
    for (std::thread& worker : workers)
        worker.join();
    for (const std::string& result : results)
        EXPECT_EQ(result, "./imagenes/photo.jpg\n[FINIMAGENES]<img src=\"./imagenes/photo.jpg\">");
    EXPECT_EQ(NamesIn(Folder()), std::set<std::string>{"photo.jpg"}); // no temporary file left
    EXPECT_EQ(testsupport::ReadWholeFile(Folder() + "photo.jpg"), Jpeg());
}

TEST_F(ImageDownloadTest, HostileNamesAreNeverWrittenOutsideTheImageFolder)
{
    // The name is the address's last part as written: "..%2Fevil.png" is a plain name.
    const std::string encoded = "<img src=\"" + Url("/up/..%2Fevil.png") + "\">";
    EXPECT_EQ(Download(encoded), "./imagenes/..%2Fevil.png\n[FINIMAGENES]<img src=\"./imagenes/..%2Fevil.png\">");
    EXPECT_EQ(testsupport::ReadWholeFile(Folder() + "..%2Fevil.png"), "evil");

    // A NUL would cut the name short; a name longer than the file system allows.
    const std::string nul = "<img src=\"" + Url("/up/real") + std::string(1, '\0') + "-300x200.png\">";
    const std::string longName = "<img src=\"" + Url("/up/" + std::string(300, 'a') + ".png") + "\">";
    for (const std::string& html : {nul, longName})
        EXPECT_EQ(Download(html), "[NOIMAGENES][FINIMAGENES]" + html);
    EXPECT_EQ(NamesIn(Folder()), std::set<std::string>{"..%2Fevil.png"});
    EXPECT_EQ(NamesIn(site_.Path()), std::set<std::string>{"imagenes"});
}

TEST_F(ImageDownloadTest, OversizeBodyIsAFailedDownload)
{
    platform::SetHttpLimitsForTesting(60, 64 * 1024);
    const std::string html = "<img src=\"" + Url("/up/big.png") + "\">";
    const std::string result = Download(html);
    platform::SetHttpLimitsForTesting(0, 0);
    EXPECT_EQ(result, "[NOIMAGENES][FINIMAGENES]" + html);
    EXPECT_TRUE(NamesIn(Folder()).empty());
}

TEST_F(ImageDownloadTest, StalledServerIsAFailedDownload)
{
    platform::SetHttpLimitsForTesting(1, 0);
    const std::string html = "<img src=\"" + Url("/raw/stall/5?a.png") + "\">";
    const std::string result = Download(html);
    platform::SetHttpLimitsForTesting(0, 0);
    EXPECT_EQ(result, "[NOIMAGENES][FINIMAGENES]" + html);
    EXPECT_TRUE(NamesIn(Folder()).empty());
}

// The body is on disk while it arrives: a server that stops halfway, or a disk that fills up,
// leaves no part of it behind.
TEST_F(ImageDownloadTest, AnImageCutOffHalfwayLeavesNoFile)
{
    // 200,000 of the 201,000 bytes announced, then the connection closes.
    const std::string dropped = "<img src=\"" + Url("/raw/drop/200000?a.png") + "\">";
    EXPECT_EQ(Download(dropped), "[NOIMAGENES][FINIMAGENES]" + dropped);
    EXPECT_EQ(server_->CountRequests("/raw/drop/200000?a.png"), 1u);
    EXPECT_TRUE(NamesIn(Folder()).empty());

    // Every write beyond the first 64 KiB of a file fails, as on a full disk.
    const std::string full = "<img src=\"" + Url("/raw/bytes/300000?c.png") + "\">";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string result = Download(full);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, "[NOIMAGENES][FINIMAGENES]" + full);
    EXPECT_TRUE(NamesIn(Folder()).empty());
    EXPECT_EQ(server_->CountRequests("/raw/bytes/300000?c.png"), 1u);
}

TEST_F(ImageDownloadTest, AddressBelowTheSiteRootAndFolderMadeOnDemand)
{
    const std::string html = "<IMG\r\nSRC = 'https://x.invalid/?a=1' src='/up/real-300x200.png'/>";
    const std::string nested = site_.File("deeper/still/imagenes");
    EXPECT_EQ(DownloadImages(html, nested, "./imagenes", server_->BaseUrl(), false),
              "./imagenes/real-300x200.png\n[FINIMAGENES]<img src=\"./imagenes/real-300x200.png\">");
    EXPECT_EQ(testsupport::ReadWholeFile(nested + "/real-300x200.png"), "PNG bytes");
}

TEST(ImageAddress, PercentEncodingKeepsOnlyTheListedCharacters)
{
    const std::pair<std::string, std::string> rows[] = {
        {"https://h.example/a/photo.jpg", "https://h.example/a/photo.jpg"},
        {"http://h/a b.jpg", "http://h/a%20b.jpg"},
        {"http://h/100%.png", "http://h/100%25.png"},
        {"http://h/caf\xC3\xA9.png", "http://h/caf%C3%A9.png"},
        {"http://h/[x]+{y}|^`\\\"<>.gif", "http://h/%5Bx%5D%2B%7By%7D%7C%5E%60%5C%22%3C%3E.gif"},
        {"http://u@h:8/!#$&'()*,-.:;=?_~.png", "http://u@h:8/!#$&'()*,-.:;=?_~.png"},
        // The brackets of an IPv6 host stay, those of the path do not.
        {"http://[::1]:8/[x].png", "http://[::1]:8/%5Bx%5D.png"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const auto& [address, encoded] : rows)
        EXPECT_EQ(extract::PercentEncodeImageAddress(address), encoded) << address;
}

TEST(ImageAddress, OnlyPlainNamesNameAFile)
{
    const std::pair<std::string, bool> rows[] = {
        {"photo.jpg", true},
        {"..png", true},
        {"a%2Fb.png", true},
        {"back\\slash:colon.gif", true},
        {std::string(255, 'n'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b.png", false},
        {std::string("a\0b.png", 7), false},
        {std::string(256, 'n'), false},
    };
    for (const auto& [name, plain] : rows)
        EXPECT_EQ(extract::IsPlainFileName(name), plain) << name;
}

} // namespace
