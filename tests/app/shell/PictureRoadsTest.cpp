// The pictures of the cards and pages not covered by their own pages' tests, each a road from a
// server or a file to the screen: a suggestion's logo, a person's card (its picture and the blurred
// foot under its name), an actor's page and a local file's thumbnail. Each goes through the kit's
// bounded decoder (an ImageEx): a bomb of each kind, served from a fake server on 127.0.0.1 (the
// thumbnail: a file), is shown at the size drawn or refused, and ordinary art shows. Beside them the
// roads a hostile peer drives past the decoder: a plain Image, BorderImage or AnimatedImage, and an
// <img> in a server's text shown as rich text (by a card, or by a button, menu entry or list entry
// the style draws), all fetched by the QML engine's own network access, and the bounded roads fed a
// huge answer, a drip that never ends and garbage.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "app/shell/App.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "core/Paths.h"
#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {
namespace {

struct Road {
    const char* name;
    const char* qml;      // %1: the picture's address
    const char* picture;  // the picture item's object name
    bool local;           // a file rather than a server's address
};

const Road kRoads[] = {
    {"a suggestion's logo",
     "RecommendCard { width: 640; height: 360; item: QtObject { property url cover: ''; property url titleImage: '%1'\n"
     "  property string name: 'Name'; property string year: ''; property string scoreText: ''\n"
     "  property string overview: ''; property bool isFavorited: false; property bool isPlayed: false } }",
     "titleImage", false},
    {"a person's card",
     "PeopleCard { width: 160; height: 260; item: QtObject { property url avatar: '%1'; property string name: 'Ann'\n"
     "  property string role: 'Lead'; property bool useImmersiveCover: false; property bool isFavorited: false } }",
     "avatar", false},
    {"an actor's page",
     "MediaActorPage { width: 1000; height: 700; viewModel: QtObject { property url avatar: '%1'\n"
     "  property string name: 'Ann'; property string subtitle: ''; property string description: ''\n"
     "  property bool isLoading: false; property bool isFavorited: false; property bool isFavoriting: false\n"
     "  property bool isMoviesEmpty: true; property bool isSeriesEmpty: true; property var movies: null\n"
     "  property var series: null } }",
     "avatar", false},
    {"a local file's thumbnail",
     "LocalStorageGridItem { width: 240; height: 200; item: QtObject { property bool isFolder: false\n"
     "  property string cover: '%1'; property bool isCoverFailed: false; property real duration: 0\n"
     "  property string name: 'clip.mkv'; property double progress: 0; function onImageFailed() {} } }",
     "cover", true},
};

struct Bomb {
    const char* name;
    std::string bytes;
    bool shows;
};

// The app's QML engine and a fake picture server on 127.0.0.1, which a test routes and starts.
class PictureServerTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeAppModule(engine); }
    void TearDown() override {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    void Start() { port = rz::test::StartLoopback(server, thread, "picture"); }

    ShellFixture f;
    rz::test::TempHome home;
    kit::QmlEngine engine;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

class PictureRoadsTest : public PictureServerTest {
protected:
    void SetUp() override {
        PictureServerTest::SetUp();
        bombs = {
            {"strip.png", rz::test::StripPngBytes({1, 60000}), true},
            {"mono.png", rz::test::MonoPngBytes({5000, 5000}), true},
            {"big.jpg", rz::test::FlatJpegBytes({5790, 5790}), true},
            {"circles.svg", rz::test::SvgBombBytes(20000), false},
            {"header.png", rz::test::PngHeaderBytes({30000, 30000}), false},
            {"art.png", rz::test::ArtBytes({3000, 3000}, "png"), true},
            {"art.jpg", rz::test::ArtBytes({6000, 6000}, "jpeg"), true},
        };
        for (const auto& bomb : bombs) {
            files[bomb.name] = bomb.bytes;
            rz::test::WriteFile(home.Path() / bomb.name, bomb.bytes);
        }
        server.Get(R"(/p/([^?]+))", [this](const httplib::Request& req, httplib::Response& res) {
            auto it = files.find(req.matches[1].str());
            if (it == files.end()) res.status = 404;
            else res.set_content(it->second, "application/octet-stream");
        });
        Start();
    }

    std::vector<Bomb> bombs;
    std::map<std::string, std::string> files;
};

TEST_F(PictureRoadsTest, EachRoadsPictureIsBoundedOrRefused) {
    int round = 0;
    for (const auto& road : kRoads) {
        for (const auto& bomb : bombs) {
            SCOPED_TRACE(std::string(road.name) + ", " + bomb.name);
            ++round;
            const QString url =
                road.local ? QUrl::fromLocalFile(QString::fromStdString((home.Path() / bomb.name).string())).toString()
                           : QStringLiteral("http://127.0.0.1:%1/p/%2?r=%3").arg(port).arg(bomb.name).arg(round);
            QQmlComponent component(&engine);
            component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
                                             "import RarezoRurozo.Library\nimport RarezoRurozo.Files\n"
                                             "Window { width: 1000; height: 700; visible: true\n%1 }")
                                  .arg(QString::fromLatin1(road.qml).arg(url))
                                  .toUtf8(),
                              QUrl(QStringLiteral("qrc:/test/Road.qml")));
            std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
            ASSERT_TRUE(window) << component.errorString().toStdString();
            QQuickItem* picture = nullptr;
            std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
                if (item->objectName() == QLatin1String(road.picture) && qobject_cast<kit::ImageEx*>(item)) return item;
                for (auto* child : item->childItems())
                    if (auto* found = find(child)) return found;
                return nullptr;
            };
            ASSERT_TRUE(QTest::qWaitFor([&] {
                picture = find(window->contentItem());
                if (!picture) return false;
                const int status = picture->property("status").toInt();
                return status == kit::ImageEx::Ready || status == kit::ImageEx::Error;
            }, 30000)) << "no bounded picture " << road.picture << " settled";
            EXPECT_EQ(picture->property("status").toInt(), bomb.shows ? kit::ImageEx::Ready : kit::ImageEx::Error);
            if (bomb.shows) {
                // Decoded at the pixels it is drawn at (once the layout gives it room), not the stored picture's.
                EXPECT_TRUE(QTest::qWaitFor([&] { return picture->width() > 0 && picture->height() > 0; }));
                const QSize size = picture->property("imageSize").toSize();
                const qreal dpr = window->effectiveDevicePixelRatio();
                EXPECT_LE(size.width(), std::ceil(picture->width() * dpr));
                EXPECT_LE(size.height(), std::ceil(picture->height() * dpr));
            }
            // With RZ_SCREENSHOT_DIR set, each road with ordinary art is saved there.
            const auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
            if (!dir.isEmpty() && bomb.name == std::string("art.png"))
                window->grabWindow().save(dir + QStringLiteral("/picture-road-%1.png").arg(round));
        }
    }
}

