// The source and track selector in a window over a stand-in page view model: which choices it shows,
// how it shares the width it may use, when it stacks, and that picking an entry runs the entry's
// command and closes the list.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "../HomeFixture.h"
#include "app/library/LibraryModule.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

// A page view model with only the selection the selector reads: n sources, a audio entries and s
// subtitle entries, the first of each selected; `audioName` follows the audio entries' names. Each
// entry counts the runs of its command.
QByteArray StandIn(int sources, int audios, int subtitles, const QString& audioName = {}) {
    return QStringLiteral(R"(import QtQuick
QtObject {
    function entries(kind, n, more) {
        let list = []
        for (let i = 0; i < n; ++i)
            list.push(entry.createObject(this, { name: kind + " " + (i + 1) + more, subtitle: i ? "second line" : "" }))
        return list
    }
    property Component entry: Component {
        QtObject {
            id: e
            property string name
            property string subtitle
            property bool isSelected: false
            property int runs: 0
            property QtObject activeCommand: QtObject {
                function execute() { e.runs += 1 }
            }
        }
    }
    property QtObject sources: QtObject {
        property var sources: []
        property var audios: []
        property var subtitles: []
        property var selectedSource: sources.length ? sources[0] : null
        property var selectedAudio: audios.length ? audios[0] : null
        property var selectedSubtitle: subtitles.length ? subtitles[0] : null
    }
    function runs(n) { return sources.sources[n].runs }
    Component.onCompleted: {
        sources.sources = entries("Source", %1, "")
        sources.audios = entries("Audio", %2, "%4")
        sources.subtitles = entries("Subtitle", %3, "")
    }
})")
        .arg(sources)
        .arg(audios)
        .arg(subtitles)
        .arg(audioName)
        .toUtf8();
}

class DetailSelectorViewTest : public ::testing::Test {
protected:
    DetailSelectorViewTest() {
        kernel = UseStringTables();
        InitializeLibraryModule(engine);
    }
    ~DetailSelectorViewTest() override {
        window.reset();
        rz::test::DrainEvents();
        kit::ViewModels::Unregister(QStringLiteral("MediaProductDetailPageViewModel"));
    }
    // The selector in a window, over a stand-in with the given lists.
    QQuickItem* Load(int sources, int audios, int subtitles, double parentWidth, bool adaptive,
                     const QString& audioName = {}) {
        QQmlComponent model(&engine);
        model.setData(StandIn(sources, audios, subtitles, audioName), QUrl(QStringLiteral("qrc:/test/StandIn.qml")));
        standIn.reset(model.create());
        EXPECT_TRUE(standIn) << model.errorString().toStdString();
        kit::ViewModels::Register(QStringLiteral("MediaProductDetailPageViewModel"), [this] { return standIn.get(); });
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Library\n"
                                         "ApplicationWindow { width: 1000; height: 700; visible: true\n"
                                         "  MediaSourceTrackSelector { objectName: \"page\"; itemHeight: 52;"
                                         " enableAdaptiveLayout: %1; parentWidth: %2 } }")
                              .arg(adaptive ? "true" : "false")
                              .arg(parentWidth)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/Selector.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        return window ? window->findChild<QQuickItem*>(QStringLiteral("page")) : nullptr;
    }
    QQuickItem* Part(const char* name) const { return window->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    // The visible items of the name, popups included (they hang in the window's overlay).
    std::vector<QQuickItem*> Shown(const char* name) const {
        return ShownItems(*window, name);
    }
    // How often the command of the n-th source ran.
    int Runs(int n) const {
        QVariant runs;
        QMetaObject::invokeMethod(standIn.get(), "runs", Q_RETURN_ARG(QVariant, runs), Q_ARG(QVariant, n));
        return runs.toInt();
    }

    std::shared_ptr<kit::Kernel> kernel;
    kit::QmlEngine engine;
    std::unique_ptr<QObject> standIn;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(DetailSelectorViewTest, TheChoicesShareTheWidthWithTwelveBetween) {
    struct Case {
        int Sources, Audios, Subtitles;
        double ParentWidth;
        bool Holder, SourceButton, SubtitleButton, AudioButton;
        double Width;
    } cases[] = {
        // One source, nothing else: the plain line alone, at most 280 wide.
        {1, 0, 0, 600, true, false, false, false, 280},
        // No source at all still counts the plain line.
        {0, 0, 0, 200, true, false, false, false, 200},
        // One real audio track and the unset entry make two: the audio choice shows.
        {2, 2, 1, 600, false, true, true, true, 192},
        {2, 1, 0, 600, false, true, false, false, 280},
        {1, 0, 1, 500, true, false, true, false, 244},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Sources << "/" << c.Audios << "/" << c.Subtitles << " @" << c.ParentWidth);
        auto* selector = Load(c.Sources, c.Audios, c.Subtitles, c.ParentWidth, false);
        ASSERT_TRUE(selector);
        EXPECT_EQ(Part("singleSourceHolder")->isVisible(), c.Holder);
        EXPECT_EQ(Part("sourceButton")->isVisible(), c.SourceButton);
        EXPECT_EQ(Part("subtitleButton")->isVisible(), c.SubtitleButton);
        EXPECT_EQ(Part("audioButton")->isVisible(), c.AudioButton);
        for (auto* name : {"singleSourceHolder", "sourceButton", "subtitleButton", "audioButton"})
            EXPECT_DOUBLE_EQ(Part(name)->width(), c.Width) << name;
        EXPECT_FALSE(selector->property("vertical").toBool());
        EXPECT_DOUBLE_EQ(Part("audioButton")->height(), 52);
    }
}

