// The search and episode dialogs in a window, in both languages, from 640 x 480 to 1600 x 1000: what
// they list, that mouse clicks (shift for a range) reach the view models, and that nothing leaves the
// window. With RZ_SCREENSHOT_DIR set, each state is also saved there.
#include <algorithm>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "DanmakuMatchFixture.h"
#include "app/danmaku/DanmakuMatchModule.h"
#include "ui-kit/QmlEngine.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

class DanmakuDialogsViewTest : public DanmakuMatchFixture, public ::testing::WithParamInterface<const char*> {
protected:
    DanmakuDialogsViewTest() : DanmakuMatchFixture(GetParam()) {
        InitializeDanmakuMatchModule(engine);
    }
    ~DanmakuDialogsViewTest() override {
        window.reset();
        rz::test::DrainEvents();
    }

    void Load(DanmakuSelectorViewModel* selector) {
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport QtQuick.Controls.Material\nimport RarezoRurozo.DanmakuMatch\n"
            "ApplicationWindow { id: root; width: 1600; height: 1000; visible: true; color: \"#202020\"\n"
            "  Material.theme: Material.Dark; Material.accent: Material.LightBlue\n"
            "  property DanmakuSelectorViewModel selector\n"
            "  DanmakuSearchDialog { selector: root.selector }\n"
            "  DanmakuEpisodeDialog { selector: root.selector } }",
            QUrl(QStringLiteral("qrc:/test/DanmakuDialogs.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        window->setProperty("selector", QVariant::fromValue(selector));
    }
    // Delegates of a list have their view's content item as parent item only: the search follows
    // the item tree.
    QQuickItem* Find(const QString& name) const { return Find(window->contentItem(), name); }
    static QQuickItem* Find(QQuickItem* item, const QString& name) {
        if (!item) return nullptr;
        if (item->objectName() == name) return item;
        for (auto* child : item->childItems())
            if (auto* found = Find(child, name)) return found;
        return nullptr;
    }
    QRectF Rect(const QString& name) const {
        auto* item = Find(name);
        return item && item->isVisible() ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    bool Opened(const char* dialog) const {
        auto* popup = window->findChild<QObject*>(QString::fromLatin1(dialog));
        return popup && popup->property("opened").toBool();
    }
    void Click(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const auto rect = Rect(name);
        ASSERT_FALSE(rect.isEmpty()) << name.toStdString();
        QTest::mouseClick(window.get(), Qt::LeftButton, modifiers, rect.center().toPoint());
    }
    bool AllInside(const QStringList& names) const {
        const QRectF bounds(0, 0, window->width(), window->height());
        return std::all_of(names.begin(), names.end(), [&](const QString& name) {
            const auto rect = Rect(name);
            return !rect.isEmpty() && bounds.contains(rect);
        });
    }
    // Every named part shows inside the window.
    void ExpectInside(const QStringList& names) {
        const QRectF bounds(0, 0, window->width(), window->height());
        for (const auto& name : names) {
            const auto rect = Rect(name);
            EXPECT_FALSE(rect.isEmpty()) << name.toStdString();
            EXPECT_TRUE(bounds.contains(rect)) << name.toStdString() << " at " << window->width() << "x" << window->height();
        }
    }
    // At each size: the parts fit, and the window is saved.
    void AtEverySize(const std::string& state, const QStringList& names) {
        for (QSize size : {QSize(640, 480), QSize(1600, 1000)}) {
            QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
            window->resize(size);
            ASSERT_TRUE(WaitFor([&] { return window->contentItem()->width() == size.width(); }));
            // A frame at the new size (its layouts placed), then the dialog's enter transition.
            ASSERT_TRUE(WaitFor([&] { return frames.count() > 0 && AllInside(names); }));
            ExpectInside(names);
            const auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                window->grabWindow().save(QStringLiteral("%1/danmaku-%2-%3-%4x%5.png")
                                              .arg(dir, QString::fromStdString(state), QString::fromLatin1(GetParam()))
                                              .arg(size.width())
                                              .arg(size.height()));
        }
    }

    kit::QmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_P(DanmakuDialogsViewTest, SearchChooseAndTickARangeOfEpisodes) {
    DanmakuSelectorViewModel selector({"season-1", "Show", false, std::nullopt, 3}, Searchers());
    std::vector<DanmakuMatch> matches;
    selector.OnMatched([&](const DanmakuMatch& m) { matches.push_back(m); });
    Load(&selector);
    if (!window) return;

    selector.open();
    ASSERT_TRUE(WaitFor([&] { return Opened("danmakuSearchDialog") && selector.Results().size() == 3; }));
    ASSERT_TRUE(WaitFor([&] { return !Rect("danmakuResult2").isEmpty(); }));

    // A result without episodes: the failure says so, with a retry.
    Click("danmakuResult0");
    ASSERT_TRUE(Row(selector.Results(), 0)->IsSelected());
    Click("danmakuSearchConfirmButton");
    ASSERT_TRUE(WaitFor([&] { return !selector.Failure().isEmpty(); }));
    AtEverySize("search-failure", {"danmakuSearchBox", "danmakuResult0", "danmakuSearchFailure", "danmakuRetryButton",
                                   "danmakuSearchCancelButton", "danmakuSearchConfirmButton"});

    window->resize(1600, 1000);
    ASSERT_TRUE(WaitFor([&] { return window->contentItem()->width() == 1600; }));
    Click("danmakuResult1");
    EXPECT_FALSE(Row(selector.Results(), 0)->IsSelected());
    AtEverySize("search", {"danmakuSearchBox", "danmakuSearchButton", "danmakuResult1", "danmakuSearchCancelButton",
                           "danmakuSearchConfirmButton"});

    Click("danmakuSearchConfirmButton");
    ASSERT_TRUE(WaitFor([&] { return Opened("danmakuEpisodeDialog") && !Opened("danmakuSearchDialog"); }));
    ASSERT_TRUE(WaitFor([&] { return !Rect("danmakuEpisode3").isEmpty(); }));
    AtEverySize("episodes", {"danmakuSelectAllButton", "danmakuEpisode0", "danmakuOffsetBox",
                             "danmakuEpisodeCancelButton", "danmakuEpisodeConfirmButton"});

    window->resize(1600, 1000);
    ASSERT_TRUE(WaitFor([&] { return window->contentItem()->width() == 1600; }));
    auto* list = selector.Episodes();
    ASSERT_NE(list, nullptr);
    Click("danmakuEpisode5", Qt::ShiftModifier);  // rows 0 to 2 were chosen: now 0 to 5
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Row(list->Rows(), i)->IsSelected(), i <= 5) << i;
    Click("danmakuEpisode1");  // a plain click turns one row off
    EXPECT_FALSE(Row(list->Rows(), 1)->IsSelected());

    Click("danmakuEpisodeConfirmButton");
    Click("danmakuEpisodeConfirmButton");  // the dialog is closing: nothing more is handed over
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].Episodes.size(), 5u);
    EXPECT_EQ(matches[0].Parent.Id, "1");
    ASSERT_TRUE(WaitFor([&] { return !Opened("danmakuEpisodeDialog"); }));
}

// The episode offset takes what is typed as a whole number, by Enter, Tab or the Confirm button: a
// decimal's places and letters are refused, an emptied box keeps its number and one beyond the range
// is its nearest end; what the box shows is what Confirm hands over.
TEST_P(DanmakuDialogsViewTest, TheOffsetBoxTakesTypedNumbers) {
    enum Ending { Enter, Tab, Confirm };
    const struct {
        const char* typed;
        Ending ending;
        int offset;
        const char* shown;
    } cases[] = {
        {"-4", Tab, -4, "-4"},    {"3.5", Enter, 3, "3"},
        {"3,5", Tab, 3, "3"},     {"", Tab, 3, "3"},
        {"abc", Enter, 3, "3"},   {"99999999999", Enter, 9999, "9999"},
        {"-", Tab, 9999, "9999"}, {"-99999999999", Tab, -9999, "-9999"},
        {"+7", Confirm, 7, "7"},
    };
    DanmakuSelectorViewModel selector({"season-1", "Show", false, std::nullopt, 3}, Searchers());
    std::vector<DanmakuMatch> matches;
    selector.OnMatched([&](const DanmakuMatch& m) { matches.push_back(m); });
    Load(&selector);
    if (!window) return;
    window->requestActivate();
    selector.open();
    ASSERT_TRUE(WaitFor([&] { return Opened("danmakuSearchDialog") && selector.Results().size() == 3; }));
    ASSERT_TRUE(WaitFor([&] { return !Rect("danmakuResult1").isEmpty(); }));
    Click("danmakuResult1");
    Click("danmakuSearchConfirmButton");
    ASSERT_TRUE(WaitFor([&] { return Opened("danmakuEpisodeDialog") && !Rect("danmakuOffsetBox").isEmpty(); }));
    // Confirm deletes the list: a guarded pointer, and what Confirm hands over is read from the match.
    QPointer<DanmakuEpisodeListViewModel> list = selector.Episodes();
    ASSERT_NE(list, nullptr);
    auto* box = Find("danmakuOffsetBox");
    auto* input = box->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(input);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        ASSERT_TRUE(matches.empty());
        Click("danmakuOffsetBox");
        input->forceActiveFocus();
        ASSERT_TRUE(WaitFor([&] { return input->hasActiveFocus(); }));
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Backspace);
        for (const char* k = c.typed; *k; ++k) QTest::keyClick(window.get(), *k);
        if (c.ending == Enter)
            QTest::keyClick(window.get(), Qt::Key_Return);
        else if (c.ending == Tab)
            QTest::keyClick(window.get(), Qt::Key_Tab);
        else
            Click("danmakuEpisodeConfirmButton");
        if (c.ending == Confirm) {
            ASSERT_TRUE(WaitFor([&] { return matches.size() == 1; })) << "Confirm takes the typed offset";
            EXPECT_EQ(matches[0].Offset, c.offset);
            break;  // the dialog closes
        }
        ASSERT_TRUE(list);
        EXPECT_TRUE(WaitFor([&] { return list->Offset() == c.offset; })) << list->Offset();
        EXPECT_EQ(box->property("displayText").toString(), QString::fromLatin1(c.shown));
        EXPECT_EQ(input->property("text").toString(), QString::fromLatin1(c.shown));
        if (c.ending == Enter) {
            EXPECT_TRUE(Opened("danmakuEpisodeDialog")) << "Enter in the box does not confirm";
        }
    }
    EXPECT_EQ(matches.size(), 1u);
}

