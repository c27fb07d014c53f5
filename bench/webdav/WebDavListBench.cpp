// Lists a 10,000-entry folder through WebDavService and through bare libcurl (the same PROPFIND,
// body kept, nothing parsed) against a local Apache mod_dav server; prints the medians and the ratio.
// The service parses the reply while it arrives, so what it adds to the transfer is the tail: the
// last entries and the conversion. The offline lines time the parts on the reply kept by curl.

#include "ApacheDavServer.h"

#include "core/HttpClient.h"
#include "fileshare/webdav/PropfindResponseParser.h"
#include "fileshare/webdav/WebDavService.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int EntryCount = 10000;
// At least 1 by the time it is used, because main clamps the argument; with no rounds Median would
// index an empty vector.
int Runs = 15;  // rz_webdav_bench [rounds]

// Sorts its own copy and takes the element at half the size: the middle one of 15 values, the
// upper of the two middle ones for an even count (index 2 of 4). The input must not be empty.
double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the contenders in turn, Runs rounds after one warm-up round (connection, authentication,
// caches), so that a slow spell of the machine hits them alike. Returns the median of each.
std::vector<double> MedianMs(const std::vector<std::function<void()>>& contenders) {
    // Warm-up calls are untimed but have their side effects: whatever a contender stores or
    // appends is there before the first timed round.
    for (const auto& work : contenders) work();
    std::vector<std::vector<double>> times(contenders.size());
    for (int round = 0; round < Runs; ++round) {
        // Contenders keep their order in each round, so a later one may use what an earlier one
        // produced.
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const auto start = Clock::now();
            contenders[i]();
            times[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::vector<double> medians;
    for (auto& t : times) medians.push_back(Median(std::move(t)));
    return medians;
}

// libcurl calls this once per arriving piece, so it appends. Returning any count other than the
// bytes received would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number gives 0 from atoi and so runs one round.
    if (argc > 1) Runs = std::max(1, std::atoi(argv[1]));
    rz::test::ApacheDavServer server([](const fs::path& root) {
        const fs::path folder = root / "Big Folder";
        fs::create_directories(folder);
        for (int i = 0; i < EntryCount; ++i) {
            char name[64];
            // A space, a '#' and non-ASCII letters make each name need percent-encoding in a URL,
            // e.g. "Episode 00008 #1 电影.mkv" for i = 8.
            std::snprintf(name, sizeof name, "Episode %05d #%d 电影.mkv", i, i % 7);
            std::ofstream(folder / name) << i;
        }
    });

    rz::webdav::WebDavServerConfig config;
    config.Host = "http://127.0.0.1";
    config.Port = server.Port();
    config.Path = "/";
    config.UserName = rz::test::ApacheDavServer::UserName;
    config.Password = rz::test::ApacheDavServer::Password;
    rz::webdav::WebDavService service;
    service.Initialize(config);

    // Overwritten by each run; the exit status checks the count of the last one.
    std::size_t listed = 0;
    auto listWithService = [&] { listed = service.GetItemsAsync("Big%20Folder").size(); };

    // Built by the service's own helper from the same config and folder, so that curl and
    // HttpClient ask for the same resource.
    const std::string url = rz::webdav::WebDavService::GetWebDavServer(config, "Big%20Folder");
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<D:propfind xmlns:D=\"DAV:\">\r\n  <D:allprop />\r\n</D:propfind>";
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    // libcurl keeps only the pointer to this list, so it is freed after the last transfer.
    curl_slist* headers = curl_slist_append(nullptr, "Depth: 1");
    headers = curl_slist_append(headers, "Content-Type: application/xml; charset=utf-8");
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PROPFIND");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Not copied by libcurl: body has to outlive the transfers. This option alone would send a
    // POST; CURLOPT_CUSTOMREQUEST replaces the verb.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    // With Basic as the single method, libcurl sends the credentials at once instead of waiting
    // for a 401 challenge.
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, config.UserName.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, config.Password.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    long status = 0;
    std::vector<double> firstByteMs;
    auto listWithCurl = [&] {
        // Leaves only the latest reply in the buffer, which the offline timings below parse.
        reply.clear();
        if (curl_easy_perform(curl) != CURLE_OK) throw std::runtime_error("curl failed");
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t firstByte = 0;
        // Counted in microseconds from the start of the transfer: 2500 becomes 2.5 ms. The warm-up
        // adds a value too, so there is one more than Runs.
        curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
        firstByteMs.push_back(static_cast<double>(firstByte) / 1000.0);
    };

    // The same request through the project's HTTP client, nothing parsed.
    auto http = rz::core::HttpClient::Create();
    auto listWithHttpClient = [&] {
        rz::core::HttpRequest request;
        request.Method = "PROPFIND";
        request.Url = url;
        request.Body = body;
        request.ContentType = "application/xml; charset=utf-8";
        request.AddHeader("Depth", "1").AddHeader("Authorization", "Basic dXNlcjpwdw==");
        // 207 Multi-Status is WebDAV's successful answer to PROPFIND.
        if (http->Send(request).StatusCode != 207) throw std::runtime_error("unexpected status");
    };
    // The medians come back in this order and are read by index.
    const auto medians = MedianMs({listWithCurl, listWithService, listWithHttpClient});
    const double curlMs = medians[0], serviceMs = medians[1], httpMs = medians[2];
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    std::size_t parsed = 0;
    const double parseMs = MedianMs({[&] {
        // The kept reply is the body alone, so the status code and its text are supplied here.
        auto response = rz::webdav::PropfindResponseParser::Parse(reply, 207, "Multi-Status");
        parsed = rz::webdav::WebDavService::ConvertToStorageItems(config, response.Resources, "Big%20Folder").size();
    }})[0];
    std::vector<rz::webdav::WebDavResource> resources;
    // Parsing has to come first: it fills the resources that the second contender converts, from
    // the warm-up on.
    const auto parts = MedianMs({[&] {
                                     rz::webdav::PropfindResponseParser::StreamParser parser;
                                     // substr shortens the last piece: 40,000 bytes are fed as
                                     // 16,384, 16,384 and 7,232.
                                     for (std::size_t at = 0; at < reply.size(); at += 16384)
                                         parser.Feed(std::string_view(reply).substr(at, 16384));
                                     resources = parser.Finish();
                                 },
                                 [&] {
                                     parsed = rz::webdav::WebDavService::ConvertToStorageItems(config, resources,
                                                                                               "Big%20Folder").size();
                                 }});

    std::printf("entries listed: %zu (parsed offline: %zu), reply: %zu bytes, curl status %ld\n", listed, parsed,
                reply.size(), status);
    std::printf("WebDavService::GetItemsAsync  median %8.2f ms\n", serviceMs);
    std::printf("bare libcurl PROPFIND         median %8.2f ms (first byte after %.2f ms)\n", curlMs,
                Median(firstByteMs));
    std::printf("rz::core::HttpClient PROPFIND  median %8.2f ms\n", httpMs);
    std::printf("parse + convert only          median %8.2f ms\n", parseMs);
    std::printf("stream parse only (16 KiB)    median %8.2f ms\n", parts[0]);
    std::printf("convert only                  median %8.2f ms\n", parts[1]);
    // Above 1 the service is slower: 30 ms against 25 ms prints 1.20.
    std::printf("ratio service / curl          %8.2f\n", serviceMs / curlMs);
    // Depth 1 also covers the folder itself, so equality holds only when the service leaves that
    // entry out.
    return listed == EntryCount ? 0 : 1;
}
