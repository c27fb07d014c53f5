// The service against a real Apache mod_dav server.

#include "ApacheDavServer.h"
#include "LocaleGuard.h"

#include "core/HttpClient.h"
#include "fileshare/webdav/WebDavService.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using rz::webdav::WebDavServerConfig;
using rz::webdav::WebDavService;
using rz::webdav::WebDavStorageItem;

namespace {

// 2024-02-29 13:14:15 UTC
constexpr std::int64_t KnownUnixTime = 1709212455;

// Writes size bytes of 'x', creating the folders above the file first. A unixTime of 0 leaves the
// times as the file system set them; another value becomes both the access and the modification
// time.
void MakeFile(const fs::path& path, std::size_t size, std::int64_t unixTime = 0) {
    fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes are written before
    // the time is set below; a later flush would move the modification time on again.
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    if (unixTime != 0) {
        timespec times[2] = {{unixTime, 0}, {unixTime, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
}

// A folder gets a trailing "/", which no file name can hold, so one comparison of the result
// checks names, order and kind together.
std::vector<std::string> Names(const std::vector<WebDavStorageItem>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.IsFolder ? item.Name + "/" : item.Name);
    return names;
}

// The result refers into items and lives no longer than that vector. A missing name throws, which
// gtest reports as a failure of the test.
const WebDavStorageItem& Find(const std::vector<WebDavStorageItem>& items, std::string_view name) {
    for (const auto& item : items)
        if (item.Name == name) return item;
    throw std::runtime_error("no item named " + std::string(name));
}

// One server is shared by the whole suite. The tests only list and download, so none changes what
// another sees.
class WebDavServiceLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            StartServer();
        } catch (const std::exception& ex) {
            // The reason is kept as text because no test is running yet; SetUp then shows it in
            // every test.
            startError = ex.what();
        }
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so Config and the tests may
        // use server without checking it for null.
        if (!server) FAIL() << startError;
    }

    // The names need care in a URL ("#", "%", spaces, non-ASCII) or in sorting (2 against 10). The
    // sizes differ, so a mixed-up file shows by its length, and top.mkv lies outside the share to
    // tell the server root from it.
    static void StartServer() {
        server = std::make_unique<rz::test::ApacheDavServer>([](const fs::path& root) {
            const fs::path share = root / "Media Share";
            MakeFile(share / "Films" / "a #1.mkv", 1000);
            MakeFile(share / "Films" / "100% done.mp4", 2048);
            MakeFile(share / "Films" / "电影 第2集.mkv", 3);
            MakeFile(share / "Films" / "Episode 10.mkv", 10);
            MakeFile(share / "Films" / "Episode 2.mkv", 2);
            MakeFile(share / "Films" / "Nested Dir" / "deep.mkv", 7);
            fs::create_directories(share / "Empty Folder");
            MakeFile(share / "readme.txt", 12, KnownUnixTime);
            MakeFile(root / "top.mkv", 5);
        });
    }

    // Needs a running server, since the port is read from it. The path is given unescaped, as in
    // "/Media Share".
    static WebDavServerConfig Config(std::string path, std::string password = rz::test::ApacheDavServer::Password) {
        WebDavServerConfig config;
        config.Host = "http://127.0.0.1";
        config.Port = server->Port();
        config.Path = std::move(path);
        config.UserName = rz::test::ApacheDavServer::UserName;
        config.Password = std::move(password);
        return config;
    }

    static std::unique_ptr<rz::test::ApacheDavServer> server;
    static std::string startError;
};

std::unique_ptr<rz::test::ApacheDavServer> WebDavServiceLiveTest::server;
std::string WebDavServiceLiveTest::startError;

TEST_F(WebDavServiceLiveTest, ListsTheBaseFolderWithoutItsOwnEntry) {
    WebDavService service;
    service.Initialize(Config("/Media Share"));
    for (std::string_view path : {"", "/"}) {
        SCOPED_TRACE(path);
        const auto items = service.GetItemsAsync(path);
        EXPECT_EQ(Names(items), (std::vector<std::string>{"Empty Folder/", "Films/", "readme.txt"}));

        const auto& films = Find(items, "Films");
        // Path is relative to the base and has no trailing "/", while FullPath of a folder ends
        // with one.
        EXPECT_EQ(films.Path, "Films");
        EXPECT_EQ(films.FullPath, server->Origin() + "/Media%20Share/Films/");
        EXPECT_FALSE(films.Size.has_value());

        const auto& readme = Find(items, "readme.txt");
        EXPECT_EQ(readme.Size, 12);
        EXPECT_EQ(readme.Extension, ".txt");
        EXPECT_EQ(readme.FullPath, server->Origin() + "/Media%20Share/readme.txt");
        ASSERT_TRUE(readme.LastModified.has_value());
        EXPECT_EQ(readme.LastModified->ToUnixSeconds(), KnownUnixTime);
    }
}