TEST_F(DetailSelectorViewTest, ItStacksWhenTheWidthIsTooSmallForItsChoices) {
    // Two audio entries and a subtitle need 880 at the start and 800 after a change of the width.
    auto* selector = Load(2, 2, 1, 880, true);
    ASSERT_TRUE(selector);
    EXPECT_TRUE(selector->property("vertical").toBool());
    EXPECT_DOUBLE_EQ(Part("audioButton")->width(), 880);
    selector->setProperty("parentWidth", 801);
    EXPECT_FALSE(selector->property("vertical").toBool());
    EXPECT_DOUBLE_EQ(Part("audioButton")->width(), (801 - 24) / 3.0);
    selector->setProperty("parentWidth", 800);
    EXPECT_TRUE(selector->property("vertical").toBool());
    // A width of 0 or less changes nothing.
    selector->setProperty("parentWidth", 0);
    EXPECT_TRUE(selector->property("vertical").toBool());
    // Without the adaptive layout it never stacks.
    selector = Load(2, 2, 1, 300, false);
    EXPECT_FALSE(selector->property("vertical").toBool());
    // The parts stand side by side in one row.
    EXPECT_DOUBLE_EQ(Part("sourceButton")->y(), Part("audioButton")->y());
    EXPECT_LT(Part("sourceButton")->x() + Part("sourceButton")->width(), Part("subtitleButton")->x());
}

TEST_F(DetailSelectorViewTest, PickingAnEntryRunsItsCommandAndClosesTheList) {
    ASSERT_TRUE(Load(3, 0, 0, 600, false));
    auto* button = Part("sourceButton");
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->findChild<QQuickItem*>(QStringLiteral("choiceName"))->property("text").toString(),
              QStringLiteral("Source 1"));
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    auto* popup = button->property("popup").value<QObject*>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(WaitUntil([&] { return popup->property("opened").toBool(); }));
    QQuickItem* third = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (auto* entry : Shown("choiceEntry"))
            if (entry->property("modelData").value<QObject*>()->property("name").toString() == QStringLiteral("Source 3"))
                third = entry;
        return third != nullptr;
    }));
    QMetaObject::invokeMethod(third, "clicked");
    EXPECT_EQ(Runs(2), 1);
    EXPECT_EQ(Runs(0), 0);
    ASSERT_TRUE(WaitUntil([&] { return !popup->property("visible").toBool(); }));
}