// What a hostile or broken peer answers for a picture.
struct HostileAnswer {
    const char* name;
    std::string bytes;  // none: a drip, a byte at a time for ever (a file: a pipe nobody writes)
    bool shows;         // an ImageEx shows it, at the size it is drawn at
};

struct HostileRoad {
    const char* name;
    const char* qml;      // %1: the picture's address
    const char* picture;  // the item whose status settles; empty: a text, which has none
    bool local;           // a file rather than a server's address
    bool bounded;         // an ImageEx, which may fetch; the others may not even ask
};

const HostileRoad kHostileRoads[] = {
    {"a plain Image", "Image { objectName: 'road'; width: 200; height: 200; source: '%1' }", "road", false, false},
    {"a BorderImage", "BorderImage { objectName: 'road'; width: 200; height: 200; source: '%1' }", "road", false,
     false},
    {"an AnimatedImage", "AnimatedImage { objectName: 'road'; width: 200; height: 200; source: '%1' }", "road", false,
     false},
    {"a server's name shown as rich text", "Label { text: \"<img src='%1'> Ann\" }", "", false, false},
    {"a person's card",
     "PeopleCard { width: 160; height: 260; item: QtObject { property url avatar: '%1'; property string name: 'Ann'\n"
     "  property string role: 'Lead'; property bool useImmersiveCover: false; property bool isFavorited: false } }",
     "avatar", false, true},
    {"a local file's thumbnail",
     "LocalStorageGridItem { width: 240; height: 200; item: QtObject { property bool isFolder: false\n"
     "  property string cover: '%1'; property bool isCoverFailed: false; property real duration: 0\n"
     "  property string name: 'clip.mkv'; property double progress: 0; function onImageFailed() {} } }",
     "cover", true, true},
};

