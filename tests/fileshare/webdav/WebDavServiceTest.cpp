// URL building and the conversion of PROPFIND resources into storage items, without a server.

#include "FakeHttpServer.h"

#include "core/Text.h"
#include "fileshare/webdav/ListingBounds.h"
#include "fileshare/webdav/WebDavService.h"
#include "fileshare/webdav/WebDavUrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace rz::webdav;

namespace {

// A port of nullopt leaves the choice to the scheme: 80 for http, 443 for https.
WebDavServerConfig Config(std::string host, std::optional<int> port, std::string path) {
    WebDavServerConfig config;
    config.Host = std::move(host);
    config.Port = port;
    config.Path = std::move(path);
    return config;
}

TEST(WebDavServerConfig, RootAndServerUrls) {
    struct Case {
        WebDavServerConfig Config;
        std::string Root;
        std::string Server;
    };
    // RootUrl takes only scheme and host from Host: in the second case the port 9999, the path and
    // the query are dropped, and the missing Port becomes 443. User info is dropped as well. In
    // Path, "\" turns into "/", an existing escape such as "%20" stays, and a "%" that starts no
    // escape becomes "%25". ServerUrl is the same address with "/" as its path. An empty Host
    // gives two empty strings.
    const std::vector<Case> cases = {
        {Config("http://nas.local", 5005, "/dav"), "http://nas.local:5005/dav", "http://nas.local:5005/"},
        {Config("HTTPS://NAS.local:9999/ignored?q=1", std::nullopt, ""), "https://nas.local:443/", "https://nas.local:443/"},
        {Config("http://nas.local", std::nullopt, "/dav/"), "http://nas.local:80/dav/", "http://nas.local:80/"},
        {Config("http://nas.local", 80, "/"), "http://nas.local:80/", "http://nas.local:80/"},
        {Config("http://[::1]", 8080, "\\my share\\a#b?c"), "http://[::1]:8080/my%20share/a%23b%3Fc", "http://[::1]:8080/"},
        {Config("http://h", 1, "/already%20escaped/100%"), "http://h:1/already%20escaped/100%25", "http://h:1/"},
        {Config("http://h", 1, "/电影"), "http://h:1/%E7%94%B5%E5%BD%B1", "http://h:1/"},
        {Config("http://user:pw@h", 1, "/x"), "http://h:1/x", "http://h:1/"},
        {Config("", 1, "/x"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Config.Host + " " + c.Config.Path);
        EXPECT_EQ(c.Config.RootUrl(), c.Root);
        EXPECT_EQ(c.Config.ServerUrl(), c.Server);
    }
    // A Host that is filled in but lacks a scheme or a host name throws, unlike the empty one
    // above.
    EXPECT_THROW(Config("nas.local", 80, "/").RootUrl(), std::invalid_argument);
    EXPECT_THROW(Config("http://", 80, "/").ServerUrl(), std::invalid_argument);
    try {
        // Nothing follows the "@", so the host is missing and this must throw. Host still holds
        // the password, which the message must not repeat.
        Config("http://user:Pa55word@", 80, "/").RootUrl();
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& ex) {
        EXPECT_EQ(std::string(ex.what()).find("Pa55word"), std::string::npos) << ex.what();
    }
}

TEST(WebDavService, GetWebDavServer) {
    const auto dav = Config("http://h", 5005, "/dav/");
    // Leading slashes are dropped, and a trailing one is kept but not added: "Films" and "Films/"
    // give different URLs. Existing escapes stay while a raw space or "#" is escaped, so both
    // "Sub%20Dir" and "a #1.mkv" are accepted.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "http://h:5005/dav/"},
        {"/", "http://h:5005/dav/"},
        {"dav", "http://h:5005/dav/"},  // the base path itself names the base folder
        {"/dav/", "http://h:5005/dav/"},
        {"Films", "http://h:5005/dav/Films"},
        {"Films/", "http://h:5005/dav/Films/"},
        {"//Films/Sub%20Dir/", "http://h:5005/dav/Films/Sub%20Dir/"},
        {"Films/a #1.mkv", "http://h:5005/dav/Films/a%20%231.mkv"},
    };
    for (const auto& [path, url] : cases) EXPECT_EQ(WebDavService::GetWebDavServer(dav, path), url) << path;
    EXPECT_EQ(WebDavService::GetWebDavServer(Config("http://h", 1, ""), "/"), "http://h:1/");
    // An empty host throws here, although RootUrl answers it with an empty string.
    EXPECT_THROW(WebDavService::GetWebDavServer(Config("", 1, "/"), "/"), std::invalid_argument);
    EXPECT_THROW(WebDavService::GetWebDavServer(Config("relative/host", 1, "/"), "/"), std::invalid_argument);
}

// Builds a resource as a reply would describe it, with the display name taken from the last
// segment of uri. A folder's uri must end in "/", because that last character is cut off.
WebDavResource Resource(std::string uri, bool folder, std::optional<std::int64_t> size = std::nullopt) {
    WebDavResource r;
    r.Uri = std::move(uri);
    r.IsCollection = folder;
    r.ContentLength = size;
    // The search for the slash starts before a folder's closing "/". For "/dav/Films/" (11
    // characters) it starts at 9 and finds 4, and the 5 characters from 5 on are "Films". For "/"
    // both subtractions wrap to a huge value, which find_last_of and substr take as the whole
    // string, so the name is empty.
    const auto slash = r.Uri->find_last_of('/', r.Uri->size() - (folder ? 2 : 1));
    r.DisplayName = PercentDecode(std::string_view(*r.Uri).substr(slash + 1, r.Uri->size() - slash - 1 - (folder ? 1 : 0)));
    return r;
}

// "/dav/7/" as a path below "/dav": "7".
std::string RelativeOf(const std::string& uri) {
    // Skips the 5 characters of "/dav/"; the uri must be at least that long, or substr throws.
    std::string path = uri.substr(5);
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

std::vector<std::string> Paths(const std::vector<WebDavStorageItem>& items) {
    std::vector<std::string> paths;
    for (const auto& item : items) paths.push_back(item.Path);
    return paths;
}

TEST(WebDavService, ConvertsResourcesRelativeToTheBasePath) {
    const auto config = Config("http://h", 80, "/dav");
    auto epoch = Resource("/dav/Old.mkv", false);
    // An entry with this earliest date is left out of the listing: Old.mkv is missing from the
    // paths expected below.
    epoch.LastModifiedDate = rz::json::DateTimeOffset{};  // 0001-01-01 00:00:00 UTC
    const std::vector<WebDavResource> resources = {
        Resource("/dav/", true),
        Resource("/dav/b.mkv", false, 5),
        Resource("/dav/Films/", true),
        Resource("/DAV/Films/dav/a.mkv", false),
        Resource("http://h:80/dav/My%20Show/", true),
        epoch,
        Resource("/dav/A.MKV", false),
    };
    // The base path is matched ignoring case and removed once, at the front:
    // "/DAV/Films/dav/a.mkv" becomes "Films/dav/a.mkv". A full URL in the reply is reduced in the
    // same way.
    const auto items = WebDavService::ConvertToStorageItems(config, resources, "/");
    // Folders first; names compare ignoring case, equal names keep the reply order.
    EXPECT_EQ(Paths(items), (std::vector<std::string>{"Films", "My%20Show", "Films/dav/a.mkv", "A.MKV", "b.mkv"}));
    EXPECT_EQ(items[0].FullPath, "http://h:80/dav/Films/");
    EXPECT_TRUE(items[0].IsFolder);
    EXPECT_EQ(items[1].FullPath, "http://h:80/dav/My%20Show/");
    EXPECT_EQ(items[1].Name, "My Show");
    // The URL is built from the configured base, so the "/DAV" of the reply comes out as "/dav".
    EXPECT_EQ(items[2].FullPath, "http://h:80/dav/Films/dav/a.mkv");
    // Extensions are lower-cased: this entry is A.MKV. It follows a.mkv because the two names tie
    // and a.mkv came first in the reply.
    EXPECT_EQ(items[3].Extension, ".mkv");
    EXPECT_EQ(items[4].Size, 5);
}

TEST(WebDavService, LeavesOutTheListedFolderHowEverItIsWritten) {
    const auto config = Config("http://h", 80, "/Media Share");
    const std::vector<WebDavResource> resources = {
        Resource("/Media%20Share/Films/Sub%20Dir/", true),
        Resource("/Media%20Share/Films/Sub%20Dir/%E7%94%B5%20%23%2525.mkv", false),
    };
    // The same folder written escaped, with a trailing slash, and with a leading slash and a raw
    // space. Each form has to match the reply's own entry for the folder, or the folder would
    // appear inside itself.
    for (std::string path : {"Films/Sub%20Dir", "Films/Sub%20Dir/", "/Films/Sub Dir/"}) {
        SCOPED_TRACE(path);
        const auto items = WebDavService::ConvertToStorageItems(config, resources, path);
        ASSERT_EQ(items.size(), 1u);
        // The name is decoded exactly once: "%2525" becomes "%25" and must not go on to become
        // "%".
        EXPECT_EQ(items[0].Name, "电 #%25.mkv");
        EXPECT_EQ(items[0].Path, "Films/Sub%20Dir/%E7%94%B5%20%23%2525.mkv");
        EXPECT_EQ(items[0].FullPath, "http://h:80/Media%20Share/Films/Sub%20Dir/%E7%94%B5%20%23%2525.mkv");
    }
}

TEST(WebDavService, ServerRootAndHrefsOutsideTheBasePath) {
    const std::vector<WebDavResource> resources = {Resource("/", true), Resource("/a/", true), Resource("/x.mkv", false)};
    // With no base path or just "/", paths are relative to the server root, and the "/" entry is
    // the listed folder itself.
    for (std::string base : {"", "/"}) {
        EXPECT_EQ(Paths(WebDavService::ConvertToStorageItems(Config("http://h", 80, base), resources, "")),
                  (std::vector<std::string>{"a", "x.mkv"}));
    }
    // A base path that only prefixes a segment ("/dav" against "/davx") is not removed.
    EXPECT_EQ(Paths(WebDavService::ConvertToStorageItems(Config("http://h", 80, "/dav"), {Resource("/davx/a.mkv", false)}, "")),
              std::vector<std::string>{"davx/a.mkv"});
}

// The expected order comes from NaturalCompare itself, so this checks that the service agrees with
// that function for all these names; it does not spell out the order.
TEST(WebDavService, SortsFoldersFirstInTheNaturalOrderOfTheirNames) {
    // Names that meet every rule of the natural order: numbers of any length and leading zeros,
    // digits against other characters, case, characters beyond ASCII, bytes that are no UTF-8,
    // prefixes and ties (which keep the reply's order).
    const std::vector<std::string> names = {
        "Episode 10", "episode 2", "Episode 02", "Episode 002", "Episode 1", "Episode", "Episode ", "a", "A", "ab",
        "a1", "a01", "a 1", "a0", "a00", "a000b", "a0b", "É", "é", "e", "f", "z", "Z", "10", "9", "09", "_x", "~",
        "x\xFFy", "x\xC3", "x\xE9y", "xé", "电影 第2集", "电影 第10集", "Ω", "ω", "1" + std::string(30, '0'),
        std::string(31, '9'), "a\x7F", "a\x01", "v1.10.2", "v1.9.12", "v1.9.2"};
    std::vector<WebDavResource> resources;
    // 7 shares no factor with the 43 names, so stepping by 7 visits each name exactly twice in a
    // mixed order. The second copy comes 43 entries later, and some pairs are of the same kind,
    // which gives real ties.
    for (std::size_t i = 0; i < names.size() * 2; ++i) {
        const std::string& name = names[(i * 7) % names.size()];
        WebDavResource r;
        r.IsCollection = i % 3 == 0;
        // The running number makes each uri unique. Equal names can then be told apart by Path,
        // which shows whether ties kept the reply's order.
        r.Uri = "/dav/" + std::to_string(i) + (r.IsCollection ? "/" : "");
        r.DisplayName = name;
        resources.push_back(std::move(r));
    }
    const auto items = WebDavService::ConvertToStorageItems(Config("http://h", 80, "/dav"), resources, "");

    // Pointers into resources, which must not grow from here on, since that could move its
    // elements.
    std::vector<const WebDavResource*> expected;
    for (const auto& r : resources) expected.push_back(&r);
    // The sort has to be stable: entries of the same kind with equal names stay in reply order, as
    // the service promises.
    std::stable_sort(expected.begin(), expected.end(), [](const WebDavResource* a, const WebDavResource* b) {
        if (a->IsCollection != b->IsCollection) return a->IsCollection;
        return rz::core::NaturalCompare(a->DisplayName, b->DisplayName) < 0;
    });
    // Fatal on a mismatch, because the loop below indexes expected by positions in items.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].Path, RelativeOf(*expected[i]->Uri)) << i << ": " << items[i].Name;
}

TEST(WebDavService, UseBeforeInitializeAndAfterDisposeIsRefused) {
    WebDavService service;
    EXPECT_THROW(service.GetItemsAsync(""), std::logic_error);
    service.Initialize(Config("http://127.0.0.1", 9, "/"));
    service.Dispose();
    // Disposing twice is allowed; the second call must not throw. Afterwards the service refuses
    // work just as it did before Initialize.
    service.Dispose();
    EXPECT_THROW(service.GetItemsAsync(""), std::logic_error);
}

TEST(WebDavService, AListingKeepsTheConfigurationItStartedWith) {
    // These are declared before the server, whose handler refers to them, so they are destroyed
    // after it.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, release = false;
    rz::test::FakeHttpServer server([&](const rz::test::FakeRequest&) {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // Holds the reply back until the main thread has changed the configuration. The wait lets
        // go of the mutex, so release can be set meanwhile, and its time limit keeps a failed run
        // from hanging.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        rz::test::FakeResponse r;
        r.Status = 207;
        r.Body = R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a/</D:href></D:response>)"
                 R"(<D:response><D:href>/a/x.mkv</D:href></D:response></D:multistatus>)";
        return r;
    });
    WebDavService service;
    service.Initialize(Config("http://127.0.0.1", server.Port(), "/a"));
    std::vector<WebDavStorageItem> items;
    // The listing thread alone writes items, and the main thread reads it only after join, so it
    // needs no lock.
    std::thread listing([&] { items = service.GetItemsAsync(""); });
    {
        std::unique_lock lock(mutex);
        // Not an ASSERT: returning here would destroy a thread that has not been joined, which
        // ends the whole program.
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    // The handler has been entered, so the listing is now in the middle of its request.
    // Initializing any earlier could let it start with "/b", and the test would prove nothing.
    service.Initialize(Config("http://127.0.0.1", server.Port(), "/b"));
    {
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    listing.join();
    ASSERT_EQ(items.size(), 1u);
    // The running listing still resolves against "/a", while the next line shows that new calls
    // already use "/b".
    EXPECT_EQ(items[0].FullPath, server.Origin() + "/a/x.mkv");
    EXPECT_EQ(service.GetWebDavServer(""), server.Origin() + "/b/");
}

TEST(WebDavService, ListingsKeepToTheServiceLimits) {
    // A listing of 3,000 entries, about 300 KB.
    std::string body = R"(<D:multistatus xmlns:D="DAV:">)";
    // The reply has no entry for the folder itself, so the full count of 3000 has to come back
    // below.
    for (int i = 0; i < 3000; ++i) body += "<D:response><D:href>/a/file-" + std::to_string(i) + ".mkv</D:href></D:response>";
    body += "</D:multistatus>";
    rz::test::FakeHttpServer server([&](const rz::test::FakeRequest&) {
        rz::test::FakeResponse r;
        r.Status = 207;
        r.Body = body;
        return r;
    });
    rz::core::HttpApiLimits limits;
    // One byte too few must fail, and the exact size further down must pass, so the limit is
    // inclusive.
    limits.MaxBodySize = body.size() - 1;
    WebDavService small(limits);
    small.Initialize(Config("http://127.0.0.1", server.Port(), "/a"));
    try {
        small.GetItemsAsync("");
        // Non-fatal, so the second half with the sufficient limit runs either way.
        ADD_FAILURE() << "the oversized listing was read";
    } catch (const rz::core::HttpException& e) {
        EXPECT_TRUE(e.IsTooLarge()) << e.what();
    }
    limits.MaxBodySize = body.size();
    WebDavService enough(limits);
    enough.Initialize(Config("http://127.0.0.1", server.Port(), "/a"));
    EXPECT_EQ(enough.GetItemsAsync("").size(), 3000u);
}

TEST(WebDavService, HrefsThatLeaveTheShareOrTheServerAreLeftOut) {
    struct Case {
        const char* Href;
        const char* Path;  // as listed; empty: left out
    };
    // An href is left out when it has a "." or ".." segment, plain or escaped, an escaped "/", a
    // backslash in either form, an escaped NUL, or another scheme, host or port.
    // "/dav/a%ff%2F.mkv" is refused although a byte that is not UTF-8 stands before the escaped
    // slash. "...mkv" is an ordinary name, and raw characters in an accepted href stay as they are
    // in Path.
    const Case cases[] = {
        {"/dav/Films/", "Films"},
        {"/dav/My%20Show/%E7%94%B5%E5%BD%B1%201.mkv", "My%20Show/%E7%94%B5%E5%BD%B1%201.mkv"},
        {"/dav/电影 2.mkv", "电影 2.mkv"},
        {"/dav/a-b_c.d~e.mkv", "a-b_c.d~e.mkv"},
        {"/dav/...mkv", "...mkv"},
        {"{origin}/dav/same-origin.mkv", "same-origin.mkv"},
        {"/dav/../secret/x.mkv", ""},
        {"/dav/a/../../b.mkv", ""},
        {"/dav/./x.mkv", ""},
        {"/dav/%2e%2E/x.mkv", ""},
        {"/dav/%2E/x.mkv", ""},
        {"/dav/a%2F..%2F..%2Fb.mkv", ""},
        {"/dav/a%5Cb.mkv", ""},
        {"/dav/a\\b.mkv", ""},
        {"/dav/a%00.mkv", ""},
        {"/dav/a%ff%2F.mkv", ""},
        {"http://elsewhere.example/dav/x.mkv", ""},
        {"{origin-other-port}/dav/x.mkv", ""},
        {"https://127.0.0.1/dav/x.mkv", ""},
    };
    // Only the start of the reply: the entries need the server's port, which is known once the
    // server exists. The handler therefore reads body under the mutex, and the text is completed
    // before the first request.
    std::string body = R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/dav/</D:href></D:response>)";
    int port = 0;
    std::mutex mutex;
    rz::test::FakeHttpServer server([&](const rz::test::FakeRequest&) {
        std::lock_guard lock(mutex);
        rz::test::FakeResponse r;
        r.Status = 207;
        r.Body = body;
        return r;
    });
    port = server.Port();
    // Replaces a leading placeholder with a real origin; rfind(name, 0) == 0 means "starts with".
    // The closing brace keeps "{origin}" from matching "{origin-other-port}". Other hrefs pass
    // through unchanged.
    auto withOrigin = [&](std::string href) {
        for (auto [name, origin] :
             {std::pair{std::string("{origin}"), server.Origin()},
              std::pair{std::string("{origin-other-port}"), "http://127.0.0.1:" + std::to_string(port + 1)}})
            if (href.rfind(name, 0) == 0) href = origin + href.substr(name.size());
        return href;
    };
    {
        std::lock_guard lock(mutex);
        for (const auto& c : cases) {
            // A trailing "/" marks a case as a folder, which then gets a collection type in the
            // reply. The others carry no properties at all and still have to be listed.
            const bool folder = std::string_view(c.Href).ends_with('/');
            body += "<D:response><D:href>" + withOrigin(c.Href) + "</D:href>" +
                    (folder ? "<D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop>"
                              "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
                            : "") +
                    "</D:response>";
        }
        body += "</D:multistatus>";
    }
    WebDavService service;
    service.Initialize(Config("http://127.0.0.1", port, "/dav"));
    std::vector<std::string> listed;
    for (const auto& item : service.GetItemsAsync("")) {
        listed.push_back(item.Path);
        // Whatever the href looked like, the URL handed out has to stay below the base folder on
        // this server.
        EXPECT_EQ(item.FullPath.rfind(server.Origin() + "/dav/", 0), 0u) << item.FullPath;
    }
    std::vector<std::string> expected;
    for (const auto& c : cases)
        if (*c.Path) expected.push_back(c.Path);
    // Both lists are put in plain byte order, since this test is about which entries appear and
    // not about their sequence.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

// A folder whose listing never ends (each entry a few dozen bytes, far inside the byte bound) stops
// at the entry bound, whether it comes in one piece or streams, instead of filling the memory.
TEST(WebDavService, AListingThatNeverEndsStopsAtItsEntryBound) {
    struct Case {
        const char* Name;
        bool Streams;
    };
    for (const Case& c : {Case{"one reply", false}, Case{"streaming", true}}) {
        SCOPED_TRACE(c.Name);
        // The counter lives in the lambda and runs on from call to call, so no file name is
        // repeated. The streamed entries continue after those used up by whole.
        auto entries = [next = 0](int count) mutable {
            std::string text;
            for (int i = 0; i < count; ++i)
                text += "<D:response><D:href>/a/" + std::to_string(next++) + ".mkv</D:href></D:response>";
            return text;
        };
        const std::string head = R"(<D:multistatus xmlns:D="DAV:">)";
        // One entry more than allowed, the smallest listing that must be refused.
        const std::string whole = head + entries(ListingBounds::MaxEntries + 1) + "</D:multistatus>";
        std::atomic<std::size_t> sent{0};
        rz::test::FakeHttpServer server([&](const rz::test::FakeRequest&) {
            rz::test::FakeResponse r;
            r.Status = 207;
            if (!c.Streams) {
                r.Body = whole;
                return r;
            }
            r.Body = head;
            // Supplies the next piece of the body each time it is called; an empty string ends it.
            // With about 55 bytes an entry, the 30 MiB cut-off comes after some 570,000 entries.
            r.More = [&] {
                // Ends only far past the entry bound, should the listing not stop.
                if (sent > (30u << 20)) return std::string();
                auto more = entries(1000);
                sent += more.size();
                return more;
            };
            return r;
        });
        rz::core::HttpApiLimits limits;
        // 1 GiB is far above what either reply can send, so the entry bound is the one that stops
        // the listing, not the byte limit.
        limits.MaxBodySize = std::size_t{1} << 30;
        WebDavService service(limits);
        service.Initialize(Config("http://127.0.0.1", server.Port(), "/a"));
        const auto start = std::chrono::steady_clock::now();
        try {
            service.GetItemsAsync("");
            ADD_FAILURE() << "the endless listing was read whole";
        } catch (const ListingLimitExceeded& e) {
            // The exception carries the bound itself, not the number of entries that were seen.
            EXPECT_EQ(e.Value, ListingBounds::MaxEntries);
            EXPECT_NE(std::string(e.what()).find("100000"), std::string::npos) << e.what();
        }
        // The listing has to give up when it reaches the bound, not after taking in everything the
        // server is ready to send.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    // Up to the bound, the folder is listed.
    std::string body = R"(<D:multistatus xmlns:D="DAV:">)";
    // Exactly the bound is still accepted, so together with the case of one more above this fixes
    // it as inclusive.
    for (std::size_t i = 0; i < ListingBounds::MaxEntries; ++i)
        body += "<D:response><D:href>/a/" + std::to_string(i) + ".mkv</D:href></D:response>";
    body += "</D:multistatus>";
    rz::test::FakeHttpServer server([&](const rz::test::FakeRequest&) {
        rz::test::FakeResponse r;
        r.Status = 207;
        r.Body = body;
        return r;
    });
    // Uses the default limits, which shows that their byte limit leaves room for a full folder of
    // such entries.
    WebDavService service;
    service.Initialize(Config("http://127.0.0.1", server.Port(), "/a"));
    EXPECT_EQ(service.GetItemsAsync("").size(), ListingBounds::MaxEntries);
}

TEST(WebDavStorageItem, Extension) {
    // The last dot counts, so "a.b.Mp4" gives ".mp4". A dot at the end gives no extension, while
    // ".hidden" is taken whole. Lower-casing reaches beyond ASCII.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a.MKV", ".mkv"}, {"a.b.Mp4", ".mp4"}, {"noext", ""}, {"trailing.", ""}, {".hidden", ".hidden"}, {"x.ÉÄ", ".éä"}};
    for (const auto& [name, ext] : cases) EXPECT_EQ(WebDavStorageItem::ExtensionOf(name), ext) << name;
}

TEST(WebDavUrl, EscapingAndDecoding) {
    // "/" separates segments and is kept. "%41" is already an escape and stays, neither decoded to
    // "A" nor escaped again, whereas the "%" in "100%/" has no hex digits after it and becomes
    // "%25".
    EXPECT_EQ(EscapePath("/a b/c#d?e/100%/x%41/电"), "/a%20b/c%23d%3Fe/100%25/x%41/%E7%94%B5");
    EXPECT_EQ(PercentDecode("My%20Films%2f%E7%94%B5"), "My Films/电");
    // A "%" without two hex digits is left as it stands instead of failing.
    EXPECT_EQ(PercentDecode("100%"), "100%");
    EXPECT_EQ(PercentDecode("%FF%FE"), "%FF%FE") << "bytes that are not UTF-8 stay escaped";
    EXPECT_EQ(TrimSlashes("//a/b//"), "a/b");
}

TEST(WebDavUrl, AbsoluteUrlsAndUris) {
    struct Case {
        const char* Text;
        bool Url, Uri;
    };
    // A scheme starts with a letter and goes on with letters, digits, "+", "-" or ".", so "1http"
    // and "h_t" fail. A URL also needs "://" after it. A URI needs only ":" and something behind
    // it without spaces: "urn:x" passes, "mailto:" does not.
    const std::vector<Case> cases = {
        {"http://h/x", true, true},  {"dav+s.1-x://h", true, true}, {"mailto:me@example.org", false, true},
        {"urn:x", false, true},      {"http:/h", false, true},      {"mailto:", false, false},
        {"1http://h", false, false}, {"://h", false, false},        {"/path:x", false, false},
        {"a:b c", false, false},     {"h_t://h", false, false},     {"", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsAbsoluteUrl(c.Text), c.Url) << c.Text;
        EXPECT_EQ(IsAbsoluteUri(c.Text), c.Uri) << c.Text;
    }
}

}  // namespace