// A dandanplay search that fails shows its reason beside Bilibili's results, never the empty state;
// pressing the retry once the server answers lists both.
TEST_P(DanmakuDialogsViewTest, AFailedSearchShowsWhyAndItsRetryListsTheResults) {
    dandan.OnJson("GET", "/search/anime", "<html><body>down for maintenance</body></html>", 503);
    DanmakuSelectorViewModel selector({"ep-1", "Show", true, 1, 1}, Searchers());
    Load(&selector);
    if (!window) return;
    selector.open();
    ASSERT_TRUE(WaitFor([&] { return Opened("danmakuSearchDialog") && !selector.IsSearching(); }));
    ASSERT_TRUE(WaitFor([&] { return !Rect("danmakuSearchFailure").isEmpty() && !Rect("danmakuResult0").isEmpty(); }));
    EXPECT_EQ(Find("danmakuSearchFailure")->property("text").toString(),
              ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {ResourceToolkit::Text(StringNames::DanDanPlay), "503"}));
    EXPECT_TRUE(Rect("danmakuEmptyHolder").isEmpty());
    AtEverySize("search-source-failed", {"danmakuSearchBox", "danmakuResult0", "danmakuSearchFailure", "danmakuRetryButton",
                                         "danmakuSearchCancelButton", "danmakuSearchConfirmButton"});

    window->resize(1600, 1000);
    ASSERT_TRUE(WaitFor([&] { return window->contentItem()->width() == 1600; }));
    dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[{"animeId":1,"bangumiId":"b1","animeTitle":"Show"}]})");
    Click("danmakuRetryButton");
    ASSERT_TRUE(WaitFor([&] { return !selector.IsSearching() && selector.Results().size() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return Rect("danmakuSearchFailure").isEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(Languages, DanmakuDialogsViewTest, ::testing::Values("en-US", "zh-CN"));

}  // namespace
}  // namespace rz::app::test