class HostilePictureRoadsTest : public PictureServerTest {
protected:
    void SetUp() override {
        PictureServerTest::SetUp();
        answers = {
            {"huge", rz::test::PaddedPngBytes(rz::test::ArtBytes({64, 64}, "png"), kit::MaxPictureBytes + (8 << 20)),
             false},
            {"bomb", rz::test::FlatJpegBytes({5790, 5790}), true},
            {"drip", {}, false},
            {"garbage", std::string(4096, 'x'), false},
        };
        for (const auto& answer : answers) {
            const auto file = home.Path() / answer.name;
            if (!answer.bytes.empty())
                rz::test::WriteFile(file, answer.bytes);
            else
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }
        server.Get(R"(/p/([^?]+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1].str();
            {
                std::lock_guard lock(mutex);
                ++asked[name + "?" + req.get_param_value("r")];
            }
            const auto it = std::find_if(answers.begin(), answers.end(), [&](const auto& a) { return name == a.name; });
            if (it == answers.end()) {
                // The bound of a look for what must not come: the sentinel's answer leaves a request
                // sent just before it the time to arrive.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                res.status = 404;
            } else if (!it->bytes.empty()) {
                res.set_content(it->bytes, "image/png");
            } else {
                res.set_chunked_content_provider("image/png", [this](std::size_t offset, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a dripping peer on purpose
                    if (stopping) return false;
                    const char byte = offset < 8 ? "\x89PNG\r\n\x1a\n"[offset] : '\0';
                    return sink.write(&byte, 1);
                });
            }
        });
        Start();
    }
    void TearDown() override {
        // A reader still waiting on the pipe is let go: it reads its end.
        if (int fd = ::open((home.Path() / "drip").c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
        stopping = true;
        PictureServerTest::TearDown();
    }
    int Asked(const std::string& name) {
        std::lock_guard lock(mutex);
        return asked[name];
    }
    // Asks the server for a picture it does not have, after all the window has shown so far, and
    // waits for the answer: the engine's picture reader takes its work in turn, so a picture the
    // window's texts asked for has been asked (or read) by then.
    bool SettlePictureReader(QQuickWindow& window) {
        // A text asks for its pictures as it is laid out, before the frame that shows it.
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.update();
        if (!swapped.wait(10000)) return false;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage {}", QUrl(QStringLiteral("qrc:/test/Settle.qml")));
        std::unique_ptr<QQuickItem> image(qobject_cast<QQuickItem*>(component.create()));
        if (!image) return false;
        image->setParentItem(window.contentItem());
        image->setProperty("source", QUrl(QStringLiteral("http://127.0.0.1:%1/p/missing?r=settle%2").arg(port).arg(++settles)));
        // Image's statuses: Ready 1, Error 3.
        return QTest::qWaitFor([&] { return image->property("status").toInt() == 1 || image->property("status").toInt() == 3; },
                               20000);
    }

    std::vector<HostileAnswer> answers;
    std::mutex mutex;
    std::map<std::string, int> asked;
    std::atomic<bool> stopping{false};
    int settles = 0;
};

TEST_F(HostilePictureRoadsTest, EachRoadRefusesWhatABrokenPeerSendsAndShowsItsPlaceholder) {
    int round = 0;
    for (const auto& road : kHostileRoads) {
        for (const auto& answer : answers) {
            // The download's own time bound is a hundred seconds: ImageCacheTest drips against a short one.
            if (road.bounded && !road.local && answer.bytes.empty()) continue;
            SCOPED_TRACE(std::string(road.name) + ", " + answer.name);
            ++round;
            const QString url =
                road.local
                    ? QUrl::fromLocalFile(QString::fromStdString((home.Path() / answer.name).string())).toString()
                    : QStringLiteral("http://127.0.0.1:%1/p/%2?r=%3").arg(port).arg(answer.name).arg(round);
            // Asked after the road's picture, the sentinel settles once the engine has dealt with it.
            const QString sentinel = QStringLiteral("http://127.0.0.1:%1/p/missing?r=%2").arg(port).arg(round);
            QQmlComponent component(&engine);
            component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
                                             "import RarezoRurozo.Library\nimport RarezoRurozo.Files\n"
                                             "Window { width: 1000; height: 700; visible: true\n"
                                             "Column { %1\nImage { objectName: 'sentinel'; source: '%2' } } }")
                                  .arg(QString::fromLatin1(road.qml).arg(url), sentinel)
                                  .toUtf8(),
                              QUrl(QStringLiteral("qrc:/test/HostileRoad.qml")));
            std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
            ASSERT_TRUE(window) << component.errorString().toStdString();
            std::function<QQuickItem*(QQuickItem*, const char*)> find = [&](QQuickItem* item,
                                                                            const char* name) -> QQuickItem* {
                if (item->objectName() == QLatin1String(name)) return item;
                for (auto* child : item->childItems())
                    if (auto* found = find(child, name)) return found;
                return nullptr;
            };
            const auto settled = [&](const char* name) {
                auto* item = find(window->contentItem(), name);
                if (!item) return false;
                // Image's and ImageEx's statuses share their numbers: Ready 1, Error 3.
                const int status = item->property("status").toInt();
                return status == kit::ImageEx::Ready || status == kit::ImageEx::Error;
            };
            // Every case is tried: one that never settles does not hide the others.
            if (!QTest::qWaitFor([&] { return settled("sentinel") && (!*road.picture || settled(road.picture)); },
                                 20000)) {
                ADD_FAILURE() << "the picture never settled";
                continue;
            }
            if (!road.bounded) {
                EXPECT_EQ(Asked(answer.name + std::string("?") + std::to_string(round)), 0)
                    << "QML fetched a remote picture itself";
                if (*road.picture) {
                    EXPECT_EQ(find(window->contentItem(), road.picture)->property("status").toInt(),
                              kit::ImageEx::Error);
                }
                continue;
            }
            auto* picture = find(window->contentItem(), road.picture);
            ASSERT_TRUE(qobject_cast<kit::ImageEx*>(picture));
            EXPECT_EQ(picture->property("status").toInt(), answer.shows ? kit::ImageEx::Ready : kit::ImageEx::Error);
            if (answer.shows) {
                const QSize size = picture->property("imageSize").toSize();
                const qreal dpr = window->effectiveDevicePixelRatio();
                EXPECT_LE(size.width(), std::ceil(picture->width() * dpr));
                EXPECT_LE(size.height(), std::ceil(picture->height() * dpr));
            }
        }
    }
}

