// Opens the home page of a fake Emby and a fake Jellyfin server (three libraries of 5,000 items, with
// pictures) in a window of 1280 x 800, as a click on a stored source does: per run a fresh view model
// and page, over item ids of the run's own so that no picture comes from a cache. Taken: the time from
// making the page to the first frame that shows every cover of its first row in the window. The first
// row is known once the page has settled (every cover in the window shown): the covers whose tops are
// highest, which must be the same row in every run. Its requests (the list it shows and each of its
// covers, at the sizes the page asked) are made again by one curl process, in sequence over one
// connection (its start counted); the ratio is ours over curl's, both in the same run, and again
// with our time counted from the window's first frame on the screen, as a user watching the window
// counts it (the window's making and first frame left out). The fake
// answers each item request after 0 to a maximum of milliseconds (150 by default, spread by the
// request's address), as a real server's database and transcoding take: both sides pay it. Without
// a maximum given, each kind runs twice: with that latency and with none added (a server that
// answers at once, where what the client spends itself shows).
//
//   rz_home_bench [--trace] [runs] [maximum latency ms]   (needs a display, e.g. xvfb-run; both roads, or
//   the one QT_QUICK_BACKEND or QSG_RHI_BACKEND asks; --trace prints when each request of the last run came and was answered,
//   and with a star when the window was made, each frame was synced and swapped, the rows loaded
//   and each cover in the window turned ready)
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/common/GraphicsProbe.h"
#include "HomeFixture.h"
#include "app/library/LibraryModule.h"
#include "app/library/home/MediaHomePageViewModel.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/KitModule.h"
#include "ui-kit/ViewModels.h"
#include "BenchRoads.h"

using Clock = std::chrono::steady_clock;
using namespace rz::app;
using namespace rz::app::test;
using rz::core::ConnectorType;

namespace {

constexpr int PerLibrary = 5000;
constexpr int Libraries = 3;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double Most(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

int Number(const std::string& text, int fallback) { return text.empty() ? fallback : std::stoi(text); }

// A picture as the servers send a resized one: a JPEG.
std::string Jpeg(int width, int height, int n) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 37 % 360, 110, 160));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, width, height);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes.toStdString();
}

// The ids of a run: each run its own block, so pictures and answers are never cached.
struct Ids {
    int Base;
    int Library(int library, int i) const { return Base + library * PerLibrary + i; }
    int View(int library) const { return Base + 90000 + library; }
    int Resume(int i) const { return Base + 80000 + i; }
    int Next(int i) const { return Base + 81000 + i; }
};

// Items start..start+count-1 of a library, newest first, with the members the home cards read.
std::vector<std::string> LibraryItems(const Ids& ids, int library, int start, int count) {
    std::vector<std::string> items;
    for (int i = start; i < std::min(start + count, PerLibrary); ++i)
        items.push_back(HomeItem(ids.Library(library, i), "Movie", {}, R"("ProductionYear":2020,"CommunityRating":7.1)"));
    return items;
}

// Read by the server's threads; set between runs.
std::atomic<int> maxLatencyMs{150};

// With --trace: when each request of the last run arrived and was answered, from the page's start.
bool trace = false;
std::mutex traceLock;
Clock::time_point traceStart;
std::vector<std::string> traceLines;

// A moment of the client's own (a frame, a cover ready), listed among the requests with a star.
void Mark(const std::string& what) {
    if (!trace) return;
    char line[512];
    const double t = Ms(Clock::now() - traceStart);
    std::snprintf(line, sizeof line, "%8.1f %8.1f  * %s", t, t, what.c_str());
    std::lock_guard lock(traceLock);
    traceLines.emplace_back(line);
}

struct Traced {
    std::string What;
    Clock::time_point Arrived = Clock::now();
    ~Traced() {
        if (!trace) return;
        char line[512];
        std::snprintf(line, sizeof line, "%8.1f %8.1f  %s", Ms(Arrived - traceStart), Ms(Clock::now() - traceStart),
                      What.c_str());
        std::lock_guard lock(traceLock);
        traceLines.emplace_back(line);
    }
};