// A long audio track name at the width three choices share beside a 1280 window's poster: cut on the
// button, it shows whole in the button's tool tip; in the list it wraps to two lines inside its entry,
// and where those cut it too its entry's tool tip shows it whole.
TEST_F(DetailSelectorViewTest, ALongAudioNameCutOnItsButtonShowsWholeInItsToolTipAndWrapsInTheList) {
    const QString longName =
        QStringLiteral(" - English - Dolby TrueHD 7.1 with Atmos - Commentary by the director and the composer");
    ASSERT_TRUE(Load(2, 3, 1, 760, false, longName));
    auto* button = Part("audioButton");
    ASSERT_TRUE(button && button->isVisible());
    auto* name = button->findChild<QQuickItem*>(QStringLiteral("choiceName"));
    ASSERT_TRUE(name);
    ASSERT_TRUE(WaitUntil([&] { return name->property("truncated").toBool(); })) << "the name fits: the test shows nothing";
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseMove(window.get(), centre + QPoint(1, 0));
    QTest::mouseMove(window.get(), centre);
    // The text of the tool tip shown in the window, once it has faded in.
    auto tipShown = [&] {
        QString text;
        for (auto* layer : window->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (auto* popup : layer->childItems())
                    if (popup->isVisible() && popup->opacity() > 0 && popup->parentItem() && popup->parent() &&
                        popup->parent()->inherits("QQuickToolTip"))
                        text = popup->parent()->property("text").toString();
        return text;
    };
    EXPECT_TRUE(WaitUntil([&] { return tipShown() == QStringLiteral("Audio 1") + longName; }, 5000))
        << tipShown().toStdString();
    if (auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grabWindow().save(dir + "/detail-selector-long-audio-tip.png");

    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre);
    auto* popup = button->property("popup").value<QObject*>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(WaitUntil([&] { return popup->property("opened").toBool(); }));
    EXPECT_TRUE(WaitUntil([&] { return tipShown().isEmpty(); }, 3000)) << "the button's tip covers the list";
    std::vector<QQuickItem*> entries;
    ASSERT_TRUE(WaitUntil([&] { return (entries = Shown("choiceEntry")).size() == 3; }));
    QQuickItem* cutEntry = nullptr;
    // Read once the list has opened and laid out its wrapped names (a loaded machine takes frames).
    WaitUntil([&] {
        for (auto* entry : entries) {
            auto* line = entry->findChild<QQuickItem*>(QStringLiteral("choiceEntryName"));
            if (!popup->property("opened").toBool() || !line ||
                !entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()))
                     .contains(line->mapRectToScene(QRectF(0, 0, line->width(), line->height()))))
                return false;
        }
        return true;
    }, 3000);
    for (auto* entry : entries) {
        auto* line = entry->findChild<QQuickItem*>(QStringLiteral("choiceEntryName"));
        ASSERT_TRUE(line);
        const auto text = line->property("text").toString().toStdString();
        EXPECT_GE(line->property("lineCount").toInt(), 2) << text;
        EXPECT_LE(line->property("lineCount").toInt(), 2) << text;
        const QRectF box = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
        EXPECT_TRUE(box.contains(line->mapRectToScene(QRectF(0, 0, line->width(), line->height())))) << text;
        EXPECT_LE(line->property("contentHeight").toDouble(), line->height() + 0.5) << text;
        if (line->property("truncated").toBool()) cutEntry = entry;
    }
    if (auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grabWindow().save(dir + "/detail-selector-long-audio-list.png");
    ASSERT_TRUE(cutEntry) << "two lines hold the name: no entry needs its tip";
    const QPoint over = cutEntry->mapToScene(QPointF(cutEntry->width() / 2, cutEntry->height() / 2)).toPoint();
    QTest::mouseMove(window.get(), over + QPoint(1, 0));
    QTest::mouseMove(window.get(), over);
    EXPECT_TRUE(WaitUntil([&] { return tipShown().startsWith(QStringLiteral("Audio ")) && tipShown().contains(longName); }, 5000))
        << tipShown().toStdString();
    // Picking the cut entry still picks it.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, over);
    ASSERT_TRUE(WaitUntil([&] { return !popup->property("visible").toBool(); }));
}

}  // namespace
}  // namespace rz::app::test