// Checks that the window shows `name` as plain text, and that nothing holds the pipe open for reading
// (a reader of a pipe waits on it: a writer that does not wait finds one).
void ExpectShownPlainAndPipeUnread(QQuickWindow& window, const QString& name, const std::string& pipe) {
    std::vector<QQuickItem*> texts;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->inherits("QQuickText") && item->property("text").toString() == name) texts.push_back(item);
        for (auto* child : item->childItems()) collect(child);
    };
    collect(window.contentItem());
    EXPECT_FALSE(texts.empty()) << "the name is not shown";
    for (auto* text : texts)
        EXPECT_EQ(text->property("textFormat").toInt(), 0) << "the name is read as rich text";  // Text.PlainText
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_LT(fd, 0) << "the name's picture was read from the pipe";
    if (fd >= 0) ::close(fd);
}

// A server's name that reads as rich text: the cards show it as it is, and the <img> in it reads
// nothing (a pipe nobody writes would hold the engine's picture reader for ever) and asks nothing.
TEST_F(HostilePictureRoadsTest, ACardShowsAServersTaggedNameAsTextAndReadsNoPictureItNames) {
    const std::string pipe = (home.Path() / "drip").string();
    const QString name = QStringLiteral("<b>Ann</b><img src='file://%1' width=40 height=40>"
                                        "<img src='http://127.0.0.1:%2/p/huge?r=name' width=40 height=40>")
                             .arg(QString::fromStdString(pipe))
                             .arg(port);
    const struct {
        const char* Name;
        const char* Qml;  // %1: the name
    } cards[] = {
        {"a person's card",
         "PeopleCard { width: 160; height: 260; item: QtObject { property url avatar: ''\n"
         "  property string name: \"%1\"; property string role: \"%1\"\n"
         "  property bool useImmersiveCover: false; property bool isFavorited: false } }"},
        {"a movie's card",
         "ProductCard { width: 160; height: 300; item: QtObject {\n"
         "  property string name: \"%1\"; property string year: \"%1\"\n"
         "  property string cover: ''; property string symbol: ''; property bool useImmersiveCover: false\n"
         "  property bool isFavorited: false; property bool isPlayed: false; property bool isEmpty: false\n"
         "  property bool isFolder: false; property string scoreText: \"%1\" } }"},
        {"an immersive movie's card",
         "ProductCard { width: 160; height: 300; item: QtObject {\n"
         "  property string name: \"%1\"; property string year: \"%1\"\n"
         "  property string cover: ''; property string symbol: ''; property bool useImmersiveCover: true\n"
         "  property bool isFavorited: false; property bool isPlayed: false; property bool isEmpty: false\n"
         "  property bool isFolder: false; property string scoreText: \"%1\" } }"},
        {"a shared file",
         "LocalStorageGridItem { width: 240; height: 200; item: QtObject { property bool isFolder: false\n"
         "  property string cover: ''; property bool isCoverFailed: false; property real duration: 0\n"
         "  property string name: \"%1\"; property double progress: 0; function onImageFailed() {} } }"},
    };
    for (const auto& card : cards) {
        SCOPED_TRACE(card.Name);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
                                         "import RarezoRurozo.Library\nimport RarezoRurozo.Files\n"
                                         "Window { width: 600; height: 400; visible: true\n%1 }")
                              .arg(QString::fromLatin1(card.Qml).arg(QString(name).replace('"', "\\\"")))
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/TaggedName.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(SettlePictureReader(*window));
        ExpectShownPlainAndPipeUnread(*window, name, pipe);
        EXPECT_EQ(Asked("huge?name"), 0) << "the name's picture was asked for";
    }
    // The tip that shows a cut name in full: the style's, one for the engine.
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                     "Window { width: 600; height: 400; visible: true\n"
                                     "  Item { objectName: 'tipped'; width: 100; height: 40; property bool shown: false\n"
                                     "    ToolTip.text: \"%1\"; ToolTip.visible: shown\n"
                                     "    property QtObject tip: ToolTip.toolTip } }")
                          .arg(QString(name).replace('"', "\\\""))
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/test/TaggedTip.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* tipped = window->findChild<QQuickItem*>(QStringLiteral("tipped"));
    ASSERT_TRUE(tipped);
    tipped->setProperty("shown", true);
    auto* tip = tipped->property("tip").value<QObject*>();
    ASSERT_TRUE(tip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }));
    ASSERT_TRUE(SettlePictureReader(*window));
    ExpectShownPlainAndPipeUnread(*window, name, pipe);
}