// The handler answering after the request's own latency: the same for the same address in every run.
std::function<Answer(const SeenRequest&)> Slow(std::function<Answer(const SeenRequest&)> answer) {
    return [answer = std::move(answer)](const SeenRequest& r) {
        std::string address = r.Path;
        for (const auto& [k, v] : r.Query)
            if (k != "api_key" && k != "ParentId" && k != "parentId") address += "&" + k + "=" + v;
        Traced traced{r.Path + (r.Value("SortBy").empty() ? "" : " SortBy=" + r.Value("SortBy"))};
        if (const int most = maxLatencyMs; most > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::hash<std::string>{}(address) % (most + 1)));
        return answer(r);
    };
}
std::function<Answer(const SeenRequest&)> Slow(Answer answer) {
    return Slow([answer](const SeenRequest&) { return answer; });
}

void Serve(FakeLibrary& library, const Ids& ids, const std::string& poster, const std::string& still) {
    const bool emby = library.ServerType() == ConnectorType::Emby;
    auto paths = HomePathsOf(library.ServerType());
    auto& fake = library.Fake();
    std::vector<std::string> views;
    for (int l = 0; l < Libraries; ++l) views.push_back(View(ids.View(l), "Library " + std::to_string(l), "movies"));
    std::vector<std::string> resume, next;
    for (int i = 0; i < 12; ++i)
        resume.push_back(HomeItem(ids.Resume(i), "Episode", {}, R"("SeriesName":"Show","ParentIndexNumber":1,"IndexNumber":)" +
                                                                    std::to_string(i + 1)));
    for (int i = 0; i < 8; ++i) next.push_back(HomeItem(ids.Next(i), "Episode", {}, R"("SeriesName":"Next")"));
    fake.Route("GET", paths.Views, Slow(Answer{200, ItemsReply(views)}));
    fake.Route("GET", paths.Resume, Slow(Answer{200, ItemsReply(resume)}));
    fake.Route("GET", paths.NextUp, Slow(Answer{200, ItemsReply(next)}));
    auto latest = [emby, paths, ids](const SeenRequest& r) {
        auto parent = r.Value(paths.ParentId);
        int library = 0;
        while (library < Libraries && parent != ItemId(ids.View(library))) ++library;
        auto items = library < Libraries ? LibraryItems(ids, library, 0, Number(r.Value(paths.Limit), PerLibrary))
                                         : std::vector<std::string>();
        return Answer{200, emby ? ItemsReply(items) : BareList(items)};
    };
    auto random = [paths, ids](const SeenRequest& r) {
        return Answer{200, ItemsReply(LibraryItems(ids, 0, 100, Number(r.Value(paths.Limit), PerLibrary)))};
    };
    if (emby) {
        fake.Route("GET", paths.Items, Slow([random, latest](const SeenRequest& r) {
            return r.Value("SortBy") == "Random" ? random(r) : latest(r);
        }));
    } else {
        fake.Route("GET", paths.Items, Slow(random));
        fake.Route("GET", paths.Latest, Slow(latest));
    }
    // The pictures of every item a row may show.
    std::vector<int> shown;
    for (int l = 0; l < Libraries; ++l) {
        shown.push_back(ids.View(l));
        for (int i = 0; i < 200; ++i) shown.push_back(ids.Library(l, i));
    }
    for (int i = 0; i < 12; ++i) shown.push_back(ids.Resume(i));
    for (int i = 0; i < 8; ++i) shown.push_back(ids.Next(i));
    const std::string root = emby ? "/emby" : "";
    for (int n : shown)
        for (const char* kind : {"Primary", "Backdrop", "Thumb"})
            fake.Route("GET", root + "/Items/" + ItemId(n) + "/Images/" + kind,
                       [answer = Answer{200, std::string(kind) == "Primary" ? poster : still, "image/jpeg"}](
                           const SeenRequest& r) {
                           Traced traced{r.Path};
                           return answer;
                       });
}

