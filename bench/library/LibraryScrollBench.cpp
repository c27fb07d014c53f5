// Scrolls the movies page of a fake Emby server holding 20,000 movies page by page (400 pages of 50):
// for each page the time from the request to the cards in the page's list, then the memory of the
// process after the last page. The bare request of the same pages by curl is timed in the same run.

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "app/library/lists/LibraryListPageViewModel.h"

using Clock = std::chrono::steady_clock;
using namespace rz::app;
using namespace rz::app::test;

namespace {

constexpr int Total = 20000;

double Percentile(std::vector<double> times, double p) {
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(p * (times.size() - 1))];
}

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto library = std::make_shared<FakeLibrary>(rz::core::ConnectorType::Emby);
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex").empty() ? "0" : r.Value("StartIndex"));
        int limit = std::stoi(r.Value("Limit"));
        return Answer{200, ItemsPage(start, std::max(0, std::min(limit, Total - start)))};
    });
    long before = RssKiB();
    LibraryListPageViewModel page(library, MoviesPageKind());
    std::vector<double> pages;
    auto start = Clock::now();
    QCoro::waitFor(page.InitializeAsync());
    pages.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    while (!page.Items()->IsEnd()) {
        start = Clock::now();
        QCoro::waitFor(page.LoadItemsAsync());
        pages.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    long after = RssKiB();

    // The same pages by curl, one process per request as a bare client would.
    const auto requests = library->Fake().Requests();
    std::vector<double> curl;
    bool curlFailed = false;
    std::string root = library->Fake().ImageRoot();  // the server's address with "/emby"
    root = root.substr(0, root.size() - 5);
    for (std::size_t i = 0; i < requests.size(); i += 10) {
        std::string query;
        for (const auto& [k, v] : requests[i].Query) query += (query.empty() ? "?" : "&") + k + "=" + v;
        // Values with commas and spaces pass as they are: the fake server does not care.
        std::string command = "curl -s -g -o /dev/null '" + root + requests[i].Path + query + "'";
        auto t = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "curl failed\n");
            curlFailed = true;
        }
        curl.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    std::printf("items %d  pages %zu  cards %d\n", Total, pages.size(), page.Items()->Count());
    std::printf("page (request to cards)  median %6.2f ms  p90 %6.2f ms  max %6.2f ms\n", Percentile(pages, 0.5),
                Percentile(pages, 0.9), Percentile(pages, 1.0));
    std::printf("curl (bare request)      median %6.2f ms  p90 %6.2f ms  (%zu of the pages)\n", Percentile(curl, 0.5),
                Percentile(curl, 0.9), curl.size());
    std::printf("memory after the last page  %ld KiB (grew %ld KiB, %.2f KiB a card)\n", after, after - before,
                static_cast<double>(after - before) / Total);
    return curlFailed ? 1 : 0;
}