// Waits on the pipe beside a test: a reader held on it (the window's thread, opening it for a
// picture) is let go at once and counted, so that a road that reads it fails instead of hanging.
class PipeWatch {
public:
    explicit PipeWatch(std::string pipe)
        : _pipe(std::move(pipe)), _thread([this] {
              while (!_stop) {
                  if (int fd = ::open(_pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                      ++_readers;
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a watch over the whole test
              }
          }) {}
    ~PipeWatch() {
        _stop = true;
        _thread.join();
    }
    // The readers found since the last call.
    int Take() { return _readers.exchange(0); }

private:
    std::string _pipe;
    std::atomic<bool> _stop{false};
    std::atomic<int> _readers{0};
    std::thread _thread;
};

// A road of an outside name to a control whose text the style draws (its IconLabel). `opener` names
// the items opened, in turn, before the check: a combo box's list, a popup, or a button clicked.
struct ControlRoad {
    const char* name;
    const char* qml;  // %1: the name
    std::vector<const char*> opener;
};

// Each family of the style's controls that draw their text through an IconLabel, in Material (the
// GPU's style) and in the software renderer's (%2: M or S).
const ControlRoad kStyleRoads[] = {
    {"a button", "%2.Button { text: \"%1\" }", {}},
    {"a disabled button", "%2.Button { enabled: false; text: \"%1\" }", {}},
    {"a button named once it is made",
     "%2.Button { objectName: 'late'; property bool named: false; text: named ? \"%1\" : ''; onClicked: named = true }",
     {"late"}},
    {"a tool button", "%2.ToolButton { text: \"%1\" }", {}},
    {"a round button", "%2.RoundButton { text: \"%1\" }", {}},
    {"a tab", "TabBar { width: 400; %2.TabButton { text: \"%1\" } }", {}},
    {"an item delegate", "%2.ItemDelegate { text: \"%1\" }", {}},
    {"a menu's entry", "%2.Menu { objectName: 'menu'; %2.MenuItem { text: \"%1\" } }", {"menu"}},
    {"a combo box's list", "%2.ComboBox { objectName: 'box'; width: 300; model: [\"%1\"] }", {"box"}},
};
const ControlRoad kMaterialOnlyRoads[] = {
    {"a check delegate", "M.CheckDelegate { text: \"%1\" }", {}},
    {"a radio delegate", "M.RadioDelegate { text: \"%1\" }", {}},
    {"a switch delegate", "M.SwitchDelegate { text: \"%1\" }", {}},
    {"a sub-menu's entry", "M.Menu { objectName: 'menu'; M.Menu { title: \"%1\" } }", {"menu"}},
};

// The program's own roads whose view models a test can stand in for.
const ControlRoad kProgramRoads[] = {
    {"the player's source button and its menu",
     "OverlayHeader { width: 1000; viewModel: QtObject { property string title: ''\n"
     "  property bool isSourceSelectable: true; property var selectedSource: ({ name: \"%1\" })\n"
     "  property var sources: [{ name: \"%1\", isSelected: true }] } }",
     {"sourceSelector"}},
    {"the season list's entries",
     "MediaProductSeasonSection { width: 900; viewModel: QtObject { id: vm\n"
     "  property QtObject currentSeason: QtObject { property string name: \"%1\"; property var items: null }\n"
     "  property ListModel seasons: ListModel { Component.onCompleted: append({ item: vm.currentSeason }) } } }",
     {"seasonList"}},
    {"the subtitle font list",
     "SubtitleSettingsPanel { viewModel: QtObject { property var fonts: [\"%1\"]\n"
     "  property string subtitleFontFamily: \"%1\"; property bool isSubtitleEnabled: true\n"
     "  property var player: ({ isPlaybackInitialized: true }) } }",
     {"subtitleSettingsPanel", "subtitleFontComboBox"}},
};

// An outside name (a server's, a file's, a device's) shown by a control the style draws: it shows
// as it is, and the <img> in it opens nothing.
TEST_F(HostilePictureRoadsTest, EachControlShowsAnOutsideNameAsTextAndReadsNoPictureItNames) {
    const std::string pipe = (home.Path() / "drip").string();
    const QString name =
        QStringLiteral("<b>bold</b><img src='file://%1' width=40 height=40>").arg(QString::fromStdString(pipe));
    QString quoted = name;
    quoted.replace('"', "\\\"");
    struct Shown {
        std::string name;
        QString qml;
        std::vector<const char*> opener;
    };
    std::vector<Shown> roads;
    for (const char* style : {"M", "S"})
        for (const auto& road : kStyleRoads)
            roads.push_back({std::string(road.name) + " (" + style + ")",
                             QString::fromLatin1(road.qml).arg(quoted, QLatin1String(style)), road.opener});
    for (const auto& road : kMaterialOnlyRoads)
        roads.push_back({road.name, QString::fromLatin1(road.qml).arg(quoted), road.opener});
    for (const auto& road : kProgramRoads)
        roads.push_back({road.name, QString::fromLatin1(road.qml).arg(quoted), road.opener});

    PipeWatch watch(pipe);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        QQmlComponent component(&engine);
        component.setData(
            QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material as M\n"
                           "import RarezoRurozo.SoftwareStyle as S\nimport RarezoRurozo.Kit\n"
                           "import RarezoRurozo.Library\nimport RarezoRurozo.Player\n"
                           "Window { width: 1000; height: 700; visible: true\n%1 }")
                .arg(road.qml)
                .toUtf8(),
            QUrl(QStringLiteral("qrc:/test/TaggedControl.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (const char* opened : road.opener) {
            auto* item = window->findChild<QObject*>(QLatin1String(opened));
            ASSERT_TRUE(item) << opened;
            QObject* popup = item->property("popup").value<QObject*>();
            if (!popup && item->metaObject()->indexOfMethod("open()") >= 0) popup = item;
            if (popup) {
                QMetaObject::invokeMethod(popup, "open");
                ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); })) << opened;
            } else {
                QMetaObject::invokeMethod(item, "clicked");
            }
        }
        ASSERT_TRUE(SettlePictureReader(*window));
        ExpectShownPlainAndPipeUnread(*window, name, pipe);
        EXPECT_EQ(watch.Take(), 0) << "the name's picture was read from the pipe";
    }
}