TEST_F(WebDavServiceLiveTest, ListsSubFoldersAndEveryUrlRoundTrips) {
    WebDavService service;
    service.Initialize(Config("/Media Share"));
    // The inner listing is a temporary that lives to the end of this statement, so the reference
    // Find returns is still valid during the outer call.
    const auto films = service.GetItemsAsync(Find(service.GetItemsAsync(""), "Films").Path);
    // Folders lead, then "2" sorts before "10" by value; a plain character comparison would put
    // "Episode 10.mkv" first.
    EXPECT_EQ(Names(films), (std::vector<std::string>{"Nested Dir/", "100% done.mp4", "a #1.mkv", "Episode 2.mkv",
                                                      "Episode 10.mkv", "电影 第2集.mkv"}));

    // Each FullPath fetches the very file: the names survive escaping both ways.
    auto http = rz::core::HttpClient::Create();
    for (const auto& item : films) {
        if (item.IsFolder) continue;
        SCOPED_TRACE(item.Name);
        auto request = rz::core::HttpRequest::Get(item.FullPath);
        request.AddHeader("Authorization", "Basic dXNlcjpwdw==");  // user:pw
        const auto response = http->Send(request);
        EXPECT_EQ(response.StatusCode, 200);
        // The length proves which file came back. Unescaped, "a #1.mkv" would be cut at "#", as
        // the rest counts as a fragment.
        EXPECT_EQ(static_cast<std::int64_t>(response.Body.size()), item.Size);
    }

    const auto nested = service.GetItemsAsync(Find(films, "Nested Dir").Path);
    ASSERT_EQ(Names(nested), (std::vector<std::string>{"deep.mkv"}));
    // Path starts at the configured base, not at the folder just listed, so it can be passed
    // straight back to GetItemsAsync.
    EXPECT_EQ(nested[0].Path, "Films/Nested%20Dir/deep.mkv");
    EXPECT_EQ(nested[0].Size, 7);

    // A folder path given with its trailing "/" lists the same entries.
    EXPECT_EQ(Names(service.GetItemsAsync(Find(films, "Nested Dir").Path + "/")), Names(nested));
}

TEST_F(WebDavServiceLiveTest, ListsTheServerRootWhenThereIsNoBasePath) {
    for (std::string path : {"", "/"}) {
        SCOPED_TRACE(path);
        WebDavService service;
        service.Initialize(Config(path));
        const auto items = service.GetItemsAsync("");
        EXPECT_EQ(Names(items), (std::vector<std::string>{"Media Share/", "top.mkv"}));
        EXPECT_EQ(Find(items, "Media Share").Path, "Media%20Share");
        // An existing folder without entries gives an empty list, not an error.
        EXPECT_EQ(Names(service.GetItemsAsync("Media%20Share/Empty%20Folder")), std::vector<std::string>{});
    }
}

TEST_F(WebDavServiceLiveTest, AWrongPasswordIsAnErrorNotAnEmptyFolder) {
    WebDavService service;
    // This password is distinctive, so finding it in the message below could not be a chance match
    // with ordinary words.
    service.Initialize(Config("/Media Share", "s3cr3t-Xq9"));
    try {
        service.GetItemsAsync("");
        FAIL() << "expected an error";
    } catch (const rz::core::HttpException& ex) {
        EXPECT_EQ(ex.StatusCode(), 401);
        EXPECT_NE(std::string(ex.what()).find("user name and password"), std::string::npos) << ex.what();
        EXPECT_EQ(std::string(ex.what()).find("s3cr3t-Xq9"), std::string::npos) << "the password must not appear";
    }

    auto anonymous = Config("/Media Share");
    anonymous.UserName.clear();
    // A second Initialize replaces the configuration of the same service; the empty user name must
    // end in 401 too, not in an empty list.
    service.Initialize(anonymous);
    try {
        service.GetItemsAsync("");
        FAIL() << "expected an error";
    } catch (const rz::core::HttpException& ex) {
        EXPECT_EQ(ex.StatusCode(), 401);
    }
}

TEST_F(WebDavServiceLiveTest, AMissingFolderIsNotFound) {
    WebDavService service;
    service.Initialize(Config("/Media Share"));
    try {
        service.GetItemsAsync("No%20Such%20Folder");
        FAIL() << "expected an error";
    } catch (const rz::core::HttpException& ex) {
        EXPECT_EQ(ex.StatusCode(), 404);
        EXPECT_NE(std::string(ex.what()).find("not found"), std::string::npos) << ex.what();
    }
}

TEST_F(WebDavServiceLiveTest, DatesAreReadTheSameUnderAnotherLocale) {
    rz::test::LocaleGuard locale;
    // The locale is switched before the listing is read. WebDAV dates use English names, here
    // "Thu, 29 Feb 2024", where a parser that follows de_DE would expect "Do" for the day.
    if (!locale.Use("de_DE")) GTEST_SKIP() << "cannot build the de_DE locale: " << locale.Error();
    WebDavService service;
    service.Initialize(Config("/Media Share"));
    const auto items = service.GetItemsAsync("");
    const auto& readme = Find(items, "readme.txt");
    ASSERT_TRUE(readme.LastModified.has_value());
    EXPECT_EQ(readme.LastModified->ToUnixSeconds(), KnownUnixTime);
    EXPECT_EQ(readme.Size, 12);
}

}  // namespace
