// Scrolls the movies grid of a fake Emby server holding 5,000 movies, each with its poster, in a window
// of 1280 x 800 (offscreen unless a display is asked for): the memory of the process after every
// 500 cards scrolled past, then after scrolling back to the top, and the widths the covers were
// asked at. The server answers a poster at the width asked (2:3), 600 pixels wide when none is.
//
//   rz_library_grid_bench [cards]
#include <QBuffer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "HomeFixture.h"
#include "LibraryTestSupport.h"
#include "app/library/LibraryModule.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "ui-kit/ViewModels.h"

using namespace rz::app;
using namespace rz::app::test;

namespace {

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Posters of one width, made once per width.
class Posters {
public:
    std::string Of(int width) {
        std::lock_guard lock(_mutex);
        auto& png = _byWidth[width];
        if (png.empty()) {
            QImage image(width, width * 3 / 2, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(width % 360, 120, 170));
            QPainter painter(&image);
            painter.setPen(Qt::white);
            painter.drawLine(0, 0, image.width(), image.height());
            painter.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            png = bytes.toStdString();
        }
        return png;
    }

private:
    std::mutex _mutex;
    std::map<int, std::string> _byWidth;
};

std::vector<QQuickItem*> Covers(QQuickWindow& window) {
    std::vector<QQuickItem*> out, open{window.contentItem()};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        if (!item->isVisible()) continue;
        if (item->objectName() == QLatin1String("cover")) out.push_back(item);
        for (auto* child : item->childItems()) open.push_back(child);
    }
    return out;
}

bool Loading(QQuickItem* cover) {
    auto status = cover->property("status");
    if (status.isValid()) return status.toInt() == 2;  // Image.Loading
    return cover->property("isImageLoading").toBool();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int total = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    auto strings = UseStringTables();
    auto library = std::make_shared<FakeLibrary>(rz::core::ConnectorType::Emby);
    auto& fake = library->Fake();
    fake.Route("GET", fake.ItemsPath(), [total](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex").empty() ? "0" : r.Value("StartIndex"));
        int limit = std::stoi(r.Value("Limit"));
        std::string items;
        for (int i = start; i < std::min(total, start + limit); ++i)
            items += std::string(items.empty() ? "" : ",") + R"({"Name":"Movie )" + std::to_string(i) + R"(","Id":")" +
                     ItemId(i) + R"(","Type":"Movie","ProductionYear":2020,"ImageTags":{"Primary":"p)" +
                     std::to_string(i) + R"("}})";
        return Answer{200, R"({"Items":[)" + items + R"(],"TotalRecordCount":)" + std::to_string(total) + "}"};
    });
    auto posters = std::make_shared<Posters>();
    std::map<std::string, int> widths;
    std::mutex widthsMutex;
    for (int i = 0; i < total; ++i)
        fake.Route("GET", "/emby/Items/" + ItemId(i) + "/Images/Primary", [posters, &widths, &widthsMutex](const SeenRequest& r) {
            auto asked = r.Value("maxWidth").empty() ? r.Value("fillWidth") : r.Value("maxWidth");
            {
                std::lock_guard lock(widthsMutex);
                ++widths[asked.empty() ? "none" : asked];
            }
            return Answer{200, posters->Of(asked.empty() ? 600 : std::clamp(std::atoi(asked.c_str()), 16, 4000)), "image/png"};
        });

    QQmlEngine engine;
    InitializeLibraryModule(engine);
    LibraryListPageViewModel movies(library, MoviesPageKind());
    rz::kit::ViewModels::Register(QStringLiteral("MediaMoviePageViewModel"), [&movies] { return &movies; });
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                      "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                      "ApplicationWindow { width: 1280; height: 800; visible: true\n"
                      "  Material.theme: Theme.materialTheme; color: Theme.background\n"
                      "  MediaMoviePage { anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench/grid.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto settle = [&] {
        // Until the page is loaded and every cover in view has its picture (or 10 s passed).
        WaitUntil([&] {
            if (movies.IsLoading() || movies.IsIncrementalLoading()) return false;
            auto covers = Covers(*window);
            return std::none_of(covers.begin(), covers.end(), Loading);
        });
        // A turn of an event loop, as the program's: cards the grid let go are deleted there.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    };
    settle();
    auto* grid = window->findChild<QQuickItem*>(QStringLiteral("grid"));
    if (!grid) return 1;
    const long start = RssKiB();
    const double cellHeight = grid->property("cellHeight").toReal();
    const int columns = std::max(1, int(grid->width() / grid->property("cellWidth").toReal()));
    std::printf("cards %d, %d columns, cells of %.0f x %.0f, window 1280 x 800\n", total, columns,
                grid->property("cellWidth").toReal(), cellHeight);
    std::printf("%8s %12s %14s %8s\n", "scrolled", "RSS (MiB)", "grown (MiB)", "cells");
    int reported = 0;
    while (true) {
        double end = grid->property("contentHeight").toReal() - grid->height();
        double y = grid->property("contentY").toReal();
        int scrolled = int(y / cellHeight) * columns;
        if (scrolled >= reported + 500 || (y >= end && movies.Items()->IsEnd())) {
            long rss = RssKiB();
            auto* content = grid->property("contentItem").value<QQuickItem*>();
            std::printf("%8d %12.1f %14.1f %8lld\n", scrolled, rss / 1024.0, (rss - start) / 1024.0,
                        content ? static_cast<long long>(content->childItems().size()) : -1LL);
            std::fflush(stdout);
            reported = scrolled - scrolled % 500;
        }
        if (y >= end && movies.Items()->IsEnd()) break;
        grid->setProperty("contentY", std::min(end, y + grid->height() / 2));
        settle();
    }
    grid->setProperty("contentY", 0);
    settle();
    long back = RssKiB();
    std::printf("back at the top %12.1f %14.1f\n", back / 1024.0, (back - start) / 1024.0);
    std::printf("cover widths asked:");
    for (const auto& [width, count] : widths) std::printf(" %s (%d)", width.c_str(), count);
    std::printf("\n");
    window.reset();
    rz::kit::ViewModels::Unregister(QStringLiteral("MediaMoviePageViewModel"));
    return 0;
}
