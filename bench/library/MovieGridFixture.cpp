/*
 * Stands up a fake movie library and shows its real movies page in a window, so that a bench can
 * scroll it and look at its covers. The constructor sets the server's answers first, then builds
 * the view model on that library and registers it by name for the page's QML. Show creates the
 * window and waits through Settle, which polls the view model and the covers found by walking the
 * item tree. Poster requests are counted by asked width under a mutex on their way to a shared
 * cache of painted pictures.
 */
#include "MovieGridFixture.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "HomeFixture.h"
#include "app/library/LibraryModule.h"
#include "ui-kit/KitModule.h"
#include "ui-kit/ViewModels.h"

namespace rz::app::test {

namespace {

// Posters of one width, made once per width.
class Posters {
public:
    std::string Of(int width) {
        // Held through the painting too, so requests arriving together for a new width paint it
        // once; the copy returned is also made under the lock.
        std::lock_guard lock(_mutex);
        auto& png = _byWidth[width];
        if (png.empty()) {
            QImage image(width, width * 3 / 2, QImage::Format_RGB32);
            // The hue follows the width, so sizes can be told apart by eye: 300 gives hue 300, 600
            // gives 240.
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

// Takes two kinds of cover: one with a status property, otherwise one with isImageLoading. An item
// with neither reads as false and so never holds up Settle.
bool Loading(QQuickItem* cover) {
    auto status = cover->property("status");
    if (status.isValid()) return status.toInt() == 2;  // Image.Loading
    return cover->property("isImageLoading").toBool();
}

}  // namespace

MovieGrid::MovieGrid(int total)
    : _total(total), _strings(UseStringTables()), _library(std::make_shared<FakeLibrary>(core::ConnectorType::Emby)) {
    auto& fake = _library->Fake();
    fake.Route("GET", fake.ItemsPath(), [total](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex").empty() ? "0" : r.Value("StartIndex"));
        // Limit must be in the request, since std::stoi throws on empty text; only StartIndex has
        // a default.
        int limit = std::stoi(r.Value("Limit"));
        std::string items;
        // The last page is cut at the total: with 120 movies, start 100 and limit 50 give movies
        // 100 to 119. A start past the end gives an empty list with the full count.
        for (int i = start; i < std::min(total, start + limit); ++i)
            items += std::string(items.empty() ? "" : ",") + R"({"Name":"Movie )" + std::to_string(i) + R"(","Id":")" +
                     ItemId(i) + R"(","Type":"Movie","ProductionYear":2020,"ImageTags":{"Primary":"p)" +
                     std::to_string(i) + R"("}})";
        return Answer{200, R"({"Items":[)" + items + R"(],"TotalRecordCount":)" + std::to_string(total) + "}"};
    });
    auto posters = std::make_shared<Posters>();
    for (int i = 0; i < total; ++i)
        fake.Route("GET", "/emby/Items/" + ItemId(i) + "/Images/Primary", [this, posters](const SeenRequest& r) {
            auto asked = r.Value("maxWidth").empty() ? r.Value("fillWidth") : r.Value("maxWidth");
            {
                std::lock_guard lock(_widthsMutex);
                ++_widths[asked.empty() ? "none" : asked];
            }
            // The count above keeps the width as asked, while the picture's is clamped: 8000 is
            // painted at 4000 x 6000, and text that is no number becomes 0, then 16.
            return Answer{200, posters->Of(asked.empty() ? 600 : std::clamp(std::atoi(asked.c_str()), 16, 4000)), "image/png"};
        });
    InitializeLibraryModule(_engine);
    _movies = std::make_unique<LibraryListPageViewModel>(_library, MoviesPageKind());
    kit::ViewModels::Register(QStringLiteral("MediaMoviePageViewModel"), [this] { return _movies.get(); });
}

MovieGrid::~MovieGrid() {
    // The window goes first, while the name its page uses is still registered and the view model
    // and engine still exist.
    _window.reset();
    kit::ViewModels::Unregister(QStringLiteral("MediaMoviePageViewModel"));
}

bool MovieGrid::Show() {
    QQmlComponent component(&_engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                      "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                      "ApplicationWindow { width: 1280; height: 800\n"
                      "  Material.theme: Theme.materialTheme; color: Theme.background\n"
                      "  MediaMoviePage { anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench/grid.qml")));
    _window.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!_window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    // As the program's windows are drawn.
    kit::DrawWithoutDepthBuffer(*_window);
    _window->show();
    Settle();
    // Looked up after settling; the item belongs to the window, so the pointer holds only while
    // the window is open.
    _grid = _window->findChild<QQuickItem*>(QStringLiteral("grid"));
    if (!_grid) std::fprintf(stderr, "the movies page has no grid\n");
    return _grid != nullptr;
}

void MovieGrid::Settle() {
    WaitUntil([&] {
        if (_movies->IsLoading() || _movies->IsIncrementalLoading()) return false;
        auto covers = Covers();
        // With no covers at all this is true, so an empty library settles as soon as its loading
        // ends.
        return std::none_of(covers.begin(), covers.end(), Loading);
    });
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

std::map<std::string, int> MovieGrid::Widths() const {
    std::lock_guard lock(_widthsMutex);
    return _widths;
}

std::vector<QQuickItem*> MovieGrid::Covers() const {
    std::vector<QQuickItem*> out;
    if (!_window) return out;
    // Walks the tree with a stack instead of recursion. Children of a hidden item are not visited,
    // which leaves out the covers of hidden cards; the result is not in screen order.
    std::vector<QQuickItem*> open{_window->contentItem()};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        // A cover shows only once its picture is there: it counts while its card is visible.
        if (item->objectName() == QLatin1String("cover")) out.push_back(item);
        if (!item->isVisible()) continue;
        for (auto* child : item->childItems()) open.push_back(child);
    }
    return out;
}

}  // namespace rz::app::test