// A cover the window shows: some of it in the window, not cut away by a clipping item above it (a
// carousel's other slides are made but hidden), laid out at a size.
struct ShownCover {
    QQuickItem* Item;
    QRectF Rect;
};

std::vector<ShownCover> ShownCovers(QQuickWindow& window) {
    const QRectF view(0, 0, window.width(), window.height());
    std::vector<ShownCover> covers;
    std::vector<QQuickItem*> open{window.contentItem()};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        if (item->objectName() == QLatin1String("cover")) {
            auto rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            auto shown = rect & view;
            for (auto* above = item->parentItem(); above && !shown.isEmpty(); above = above->parentItem())
                if (above->clip()) shown &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
            if (shown.width() > 1 && shown.height() > 1) covers.push_back({item, rect});
        }
        if (!item->isVisible()) continue;
        for (auto* child : item->childItems()) open.push_back(child);
    }
    return covers;
}

bool IsReady(const QQuickItem* cover) { return cover->isVisible() && cover->property("status").toInt() == 1; }
// Neither loading nor waiting for its layout (a cover without a picture stays null).
bool IsLoading(const QQuickItem* cover) {
    return cover->property("status").toInt() == 2 || (cover->property("status").toInt() == 0 && !cover->property("source").toUrl().isEmpty());
}

// The row of the page a cover belongs to: the nearest item above it with one of the rows' names.
QString RowOf(const QQuickItem* cover) {
    for (auto* above = cover->parentItem(); above; above = above->parentItem()) {
        const auto name = above->objectName();
        for (const char* row : {"recommendSection", "historyRow", "nextUpRow", "collectionRow", "sectionRow"})
            if (name == QLatin1String(row)) return name;
    }
    return {};
}

// The path of a picture's address: "/Items/<id>/Images/<kind>" (with "/emby" in front on Emby).
std::string PathOf(const QUrl& url) { return url.path(QUrl::FullyEncoded).toStdString(); }

// The road the last page's window drew by.
std::string pageRoad;

struct Run {
    double Loaded = 0, Covers = 0, FirstRow = 0, Curl = 0;
    double Painted = 0;  // the window's first frame on the screen
    std::size_t Requests = 0;
    std::string Row;    // what the first row showed, for the report
    std::string Trace;
    bool Failed = false;
};

