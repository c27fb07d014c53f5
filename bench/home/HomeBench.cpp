// Opens the home page of a fake Emby and a fake Jellyfin server whose three libraries hold 5,000 items
// each: per run a fresh home view model refreshes, and the bench takes the time to its first filled
// row and to all rows, and counts the requests. The same requests are then made one by one by curl
// in the same run; the ratio is the time to all rows over the sum of the curl times.

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "app/library/home/MediaHomePageViewModel.h"

using Clock = std::chrono::steady_clock;
using namespace rz::app;
using namespace rz::app::test;
using rz::core::ConnectorType;

namespace {

constexpr int PerLibrary = 5000;
constexpr int Libraries = 3;
constexpr int Runs = 15;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Number(const std::string& text, int fallback) { return text.empty() ? fallback : std::stoi(text); }

// Items start..start+count-1 of a library, newest first, with the members the home cards read.
std::vector<std::string> LibraryItems(int library, int start, int count) {
    std::vector<std::string> items;
    for (int i = start; i < std::min(start + count, PerLibrary); ++i)
        items.push_back(HomeItem(library * PerLibrary + i, "Movie", {}, R"("ProductionYear":2020,"CommunityRating":7.1)"));
    return items;
}

void Serve(FakeLibrary& library) {
    const bool emby = library.ServerType() == ConnectorType::Emby;
    auto paths = HomePathsOf(library.ServerType());
    auto& fake = library.Fake();
    std::vector<std::string> views;
    for (int l = 0; l < Libraries; ++l) views.push_back(View(900000 + l, "Library " + std::to_string(l), "movies"));
    std::vector<std::string> resume, next;
    for (int i = 0; i < 12; ++i)
        resume.push_back(HomeItem(800000 + i, "Episode", {}, R"("SeriesName":"Show","ParentIndexNumber":1,"IndexNumber":)" +
                                                                std::to_string(i + 1)));
    for (int i = 0; i < 8; ++i) next.push_back(HomeItem(810000 + i, "Episode", {}, R"("SeriesName":"Next")"));
    fake.Route("GET", paths.Views, Answer{200, ItemsReply(views)});
    fake.Route("GET", paths.Resume, Answer{200, ItemsReply(resume)});
    fake.Route("GET", paths.NextUp, Answer{200, ItemsReply(next)});
    auto latest = [emby, paths](const SeenRequest& r) {
        auto parent = r.Value(paths.ParentId);
        int library = 0;
        while (library < Libraries && parent != ItemId(900000 + library)) ++library;
        auto items = library < Libraries ? LibraryItems(library, 0, Number(r.Value(paths.Limit), PerLibrary))
                                         : std::vector<std::string>();
        return Answer{200, emby ? ItemsReply(items) : BareList(items)};
    };
    auto random = [paths](const SeenRequest& r) {
        return Answer{200, ItemsReply(LibraryItems(0, 100, Number(r.Value(paths.Limit), PerLibrary)))};
    };
    if (emby) {
        fake.Route("GET", paths.Items, [random, latest](const SeenRequest& r) {
            return r.Value("SortBy") == "Random" ? random(r) : latest(r);
        });
    } else {
        fake.Route("GET", paths.Items, random);
        fake.Route("GET", paths.Latest, latest);
    }
}

struct Run {
    double FirstRow = 0, AllRows = 0, Curl = 0;
    std::size_t Requests = 0;
};

Run Measure(FakeLibrary& library) {
    Run run;
    auto before = library.Fake().Requests().size();
    MediaHomePageViewModel home(std::shared_ptr<LibraryContext>(&library, [](LibraryContext*) {}));
    std::optional<Clock::time_point> first;
    for (auto* list : {home.Collections(), home.Sections(), home.PrimaryProducts(), home.History(), home.NextUp()})
        QObject::connect(list, &ItemListModel::countChanged, [&first] {
            if (!first) first = Clock::now();
        });
    auto start = Clock::now();
    QCoro::waitFor(home.RefreshAsync());
    run.AllRows = Ms(Clock::now() - start);
    run.FirstRow = first ? Ms(*first - start) : run.AllRows;

    // The same requests, one curl process each.
    auto requests = library.Fake().Requests();
    std::string root = library.Fake().ImageRoot();
    if (library.ServerType() == ConnectorType::Emby) root = root.substr(0, root.size() - 5);  // the paths carry "/emby"
    for (auto i = before; i < requests.size(); ++i) {
        std::string query;
        for (const auto& [k, v] : requests[i].Query) query += (query.empty() ? "?" : "&") + k + "=" + v;
        std::string command = "curl -s -g -o /dev/null '" + root + requests[i].Path + query + "'";
        auto t = Clock::now();
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "curl failed\n");
        run.Curl += Ms(Clock::now() - t);
    }
    run.Requests = requests.size() - before;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("libraries %d x %d items, %d runs each, medians\n", Libraries, PerLibrary, Runs);
    for (auto type : {ConnectorType::Emby, ConnectorType::Jellyfin}) {
        FakeLibrary library(type);
        Serve(library);
        Measure(library);  // warms the connections and the code
        std::vector<double> firstRow, allRows, curl, ratio;
        std::size_t requests = 0;
        for (int i = 0; i < Runs; ++i) {
            auto run = Measure(library);
            firstRow.push_back(run.FirstRow);
            allRows.push_back(run.AllRows);
            curl.push_back(run.Curl);
            ratio.push_back(run.AllRows / run.Curl);
            requests = run.Requests;
        }
        std::printf("%-8s requests %zu  first row %7.2f ms  all rows %7.2f ms  curl sum %7.2f ms  ratio %.3f\n",
                    type == ConnectorType::Emby ? "Emby" : "Jellyfin", requests, Median(firstRow), Median(allRows),
                    Median(curl), Median(ratio));
    }
    return 0;
}