// The plain pictures of the QML that ships, each with the one road its source comes by. A plain Image
// (BorderImage, AnimatedImage) reads a file on Qt's picture thread, unbounded and unguarded (a pipe
// holds it in open() for good, and the exit with it): none may be given a user's or a server's
// picture, which goes through ImageEx. A new one must be added here with its road: the source its
// file gives it, and why that source is safe.
TEST(PlainImageRoadsTest, EveryPlainImageDrawsOnlyPackagedOrDrawnPictures) {
    struct Road {
        const char* Source;
        const char* Why;
    };
    const std::map<QString, std::vector<Road>> roads{
        {"RarezoRurozo/Startup/ConnectorConfigItemControl.qml",
         {{"source: picture.packagedSource",
           "the kind's packaged picture: the view model's packagedIcon, empty for the configuration's own"}}},
        {"RarezoRurozo/Startup/ConnectorGlyph.qml", {{"source: root.source", "the kind's packaged picture: Connectors.icon(type)"}}},
        {"RarezoRurozo/Startup/QrSignInPanel.qml", {{"source: root.image", "the sign-in code the program draws, as a data: PNG"}}},
        {"RarezoRurozo/Kit/PathIcon.qml", {{"image://kiticon", "the kit's icons, drawn"}}},
        {"RarezoRurozo/Kit/CardControl.qml", {{"surface.patch.source", "a card's shadow and face, drawn: image://kitcard"}}},
    };
    const QRegularExpression plain(QStringLiteral(R"(^\s*(Image|BorderImage|AnimatedImage|AnimatedSprite)\s*\{)"),
                                   QRegularExpression::MultilineOption);
    std::map<QString, std::size_t> found;
    std::map<QString, QString> texts;
    int files = 0;
    for (QDirIterator it(QStringLiteral(":/qt/qml/RarezoRurozo"), {QStringLiteral("*.qml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        std::size_t count = 0;
        for (auto match = plain.globalMatch(text); match.hasNext(); match.next()) ++count;
        if (count) {
            const QString name = file.fileName().mid(int(std::strlen(":/qt/qml/")));
            found[name] += count;
            texts[name] = text;
        }
    }
    ASSERT_GT(files, 50) << "the shipped QML was not found";
    for (const auto& [name, count] : found) {
        const auto road = roads.find(name);
        EXPECT_NE(road, roads.end()) << name.toStdString() << " has a plain picture of no known road";
        if (road != roads.end()) {
            EXPECT_EQ(count, road->second.size()) << name.toStdString();
            for (const auto& known : road->second)
                EXPECT_TRUE(texts[name].contains(QLatin1String(known.Source)))
                    << name.toStdString() << " no longer takes " << known.Source << " (" << known.Why << ")";
        }
    }
    for (const auto& [name, road] : roads) EXPECT_TRUE(found.count(name)) << name.toStdString() << " no longer has it";
    // The packaged road: every kind's picture is a file under the assets' icons folder.
    for (int type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        const QUrl icon = ConnectorConfigItemViewModel::DefaultIconOf(static_cast<ConnectorType>(type));
        ASSERT_TRUE(icon.isLocalFile());
        EXPECT_TRUE(icon.toLocalFile().startsWith(QString::fromStdString((core::AssetsFolder() / "icons").string())));
    }
}

}  // namespace
}  // namespace rz::app::test