Run Measure(FakeLibrary& library, QQmlEngine& engine, const Ids& ids) {
    Run run;
    auto before = library.Fake().Requests().size();
    auto home = std::make_unique<MediaHomePageViewModel>(std::shared_ptr<LibraryContext>(&library, [](LibraryContext*) {}));
    rz::kit::ViewModels::Register(QStringLiteral("MediaHomePageViewModel"), [&home] { return home.get(); });
    // When each frame's scene was taken and when it was on the screen (the render thread's clock).
    std::mutex frameLock;
    std::vector<Clock::time_point> synced, swapped;
    const auto start = Clock::now();
    {
        std::lock_guard lock(traceLock);
        traceStart = start;
        traceLines.clear();
    }
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                      "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                      "ApplicationWindow { width: 1280; height: 800\n"
                      "  Material.theme: Theme.materialTheme; color: Theme.background\n"
                      "  MediaHomePage { anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench/home.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    Mark("window made");
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    pageRoad = rz::bench::WindowRoad(*window).Name;
    // As the program's windows are drawn.
    rz::kit::DrawWithoutDepthBuffer(*window);
    window->show();
    QObject::connect(window.get(), &QQuickWindow::beforeSynchronizing, window.get(), [&] {
        std::lock_guard lock(frameLock);
        synced.push_back(Clock::now());
        Mark("frame " + std::to_string(synced.size()) + " synced");
    }, Qt::DirectConnection);
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] {
        std::lock_guard lock(frameLock);
        if (swapped.size() < synced.size()) swapped.push_back(Clock::now());
        Mark("frame " + std::to_string(swapped.size()) + " swapped");
    }, Qt::DirectConnection);
    // Each cover's moment of turning ready, from its signal; the page has settled once no cover in the
    // window has been loading for 300 ms, with no new one come. Only then is the first row known:
    // before the layout has placed every row, the covers highest up may be those of a lower row.
    std::map<QQuickItem*, Clock::time_point> readyAt;
    QObject watcher;
    std::vector<ShownCover> settled;
    std::size_t seenCount = 0;
    auto quietSince = Clock::now();
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
        const auto now = Clock::now();
        if (run.Loaded == 0 && !home->IsLoading()) {
            run.Loaded = Ms(now - start);
            Mark("rows loaded");
        }
        auto covers = ShownCovers(*window);
        bool allReady = !home->IsLoading() && !covers.empty();
        for (const auto& cover : covers) {
            if (!readyAt.count(cover.Item)) {
                readyAt[cover.Item] = IsReady(cover.Item) ? now : Clock::time_point::max();
                QQuickItem* item = cover.Item;
                auto check = [&readyAt, item] {
                    if (IsReady(item) && readyAt[item] == Clock::time_point::max()) {
                        readyAt[item] = Clock::now();
                        Mark("ready " + PathOf(item->property("source").toUrl()));
                    }
                };
                QObject::connect(item, &QQuickItem::visibleChanged, &watcher, check);
                if (auto* image = qobject_cast<rz::kit::ImageEx*>(item))
                    QObject::connect(image, &rz::kit::ImageEx::statusChanged, &watcher, check);
            }
            if (IsReady(cover.Item) && readyAt[cover.Item] == Clock::time_point::max()) readyAt[cover.Item] = now;
            allReady = allReady && !IsLoading(cover.Item);
        }
        if (!allReady || covers.size() != seenCount) {
            seenCount = covers.size();
            quietSince = now;
        } else if (now - quietSince > std::chrono::milliseconds(300)) {
            settled = std::move(covers);
            poll.stop();
        }
    });
    poll.start();
    if (!WaitUntil([&] { return !settled.empty(); }, 30000)) {
        std::fprintf(stderr, "the page did not settle with every cover shown in 30 s\n");
        std::exit(1);
    }

    // The first row: the covers whose tops are highest. It was shown by the first frame whose scene
    // was taken after the last of them was ready.
    double top = 1e9;
    for (const auto& cover : settled) top = std::min(top, cover.Rect.top());
    std::vector<ShownCover> row;
    for (const auto& cover : settled)
        if (cover.Rect.top() < top + 2) row.push_back(cover);
    auto lastReady = start;
    for (const auto& cover : row) {
        if (!IsReady(cover.Item)) {
            std::fprintf(stderr, "a cover of the first row shows no picture\n");
            std::exit(1);
        }
        lastReady = std::max(lastReady, readyAt[cover.Item]);
    }
    run.Covers = Ms(lastReady - start);
    {
        std::lock_guard lock(frameLock);
        for (std::size_t i = 0; i < swapped.size(); ++i)
            if (synced[i] > lastReady) {
                run.FirstRow = Ms(swapped[i] - start);
                break;
            }
        if (!swapped.empty()) run.Painted = Ms(swapped.front() - start);
    }
    if (run.FirstRow == 0) {
        std::fprintf(stderr, "no frame was drawn after the first row was ready\n");
        std::exit(1);
    }
    const QString rowName = RowOf(row.front().Item);
    run.Row = std::to_string(row.size()) + " covers of " + std::to_string(int(row.front().Rect.width())) + " x " +
              std::to_string(int(row.front().Rect.height())) + " px in " + rowName.toStdString();

    // The requests of the first row: the list it shows and each of its covers, as the page made them.
    const auto paths = HomePathsOf(library.ServerType());
    const bool emby = library.ServerType() == ConnectorType::Emby;
    std::vector<std::string> coverPaths;
    for (const auto& cover : row) coverPaths.push_back(PathOf(cover.Item->property("source").toUrl()));
    // A section's library: that of its first cover's item (its number ends the id).
    std::string sectionParent;
    if (rowName == QLatin1String("sectionRow")) {
        const auto& path = coverPaths.front();
        const auto idEnd = path.find("/Images/");
        const long long n = idEnd == std::string::npos || idEnd < 12 ? -1 : std::stoll(path.substr(idEnd - 12, 12));
        if (const long long l = (n - ids.Base) / PerLibrary; n >= ids.Base && l < Libraries)
            sectionParent = ItemId(ids.View(int(l)));
    }
    auto isList = [&](const SeenRequest& r) {
        if (rowName == QLatin1String("recommendSection")) return r.Path == paths.Items && r.Value(paths.SortBy) == "Random";
        if (rowName == QLatin1String("historyRow")) return r.Path == paths.Resume;
        if (rowName == QLatin1String("nextUpRow")) return r.Path == paths.NextUp;
        if (rowName == QLatin1String("collectionRow")) return r.Path == paths.Views;
        if (rowName == QLatin1String("sectionRow"))
            return r.Path == (emby ? paths.Items : paths.Latest) && r.Value(paths.SortBy) != "Random" &&
                   r.Value(paths.ParentId) == sectionParent;
        return false;
    };
    auto requests = library.Fake().Requests();
    std::vector<const SeenRequest*> chosen;
    bool listFound = false;
    for (auto i = before; i < requests.size(); ++i) {
        const auto& r = requests[i];
        auto cover = std::find(coverPaths.begin(), coverPaths.end(), r.Path);
        if (cover != coverPaths.end()) {
            coverPaths.erase(cover);  // a picture asked again (decoded at a new size) counts once
            chosen.push_back(&r);
        } else if (!listFound && isList(r)) {
            listFound = true;
            chosen.push_back(&r);
        }
    }
    if (!listFound || !coverPaths.empty()) {
        std::fprintf(stderr, "the requests of the first row (%s) were not all seen\n", run.Row.c_str());
        std::exit(1);
    }
    if (trace) {
        std::lock_guard lock(traceLock);
        std::sort(traceLines.begin(), traceLines.end());
        std::string text = "arrived answered (ms from the page's start)\n";
        for (const auto& line : traceLines) text += line + "\n";
        char tail[160];
        std::snprintf(tail, sizeof tail, "rows loaded %.1f, first row's covers ready %.1f, first row painted %.1f\n",
                      run.Loaded, run.Covers, run.FirstRow);
        run.Trace = text + tail;
    }

    // The same requests, in sequence by one curl process over one connection.
    std::string root = library.Fake().ImageRoot();
    if (emby) root = root.substr(0, root.size() - 5);  // the paths carry "/emby"
    QTemporaryFile config;
    config.open();
    std::string lines;
    for (const auto* r : chosen) {
        std::string query;
        for (const auto& [k, v] : r->Query) query += (query.empty() ? "?" : "&") + k + "=" + v;
        lines += "url = \"" + root + r->Path + query + "\"\noutput = \"/dev/null\"\n";
    }
    config.write(lines.data(), qint64(lines.size()));
    config.flush();
    std::string command = "curl -s -g -K '" + config.fileName().toStdString() + "'";
    auto t = Clock::now();
    run.Failed = std::system(command.c_str()) != 0;
    if (run.Failed) std::fprintf(stderr, "curl failed\n");
    run.Curl = Ms(Clock::now() - t);
    run.Requests = chosen.size();
    window.reset();
    home.reset();
    rz::kit::ViewModels::Unregister(QStringLiteral("MediaHomePageViewModel"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pictures the closed page had asked for still arrive: the next run starts once the server has
    // been quiet for 300 ms (at most 10 s), so that it does not share the connections and the pool.
    auto seen = library.Fake().Requests().size();
    auto serverQuietSince = Clock::now();
    WaitUntil(
        [&] {
            auto now = library.Fake().Requests().size();
            if (now != seen) {
                seen = now;
                serverQuietSince = Clock::now();
            }
            return Clock::now() - serverQuietSince > std::chrono::milliseconds(300);
        },
        10000);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto it = std::find(args.begin(), args.end(), "--trace"); it != args.end()) {
        trace = true;
        args.erase(it);
    }
    const int runs = args.size() > 0 ? std::max(1, std::atoi(args[0].c_str())) : 9;
    std::vector<int> latencies{150, 0};
    if (args.size() > 1) latencies = {std::max(0, std::atoi(args[1].c_str()))};
    // The program's renderer and style on this display.
    rz::kit::UseKitStyle(rz::app::ChooseSceneGraph());
    auto strings = UseStringTables();
    const std::string poster = Jpeg(600, 900, 1), still = Jpeg(1280, 720, 2);
    std::printf("libraries %d x %d items, window 1280 x 800, %d runs each, medians; item requests answered "
                "after 0 to the added latency, pictures at once\n",
                Libraries, PerLibrary, runs);
    bool failed = false;
    int block = 0;
    std::vector<std::pair<ConnectorType, int>> cases;
    for (auto type : {ConnectorType::Emby, ConnectorType::Jellyfin})
        for (int latency : latencies) cases.emplace_back(type, latency);
    for (auto [type, latency] : cases) {
        maxLatencyMs = latency;
        FakeLibrary library(type);
        QQmlEngine engine;
        InitializeLibraryModule(engine);
        Serve(library, Ids{1000000}, poster, still);
        Measure(library, engine, Ids{1000000});  // warms the connections and the code
        if (block == 0) {
            rz::bench::PrintSide("ours", pageRoad, "the home page in a window of this process");
            rz::bench::PrintSide("curl", "none", "curl -s -g -K <the page's requests, one per line>");
        }
        // Every run of the bench its own ids, so that no picture comes from a cache.
        const int base = 2000000 + block++ * (runs + 1) * 100000;
        std::vector<double> loaded, covers, firstRow, curl, ratio, afterPaint, afterPaintRatio;
        std::size_t requests = 0;
        std::string row, lastTrace;
        for (int i = 0; i < runs; ++i) {
            const Ids ids{base + i * 100000};
            Serve(library, ids, poster, still);
            auto run = Measure(library, engine, ids);
            failed = failed || run.Failed;
            // Every run times the same row, or the figures do not compare.
            if (!row.empty() && run.Row != row) {
                std::fprintf(stderr, "the first row changed between runs: %s, then %s\n", row.c_str(), run.Row.c_str());
                failed = true;
            }
            row = run.Row;
            loaded.push_back(run.Loaded);
            covers.push_back(run.Covers);
            firstRow.push_back(run.FirstRow);
            curl.push_back(run.Curl);
            ratio.push_back(run.FirstRow / run.Curl);
            afterPaint.push_back(run.FirstRow - run.Painted);
            afterPaintRatio.push_back((run.FirstRow - run.Painted) / run.Curl);
            requests = run.Requests;
            lastTrace = run.Trace;
        }
        std::printf("%-8s latency 0-%3d ms  first row painted %7.2f ms (%.0f-%.0f)  curl %6.2f ms (%.0f-%.0f)  "
                    "ratio %.2f (%.2f-%.2f)  requests %zu  (rows loaded %.2f ms, covers ready %.2f ms; first row: %s)\n",
                    type == ConnectorType::Emby ? "Emby" : "Jellyfin", latency, Median(firstRow), Least(firstRow),
                    Most(firstRow), Median(curl), Least(curl), Most(curl), Median(ratio), Least(ratio), Most(ratio),
                    requests, Median(loaded), Median(covers), row.c_str());
        std::printf("%-8s latency 0-%3d ms  from the window's first frame: first row %7.2f ms (%.0f-%.0f), "
                    "ratio to curl %.2f (%.2f-%.2f)\n",
                    type == ConnectorType::Emby ? "Emby" : "Jellyfin", latency, Median(afterPaint), Least(afterPaint),
                    Most(afterPaint), Median(afterPaintRatio), Least(afterPaintRatio), Most(afterPaintRatio));
        if (trace) std::printf("%s", lastTrace.c_str());
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
