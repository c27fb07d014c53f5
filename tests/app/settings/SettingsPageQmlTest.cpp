/*
 * Loads the real settings page into a window and drives it with clicks and keys, checking layout,
 * dialogs, the cache buttons, the export dialog and what typing stores. The base fixture registers
 * the view models the QML asks for, and Load then creates the page, so registration has to come
 * first. Because the page initialises and opens its dialogs asynchronously, the tests wait for a
 * state through WaitFor or Settle before they look at it. Find reaches items by name inside the
 * page, and Press and ScrollTo bring them into view before use. A second fixture adds typing under
 * different locales.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QLocale>
#include <QTest>
#include <QThread>
#include <QPointer>

#include <functional>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "SettingsTestSupport.h"
#include "core/Paths.h"
#include "app/common/BiliAccount.h"
#include "app/settings/BiliAccountSectionViewModel.h"
#include "app/settings/TraktAccountSectionViewModel.h"
#include "app/settings/PageSettings.h"
#include "app/startup/BiliSignInViewModel.h"
#include "app/settings/SettingsModule.h"
#include "app/settings/ai/AISettingsPageViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/App.h"
#include "ui-kit/FilePickerSupport.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"

namespace rz::app::test {
namespace {

// The QML warnings printed while it lives (a binding loop is one), kept in order.
class QmlWarnings {
public:
    // The message handler belongs to the whole process. The earlier one is kept and put back by
    // the destructor, so two of these must end in the reverse of the order in which they began.
    QmlWarnings() { _previous = qInstallMessageHandler(Record); }
    ~QmlWarnings() { qInstallMessageHandler(_previous); }
    // Static because Qt takes a plain function as its handler, with no object to carry the list.
    // It therefore outlives each instance, and a test has to clear it before it starts to record.
    static QStringList& Seen() {
        static QStringList seen;
        return seen;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Keeps only warnings that mention a qrc:/ path, as those raised from the bundled QML do.
        // Other messages are dropped while this handler is installed, not passed to the previous
        // one.
        if (type == QtWarningMsg && message.contains(QLatin1String("qrc:/"))) Seen() << message;
    }
    QtMessageHandler _previous;
};

struct PageCase {
    const char* language;
    int width;
    int height;
};

// The page as the main frame shows it, in a window of its own, with an Emby configuration open. With
// RZ_SCREENSHOT_DIR set, the page is also saved there, scrolled through.
class SettingsPageQmlTest : public ::testing::TestWithParam<PageCase> {
protected:
    // Everything the page reads is put in place before Load: an open configuration with one backup
    // line, so that the line list has something to show, and two keywords, so that there is one to
    // delete.
    SettingsPageQmlTest() : f(GetParam().language) {
        f.Open(MakeConfig("emby1", ConnectorType::Emby,
                          R"({"Name":"Living room","UserName":"ann@example.com","Host":"http://media.lan","Port":8096,)"
                          R"("BackupLinesJson":"[{\"Id\":\"a\",\"Name\":\"Office\",\"Host\":\"https://office.example\",)"
                          R"(\"Port\":443,\"Path\":\"emby\"}]"})"));
        f.Page().addKeyword(QStringLiteral("Remux"));
        f.Page().addKeyword(QStringLiteral("2160p"));
        // The registered functions capture this, so they must not be called once the fixture is
        // gone; the destructor unregisters each of them.
        kit::ViewModels::Register(QStringLiteral("SettingsPageViewModel"), [this] { return &f.Page(); });
        kit::ViewModels::Register(QStringLiteral("BiliAccountSectionViewModel"), [this] {
            // The smart pointer from the kernel ends with this statement, so the raw pointer
            // handed to QML relies on the kernel holding on to the service.
            return f.Kernel().GetRequiredService<BiliAccountSectionViewModel>().get();
        });
        kit::ViewModels::Register(QStringLiteral("TraktAccountSectionViewModel"), [this] {
            return f.Kernel().GetRequiredService<TraktAccountSectionViewModel>().get();
        });
        kit::ViewModels::Register(QStringLiteral("BiliStartupViewModel"),
                                  [this] { return f.Kernel().GetRequiredService<BiliStartupViewModel>().get(); });
        InitializeAppModule(engine);
        InitializeSettingsModule(engine);
        window.resize(GetParam().width, GetParam().height);
        window.setColor(QColor("#121317"));
    }
    // The order matters. The page goes first while its view models are still registered, then the
    // events its removal left in the queue are run, and only then are the names unregistered.
    ~SettingsPageQmlTest() override {
        page.reset();
        rz::test::DrainEvents();
        for (const char* name : {"SettingsPageViewModel", "BiliAccountSectionViewModel", "BiliStartupViewModel",
                                 "TraktAccountSectionViewModel"})
            kit::ViewModels::Unregister(QString::fromLatin1(name));
    }

    // Makes a new page each time and drops the one before, which lets a test open the page again
    // to see what was stored. Gives null when the QML cannot be created.
    QQuickItem* Load() {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Settings/SettingsPage.qml")));
        page.reset(qobject_cast<QQuickItem*>(component.create()));
        // An EXPECT with a return of its own, because ASSERT returns without a value and cannot be
        // used in a method that gives one. The component's error text says which QML failed.
        EXPECT_TRUE(page) << component.errorString().toStdString();
        if (!page) return nullptr;
        // This sets the visual parent only. The page is still owned by the unique_ptr, and the
        // window does not delete it.
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        return page.get();
    }
    // Scrolls the button into view and presses it as a user does.
    void Press(QQuickItem* button) {
        // A failed ASSERT in this helper leaves the helper alone; the calling test runs on and has
        // to notice through its own checks.
        ASSERT_TRUE(rz::test::WaitLaidOut(window));
        auto* flick = Find(QStringLiteral("settingsScroll"))->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(flick);
        // Measured in the scrolled content and not in the window, so the result does not depend on
        // how far the page is scrolled now. In a window 740 high, a button at 2000 gives a
        // contentY of 2000 - 370 = 1630, and one at 100 is held at 0.
        const double y = button->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        flick->setProperty("contentY", std::max(0.0, y - window.height() / 2.0));
        Settle();
        // Scrolling may make controls anew near the view, so the layout has to come to rest again
        // before the button's place is taken for the click.
        ASSERT_TRUE(rz::test::WaitLaidOut(window));
        const QPointF center = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // A click outside the window would reach nothing and fail much later as a missing dialog,
        // so the place is checked here.
        ASSERT_GE(center.y(), 0);
        ASSERT_LE(center.y(), window.height());
        QTest::mouseClick(&window, Qt::LeftButton, {}, center.toPoint());
    }
    // Scrolls the item to the middle of the view, as a user does before using it.
    void ScrollTo(QQuickItem* item) {
        ASSERT_TRUE(rz::test::WaitLaidOut(window));
        auto* flick = Find(QStringLiteral("settingsScroll"))->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(flick);
        // The same reckoning as in Press, but without a click: the item's top ends up at half the
        // window's height, unless it lies too near the start of the page.
        const double y = item->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        flick->setProperty("contentY", std::max(0.0, y - window.height() / 2.0));
        Settle();
        ASSERT_TRUE(rz::test::WaitLaidOut(window));
    }
    // Searches below any item, which the tests use for one card or for the whole window; Find
    // starts at the page.
    static QQuickItem* FindIn(QQuickItem* item, const QString& name) { return FindItem(item, name); }
    QQuickItem* Find(const QString& name) const { return FindIn(page.get(), name); }

    // Saves the page scrolled from top to bottom, one window height at a time.
    void Shots(const std::string& name) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        auto* scroll = Find(QStringLiteral("settingsScroll"));
        ASSERT_TRUE(scroll);
        auto* flick = scroll->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(flick);
        int index = 0;
        // Steps of nine tenths of the window let neighbouring pictures overlap. With a window of
        // 740 and a content of 1500 the offsets are 0, 666 and 1332, the last held back to 760 so
        // that the picture ends at the bottom of the page. The limit of 40 ends the loop should
        // the content keep growing.
        for (double y = 0; index < 40; y += window.height() * 0.9, ++index) {
            // Read again in each round, since the content's height may change as the page is
            // scrolled.
            const double total = flick->property("contentHeight").toDouble();
            flick->setProperty("contentY", std::min(y, std::max(0.0, total - window.height())));
            Settle();
            QThread::msleep(100);  // a picture for a person: the transitions have run out
            Settle();
            window.grabWindow().save(dir + QStringLiteral("/%1-%2.png").arg(QString::fromStdString(name)).arg(index, 2, 10, QLatin1Char('0')));
            if (y + window.height() >= total) break;
        }
    }

    // The window as it is, into $RZ_SCREENSHOT_DIR/<name>-<language>-<width>x<height>.png when set.
    void Shot(const char* name) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        Settle();
        QThread::msleep(300);  // a picture for a person: the transitions have run out
        Settle();
        window.grabWindow().save(QStringLiteral("%1/%2-%3-%4x%5.png")
                                     .arg(dir, QLatin1String(name), QLatin1String(GetParam().language))
                                     .arg(GetParam().width)
                                     .arg(GetParam().height));
    }

    // Members are destroyed from the last to the first: the page, then the window, then the engine
    // that made the page. Keep this order when adding one.
    SettingsFixture f;
    kit::QmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> page;
};

TEST_P(SettingsPageQmlTest, EverySettingHasItsCardAndNothingLeavesThePageSides) {
    ASSERT_TRUE(Load());
    // Loading only starts the initialisation. Until Config is set, the cards may not yet show the
    // open configuration.
    ASSERT_TRUE(WaitFor([&] { return f.Page().Config() != nullptr; })) << "the page initialises as it opens";
    Settle();
    const double width = page->width();
    // A list of its own, so appending the Trakt settings leaves what PageSettings gives to other
    // tests as it is.
    auto settings = PageSettings();
    settings.insert(settings.end(), TraktSectionSettings().begin(), TraktSectionSettings().end());
    for (const auto& setting : settings) {
        // The cards bear the key name of their setting, so a setting added to the list without a
        // card fails at the ASSERT below.
        const auto key = QString::fromStdString(SettingsToolkit::KeyName(setting.Key));
        SCOPED_TRACE(key.toStdString());
        auto* card = Find(key);
        ASSERT_TRUE(card);
        auto topLeft = card->mapToItem(page.get(), QPointF(0, 0));
        EXPECT_GE(topLeft.x(), 0);
        // The half pixel allows for fractional layout positions: on a page 1120 wide, a right edge
        // at 1120.5 still passes.
        EXPECT_LE(topLeft.x() + card->width(), width + 0.5);
        // A control that is not found is passed over. A card has only the kind its setting needs,
        // and cards far from the view have let theirs go, so those are measured by the card alone.
        for (const char* control : {"toggle", "choice", "number", "text"})
            if (auto* c = FindIn(card, QString::fromLatin1(control))) {
                auto left = c->mapToItem(page.get(), QPointF(0, 0)).x();
                EXPECT_GE(left, topLeft.x()) << control;
                EXPECT_LE(left + c->width(), topLeft.x() + card->width() + 0.5) << control << " inside its card";
            }
    }
    for (const char* name : {"currentConfig", "configCard", "changeIconButton", "reselectConfigButton", "backupLines",
                             "keywords", "mpvConfig", "imageCache", "danmakuCache", "exportConfig", "biliAccount",
                             "biliSignInButton", "traktAccount", "traktSignInButton"}) {
        auto* item = Find(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        EXPECT_TRUE(item->isVisible()) << name;
        auto left = item->mapToItem(page.get(), QPointF(0, 0)).x();
        EXPECT_LE(left + item->width(), width + 0.5) << name;
    }
    for (const auto& key : BiliAccount::SettingKeys()) {
        auto* card = Find(QString::fromLatin1(key.Name));
        ASSERT_TRUE(card) << key.Name;
        auto* field = FindIn(card, QStringLiteral("text"));
        ASSERT_TRUE(field) << key.Name;
        // Secret fields must hide what is typed; the 0 for the others is TextInput.Normal, which
        // shows it.
        EXPECT_EQ(field->property("echoMode").toInt(), key.Secret ? 2 : 0) << key.Name;  // TextInput.Password
        auto left = field->mapToItem(page.get(), QPointF(0, 0)).x();
        EXPECT_GE(left, 0) << key.Name;
        EXPECT_LE(left + field->width(), width + 0.5) << key.Name;
    }
    Shots(std::string("settings-") + GetParam().language + "-" + std::to_string(GetParam().width) + "x" +
          std::to_string(GetParam().height));
}

TEST_P(SettingsPageQmlTest, TheAIServicesCardOpensTheServicesDialog) {
    auto services = f.Kernel().GetRequiredService<ai::AISettingsPageViewModel>();
    // The dialog receives the very instance held here, so the test can watch it load and compare
    // the pointers below.
    kit::ViewModels::Register(QStringLiteral("AISettingsPageViewModel"), [&] { return services.get(); });
    // Unregisters on every way out, including an ASSERT that returns early. Being declared after
    // services, it is destroyed first, so the registered function never outlives the variable it
    // refers to.
    struct Unregister {
        ~Unregister() { kit::ViewModels::Unregister(QStringLiteral("AISettingsPageViewModel")); }
    } unregister;
    ASSERT_TRUE(Load());
    ASSERT_TRUE(WaitFor([&] { return f.Page().Config() != nullptr; }));
    Settle();
    auto* button = Find(QStringLiteral("aiServicesOpen"));
    ASSERT_TRUE(button);
    // Searched with findChild and not with Find: a popup is a QObject but not a visual item, so a
    // walk through the items would not meet it.
    EXPECT_FALSE(page->findChild<QObject*>(QStringLiteral("aiServicesDialog"))) << "made when first opened";
    EXPECT_TRUE(services->ChatServices().isEmpty()) << "nothing is loaded before the dialog opens";
    Press(button);
    QObject* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = page->findChild<QObject*>(QStringLiteral("aiServicesDialog"));
        // opened turns true only when the opening transition has ended, while visible is already
        // true during it.
        return dialog && dialog->property("opened").toBool();
    })) << "the button opens the dialog";
    EXPECT_TRUE(WaitFor([&] { return services->ChatServices().size() == 24; })) << "the dialog opens on the chat services";
    EXPECT_EQ(dialog->property("viewModel").value<QObject*>(), services.get());
    QMetaObject::invokeMethod(dialog, "close");
    // Closing can start a save. Waiting for both to end keeps that work from running on while the
    // view model's registration is taken away.
    ASSERT_TRUE(WaitFor([&] { return !dialog->property("visible").toBool() && !services->IsSaving(); }));
}

// The setting cards a screen or more away from the view are not drawn and let their controls go
// (with what the renderer made for them, the style's shadow textures), keeping their sizes; near the
// view they are drawn and their controls made again.
TEST_P(SettingsPageQmlTest, SettingCardsAwayFromTheViewAreDrawnOnlyNearIt) {
    // The list is shared by the whole process and may hold warnings from an earlier test. It is
    // cleared before the page loads, so that those raised while loading count too.
    QmlWarnings::Seen().clear();
    const QmlWarnings warnings;
    ASSERT_TRUE(Load());
    ASSERT_TRUE(WaitFor([&] { return f.Page().Config() != nullptr; }));
    Settle();
    const auto settings = PageSettings();
    auto* first = Find(QString::fromStdString(SettingsToolkit::KeyName(settings.front().Key)));
    auto* last = Find(QString::fromStdString(SettingsToolkit::KeyName(settings.back().Key)));
    auto* flick = Find(QStringLiteral("settingsScroll"))->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(first && last && flick);
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    // Content coordinates stay the same while the page scrolls, so the places of both cards can be
    // compared and reused as scroll targets.
    auto top = [&](QQuickItem* item) { return item->mapToItem(content, QPointF(0, 0)).y(); };
    const double screen = flick->height();
    // Guards the rest of the test: with the cards this far apart, bringing one to the middle of
    // the view leaves the other more than a screen away.
    ASSERT_GT(top(last) - top(first), 4 * screen) << "settings over more than four screens";
    // A card's control while it is made, none while it is let go.
    auto control = [&](QQuickItem* card) {
        // The slot stays in the card while the control inside it comes and goes, so its item tells
        // the two states apart.
        auto* slot = FindIn(card, QStringLiteral("settingControl"));
        return slot ? slot->property("item").value<QQuickItem*>() : nullptr;
    };
    flick->setProperty("contentY", std::max(0.0, top(first) - screen / 2));
    Settle();
    EXPECT_EQ(first->opacity(), 1);
    EXPECT_EQ(last->opacity(), 0);
    // Hidden by opacity alone. An invisible item would be skipped by the layout, and the cards
    // below would move up.
    EXPECT_TRUE(last->isVisible()) << "laid out and found as before";
    EXPECT_TRUE(control(first));
    EXPECT_FALSE(control(last)) << "a card away from the view lets its control go";
    // Taken while the first card has its control and the last has none. The checks further down
    // compare them with the opposite state.
    const double firstHeight = first->height(), lastHeight = last->height();
    const double contentHeight = flick->property("contentHeight").toDouble();
    flick->setProperty("contentY", top(last) - screen / 2);
    Settle();
    EXPECT_EQ(last->opacity(), 1);
    EXPECT_EQ(first->opacity(), 0);
    EXPECT_TRUE(control(last)) << "made again near the view";
    EXPECT_FALSE(control(first));
    // The cards keep their sizes either way, so nothing moves as the controls come and go.
    EXPECT_EQ(first->height(), firstHeight);
    EXPECT_EQ(last->height(), lastHeight);
    EXPECT_EQ(flick->property("contentHeight").toDouble(), contentHeight);
    // Scrolled back up a screen at a time, every card comes and goes once more.
    for (double y = top(last); y > 0; y -= screen) {
        flick->setProperty("contentY", y);
        Settle();
    }
    // A binding loop while controls are made and let go is printed as a warning, not raised as an
    // error, so it would pass unnoticed without this check.
    EXPECT_TRUE(QmlWarnings::Seen().isEmpty()) << QmlWarnings::Seen().join(QLatin1Char('\n')).toStdString();
}

// A box being typed into keeps its control away from the view (the edit is not lost), until it lets
// go of the keyboard.
TEST_P(SettingsPageQmlTest, ABoxBeingTypedIntoStaysUntilItLetsGoOfTheKeyboard) {
    QmlWarnings::Seen().clear();
    const QmlWarnings warnings;
    ASSERT_TRUE(Load());
    window.requestActivate();
    ASSERT_TRUE(WaitFor([&] { return f.Page().Config() != nullptr && window.isExposed(); }));
    Settle();
    QQuickItem* card = nullptr;
    // Takes the first setting whose card holds a text box. The kind is read from the card's
    // setting object, which is there even while the control itself is not.
    for (const auto& setting : PageSettings())
        if (auto* c = Find(QString::fromStdString(SettingsToolkit::KeyName(setting.Key)));
            c && c->property("item").value<QObject*>()->property("control") == QLatin1String("text")) {
            card = c;
            break;
        }
    ASSERT_TRUE(card) << "a setting with a text box";
    ScrollTo(card);
    auto* box = FindIn(card, QStringLiteral("text"));
    ASSERT_TRUE(box);
    box->forceActiveFocus();
    ASSERT_TRUE(WaitFor([&] { return box->hasActiveFocus(); }));
    // Moves the cursor behind the text already there, so the letters are appended and the endsWith
    // check holds whatever the setting contained.
    QTest::keyClick(&window, Qt::Key_End);
    for (const char k : {'x', 'y', 'z'}) QTest::keyClick(&window, k);
    const QString typed = box->property("text").toString();
    EXPECT_TRUE(typed.endsWith(QLatin1String("xyz")));

    auto* flick = Find(QStringLiteral("settingsScroll"))->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(flick);
    // Picks the end of the page that is farther from the card. With a view 700 high the limit is
    // 2800: a card at 5000 is left by scrolling to 0, one at 1000 by scrolling to the bottom.
    const double away = card->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() >
                                4 * flick->height()
                            ? 0
                            : flick->property("contentHeight").toDouble() - flick->height();
    flick->setProperty("contentY", away);
    Settle();
    ASSERT_EQ(card->opacity(), 0) << "the card is away from the view";
    // Compares pointers, so a box made anew with the same text would not pass: it must be the same
    // object, with its cursor and its unfinished edit.
    EXPECT_EQ(FindIn(card, QStringLiteral("text")), box) << "the box being typed into stays";
    EXPECT_TRUE(box->hasActiveFocus());
    EXPECT_EQ(box->property("text").toString(), typed);

    // Moving the focus elsewhere ends the edit with the card still out of view, so the control
    // should now go without any further scrolling.
    flick->forceActiveFocus();
    EXPECT_TRUE(WaitFor([&] { return FindIn(card, QStringLiteral("text")) == nullptr; }))
        << "let go once it lets go of the keyboard";
    EXPECT_TRUE(QmlWarnings::Seen().isEmpty()) << QmlWarnings::Seen().join(QLatin1Char('\n')).toStdString();
}

// The page's dialogs are made when first asked for: a keyword is added through its dialog and
// deleted after the question, and the backup line dialog opens for a new line.
TEST_P(SettingsPageQmlTest, TheDialogsAreMadeWhenFirstAskedForAndDoTheirWork) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(WaitFor([&] { return f.Page().Config() != nullptr; }));
    Settle();
    for (const char* name : {"keywordDialog", "confirmDialog"})
        EXPECT_FALSE(page->findChild<QObject*>(QString::fromLatin1(name))) << name;
    // Later counts are taken relative to this list, so the test does not depend on how many
    // keywords there are to begin with.
    const QStringList before = f.Page().Keywords();

    auto* add = Find(QStringLiteral("addKeywordButton"));
    ASSERT_TRUE(add);
    Press(add);
    QObject* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = page->findChild<QObject*>(QStringLiteral("keywordDialog"));
        return dialog && dialog->property("opened").toBool();
    }));
    auto* box = dialog->findChild<QQuickItem*>(QStringLiteral("keywordBox"));
    auto* confirm = dialog->findChild<QQuickItem*>(QStringLiteral("keywordConfirm"));
    ASSERT_TRUE(box && confirm);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing to add yet";
    box->setProperty("text", QStringLiteral("HDR10"));
    ASSERT_TRUE(WaitFor([&] { return confirm->isEnabled(); }));
    // Emits the button's signal directly. Where the button lies plays no part here, unlike with
    // the buttons on the page, which are pressed with the mouse.
    QMetaObject::invokeMethod(confirm, "clicked");
    ASSERT_TRUE(WaitFor([&] { return f.Page().Keywords().size() == before.size() + 1; }));
    EXPECT_EQ(f.Page().Keywords().back(), QStringLiteral("HDR10"));
    // Waits until the dialog has gone completely, so that opened below can only speak of the
    // second opening.
    ASSERT_TRUE(WaitFor([&] { return !dialog->property("visible").toBool(); }));

    // Opened again, it is the same dialog.
    Press(add);
    ASSERT_TRUE(WaitFor([&] { return dialog->property("opened").toBool(); }));
    // Counts the dialogs by name: a page that made a new one for each press would have 2 by now.
    EXPECT_EQ(page->findChildren<QObject*>(QStringLiteral("keywordDialog")).size(), 1);
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(WaitFor([&] { return !dialog->property("visible").toBool(); }));

    // Find gives one delete button although there is one for each keyword; the check on
    // before.front() below expects it to be that of the first keyword.
    auto* remove = Find(QStringLiteral("deleteKeyword"));
    ASSERT_TRUE(remove);
    Press(remove);
    QObject* question = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        question = page->findChild<QObject*>(QStringLiteral("confirmDialog"));
        return question && question->property("opened").toBool();
    }));
    // The count still includes HDR10, added above. Pressing the button may only ask.
    EXPECT_EQ(f.Page().Keywords().size(), before.size() + 1) << "nothing is deleted before the answer";
    QMetaObject::invokeMethod(question, "accept");
    ASSERT_TRUE(WaitFor([&] { return f.Page().Keywords().size() == before.size(); }));
    EXPECT_FALSE(f.Page().Keywords().contains(before.front()));
    ASSERT_TRUE(WaitFor([&] { return !question->property("visible").toBool(); }));

    auto* addLine = Find(QStringLiteral("addBackupLineButton"));
    ASSERT_TRUE(addLine);
    window.requestActivate();
    // The steps that follow test keyboard focus, which needs the window itself to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Press(addLine);
    QQuickItem* name = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        // Waits for visible and not for opened, because the click below has to fall into the
        // opening transition.
        name = page->findChild<QQuickItem*>(QStringLiteral("LineNameBox"));
        return name && name->isVisible();
    })) << "the backup line dialog opens";
    // The second box clicked while the dialog still opens keeps the focus it took; each box then
    // takes the keyboard with one click.
    auto* host = page->findChild<QQuickItem*>(QStringLiteral("HostBox"));
    ASSERT_TRUE(host);
    auto* lineDialog = page->findChild<QObject*>(QStringLiteral("backupLineDialog"));
    // Clicks without scrolling, unlike Press, since the dialog lies over the page and does not
    // move with it.
    auto click = [&](QQuickItem* box) {
        QTest::mouseClick(&window, Qt::LeftButton, {}, box->mapToScene(QPointF(box->width() / 2, box->height() / 2)).toPoint());
    };
    ASSERT_TRUE(WaitFor([&] { return host->width() > 0 && host->isVisible(); }));
    click(host);
    ASSERT_TRUE(lineDialog);
    // The focus is checked only after the transition has ended, as its end is the moment at which
    // the dialog could take the focus for itself.
    ASSERT_TRUE(WaitFor([&] { return lineDialog->property("opened").toBool(); }));
    EXPECT_TRUE(host->hasActiveFocus()) << "the opening took the focus back";
    for (const char ch : std::string("https://b.example")) QTest::keyClick(&window, ch);
    click(name);
    EXPECT_TRUE(name->hasActiveFocus());
    for (const char ch : std::string("Office")) QTest::keyClick(&window, ch);
    // Both texts are read at the end, so characters that went to the wrong box show up in either
    // of them.
    EXPECT_EQ(host->property("text").toString(), QStringLiteral("https://b.example"));
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Office"));
}

// The storage card's buttons clear the open configuration's covers and the danmaku, and say so.
TEST_P(SettingsPageQmlTest, TheCacheButtonsClearAndSaySo) {
    // The folder is named after the id of the configuration opened in the constructor. With any
    // other name the page would neither count nor clear it.
    const auto covers = core::CacheFolder() / "ImageExCache" / "emby1";
    std::filesystem::create_directories(covers);
    // The stream is a temporary and closes at the end of this statement, so all 2048 bytes are on
    // disk before the page measures them.
    std::ofstream(covers / "cover", std::ios::binary) << std::string(2048, 'x');
    ASSERT_TRUE(Load());
    ASSERT_TRUE(WaitFor([&] { return f.Page().Config() != nullptr && !f.Page().ImageCacheSize().isEmpty(); }));
    // Formatted through the default locale, as the page is expected to do; in English 2048 bytes
    // read "2.00 KiB".
    EXPECT_EQ(f.Page().ImageCacheSize(), QLocale().formattedDataSize(2048));
    Settle();
    auto* clearCovers = Find(QStringLiteral("clearImageCache"));
    auto* clearDanmaku = Find(QStringLiteral("clearDanmakuCache"));
    ASSERT_TRUE(clearCovers && clearDanmaku);
    Press(clearCovers);
    // The tip is awaited first because the clearing runs asynchronously; checking the folder
    // straight after the press could come too early.
    ASSERT_TRUE(WaitFor([&] { return !f.Window().TipsOf(kit::InfoType::Success).empty(); }));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success).back(), ResourceToolkit::Text(StringNames::ClearCacheTip));
    EXPECT_FALSE(std::filesystem::exists(covers));
    ASSERT_TRUE(WaitFor([&] { return f.Page().ImageCacheSize() == ResourceToolkit::Text(StringNames::NoCache); }));
    Press(clearDanmaku);
    // The tips are not cleared in between, so the second success makes the list 2 long and stands
    // last.
    ASSERT_TRUE(WaitFor([&] { return f.Window().TipsOf(kit::InfoType::Success).size() == 2; }));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success).back(),
              ResourceToolkit::Text(StringNames::ClearDanmakuCacheSuccess));
}

// Export, with no desktop chooser on the bus: our save dialog opens in the home folder, titled and
// saying Save, offers a name, takes the typed name with ".xqv" added, and asks before it replaces the
// package.
TEST_P(SettingsPageQmlTest, ExportSavesWhereTheUserTypesAndAsksBeforeReplacing) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(WaitFor([&] { return f.Page().Config() != nullptr; }));
    Settle();
    auto* button = Find(QStringLiteral("exportConfigButton"));
    ASSERT_TRUE(button);
    // The page makes its file picker when first asked for.
    QPointer<QObject> dialog;
    // The folder of the last pick is where the dialog opens.
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kit::FilePickerSupport::LastFolderKey, f.Home().string());
    const auto package = f.Home() / "backup.xqv";
    // Searches from the window's content item, because the contents of an open popup hang in the
    // window's overlay and not below the page.
    auto shown = [&](const char* name) { return FindIn(window.contentItem(), QString::fromLatin1(name)); };
    // The first round saves to a free name with the Return key. The second finds that package in
    // place, uses the Save button and has to answer the question.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press(button);
        ASSERT_TRUE(WaitFor([&] {
            // Looked up only until it is found. The second round uses the same dialog, and the
            // QPointer would turn null if the page had deleted it.
            if (!dialog) dialog = page->findChild<QObject*>(QStringLiteral("fileDialog"));
            return dialog && dialog->property("opened").toBool();
        }));
        EXPECT_EQ(dialog->property("title").toString(), ResourceToolkit::Text(StringNames::Save));
        EXPECT_EQ(dialog->property("folder").toUrl(), QUrl::fromLocalFile(QString::fromStdString(f.Home().string())));
        auto* name = shown("fileName");
        ASSERT_TRUE(name);
        // Keys sent before the name box has the focus would go elsewhere, and the typed name would
        // be incomplete.
        ASSERT_TRUE(WaitFor([&] { return name->hasActiveFocus(); }));
        // The package is offered under the program's name and today's date.
        EXPECT_EQ(name->property("text").toString(),
                  QStringLiteral("RarezoRurozo-%1.xqv").arg(QDate::currentDate().toString(Qt::ISODate)));
        // Selects the offered name so that typing replaces it; otherwise "backup" would be added
        // to the dated name.
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        for (const char ch : std::string("backup")) QTest::keyClick(&window, ch);
        auto* save = shown("folderOpen");
        ASSERT_TRUE(save);
        EXPECT_EQ(save->property("text").toString(), ResourceToolkit::Text(StringNames::Save));
        const auto box = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
        // Matters most in the 640 by 480 cases, where a dialog sized for a larger window would
        // push the button out of reach.
        EXPECT_TRUE(QRectF(0, 0, window.width(), window.height()).contains(box)) << "Save lies inside the window";
        if (round == 0) {
            Shot("export-dialog");
            QTest::keyClick(&window, Qt::Key_Return);
            ASSERT_TRUE(WaitFor([&] { return f.Window().TipsOf(kit::InfoType::Success).size() == 1; }));
            EXPECT_TRUE(std::filesystem::exists(package));
            // The next round presses a button on the page, so the dialog covering it has to be
            // gone first.
            ASSERT_TRUE(WaitFor([&] { return !dialog->property("visible").toBool(); }));
            continue;
        }
        QTest::mouseClick(&window, Qt::LeftButton, {}, box.center().toPoint());
        ASSERT_TRUE(WaitFor([&] { return shown("replaceConfirm") != nullptr; })) << "the package exists: asked first";
        Shot("export-replace");
        auto* replace = shown("replaceConfirm");
        EXPECT_EQ(replace->property("text").toString(), ResourceToolkit::Text(StringNames::FileChooserReplaceButton));
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          replace->mapToScene(QPointF(replace->width() / 2, replace->height() / 2)).toPoint());
        // One success from the first round and one from this: the package is written again only
        // after the replacement was confirmed.
        ASSERT_TRUE(WaitFor([&] { return f.Window().TipsOf(kit::InfoType::Success).size() == 2; }));
    }
    EXPECT_TRUE(f.Window().TipsOf(kit::InfoType::Error).empty());
    EXPECT_TRUE(WaitFor([&] { return !dialog->property("visible").toBool(); }));
}

// The test name is made from the language and the width, such as English1120, without the height.
// Names must be unique within a suite, so a new case needs a width not yet used with its language,
// and a third language needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Sizes, SettingsPageQmlTest,
                         ::testing::Values(PageCase{"en-US", 1120, 740}, PageCase{"en-US", 640, 480},
                                           PageCase{"zh-CN", 1120, 740}, PageCase{"zh-CN", 640, 480},
                                           PageCase{"en-US", 1600, 1000}, PageCase{"zh-CN", 1600, 1000}),
                         [](const auto& info) {
                             return std::string(info.param.language[0] == 'e' ? "English" : "Chinese") +
                                    std::to_string(info.param.width);
                         });

// Typed numbers reach the stored setting as typed, read in the user's locale: decimals where the
// setting's step has them, whole numbers elsewhere, the nearest end of the setting's range for one
// beyond it, nothing for text that is no number; Enter and Tab alike end the edit. The page made again shows what was stored.
class SettingsPageTypingTest : public SettingsPageQmlTest {
protected:
    // The default locale holds for the whole process, so it is set back here; otherwise the last
    // locale of the cases would reach the tests that run afterwards.
    ~SettingsPageTypingTest() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(SettingsPageTypingTest, NumberBoxesTakeWhatTheUserTypesInTheUsersLocale) {
    // stored is the value expected in the settings and shown the text expected in the box, which
    // differ in form: 0.5 is shown as "0.50". The rows run in order on the same settings, so the
    // last one expects the 45 that the third row stored. The row with 99999999999 goes beyond a
    // 32-bit integer and must still end at 600 instead of wrapping round.
    const struct {
        const char* locale;
        SettingNames key;
        const char* typed;
        Qt::Key ending;
        double stored;
        const char* shown;
    } cases[] = {
        {"en_US", SettingNames::DanmakuOpacity, "0.5", Qt::Key_Return, 0.5, "0.50"},
        {"en_US", SettingNames::DanmakuFontSize, "2.5", Qt::Key_Return, 2.5, "2.5"},
        {"en_US", SettingNames::StepForwardSecond, "45", Qt::Key_Return, 45, "45"},
        {"de_DE", SettingNames::DanmakuOutlineSize, "2,5", Qt::Key_Return, 2.5, "2,5"},
        {"de_DE", SettingNames::DanmakuArea, "0,35", Qt::Key_Return, 0.35, "0,35"},
        {"zh_CN", SettingNames::DanmakuSpeed, "1.5", Qt::Key_Tab, 1.5, "1.5"},
        {"zh_CN", SettingNames::DanmakuFontSize, "2,5", Qt::Key_Tab, 2.5, "2.5"},
        {"en_US", SettingNames::StepBackwardSecond, "12.5", Qt::Key_Tab, 12, "12"},
        {"en_US", SettingNames::StepBackwardSecond, "99999999999", Qt::Key_Return, 600, "600"},
        {"zh_CN", SettingNames::MaxCacheSeconds, "-3", Qt::Key_Tab, 0, "0"},
        {"en_US", SettingNames::MaxVolume, "+150", Qt::Key_Tab, 150, "150"},
        {"en_US", SettingNames::DanmakuOpacity, "7", Qt::Key_Return, 1, "1.00"},
        // Text that is no number is refused whole: the setting keeps what it had.
        {"en_US", SettingNames::StepForwardSecond, "abc-1e9", Qt::Key_Return, 45, "45"},
    };
    for (const auto& c : cases) {
        const auto key = QString::fromStdString(SettingsToolkit::KeyName(c.key));
        SCOPED_TRACE(std::string(c.locale) + " " + key.toStdString() + " '" + c.typed + "'");
        // Set before the page is made, so that the box is created under the locale in which it is
        // typed into.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QQuickItem* box = nullptr;
        // Used twice for each row: once to type and once to see what a new page shows. An ASSERT
        // inside leaves only this lambda, which is why each call is followed by a check that box
        // was set.
        auto open = [&] {
            ASSERT_TRUE(Load());
            window.requestActivate();
            ASSERT_TRUE(WaitFor([&] { return window.isExposed(); }));
            auto* card = Find(key);
            ASSERT_TRUE(card);
            ScrollTo(card);
            ASSERT_TRUE(WaitFor([&] { return (box = FindIn(card, QStringLiteral("number"))) != nullptr; }));
        };
        open();
        if (!box) return;
        // The number box wraps an inner text input. Focus, keys and the edited text belong to that
        // input, while displayText is read from the box itself.
        auto* input = box->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(input);
        input->forceActiveFocus();
        ASSERT_TRUE(WaitFor([&] { return input->hasActiveFocus(); }));
        // Empties the box first, so that the typed text stands alone and is not mixed with the
        // value shown before.
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Backspace);
        for (const char* k = c.typed; *k; ++k) QTest::keyClick(&window, *k);
        QTest::keyClick(&window, c.ending);
        EXPECT_TRUE(WaitFor([&] {
            // Reads -1 when nothing is stored, a value no row expects, so a setting never written
            // cannot pass for a match. The tolerance takes up rounding in decimals such as 0.35.
            return std::abs(SettingsToolkit::ReadLocalSetting<double>(c.key, -1) - c.stored) < 1e-9;
        })) << SettingsToolkit::ReadLocalSetting<double>(c.key, -1);
        EXPECT_EQ(input->property("text").toString(), QString::fromLatin1(c.shown));
        if (std::string(c.typed) == "abc-1e9") Shot("number-refused");
        // Drops the page and its boxes before opening again, so the text seen next comes from the
        // stored setting and not from the edit.
        page.reset();
        open();
        if (!box) return;
        EXPECT_EQ(box->property("displayText").toString(), QString::fromLatin1(c.shown)) << "made again";
        page.reset();
    }
}

// Every box of the page (each setting's text or number box, the Bilibili connection's fields, the
// Trakt client's) takes the keyboard with one click and keeps what is typed, box after box: a box's
// edit ends as the next is clicked, and storing it takes nothing from the box clicked.
TEST_P(SettingsPageTypingTest, EveryBoxTakesWhatIsTypedAfterOneClick) {
    ASSERT_TRUE(Load());
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Settle();
    struct Box {
        // Storing one box can change the page and delete another card. The pointer then turns null
        // and is caught by the ASSERT in the loop.
        QPointer<QQuickItem> Card;
        QString Control;  // "text" or "number"
        QString Key;
        // Chooses where the stored value is read at the end: from the Bilibili account for its
        // fields, from SettingsToolkit for the rest.
        bool Bili = false;
    };
    std::vector<Box> boxes;
    // Walks the items depth first and so lists the boxes in the order of the page's children. A
    // std::function because the lambda calls itself; bili is passed by value, so it holds only
    // below the connection fields.
    std::function<void(QQuickItem*, bool)> collect = [&](QQuickItem* item, bool bili) {
        if (item->objectName() == QLatin1String("biliConnectionFields")) bili = true;
        // A setting card is known by its item and live properties. It is recorded itself, not its
        // control, which may not exist while the card is away from the view, and the walk stops
        // there. Cards with other kinds of control are left without a box.
        if (auto* setting = item->property("item").value<QObject*>(); setting && item->property("live").isValid()) {
            const auto control = setting->property("control").toString();
            if (control == QLatin1String("text") || control == QLatin1String("secret") || control == QLatin1String("number"))
                boxes.push_back({item, control == QLatin1String("number") ? QStringLiteral("number") : QStringLiteral("text"),
                                 setting->property("key").toString()});
            return;
        }
        if (bili && item->property("field").isValid() && !item->objectName().isEmpty()) {
            boxes.push_back({item, QStringLiteral("text"), item->objectName(), true});
            return;
        }
        for (auto* child : item->childItems()) collect(child, bili);
    };
    collect(page.get(), false);
    // A floor against an idle pass: if the properties searched for were renamed, the list would be
    // empty and the loop below would check nothing.
    ASSERT_GT(boxes.size(), 20u);
    const auto bili = BiliAccount::Of(f.Kernel());
    // Holds pointers into boxes, so nothing may be added to that vector from here on.
    std::vector<std::pair<const Box*, QString>> typed;
    int n = 0;
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.Key.toStdString());
        ASSERT_TRUE(box.Card);
        ScrollTo(box.Card);
        QQuickItem* control = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            control = FindIn(box.Card, box.Control);
            return control && control->isVisible() && control->width() > 0;
        }));
        auto* input = box.Control == QLatin1String("number") ? control->property("contentItem").value<QQuickItem*>() : control;
        ASSERT_TRUE(input);
        // The box stored before may still change what the page shows above this one.
        const auto centre = rz::test::SettledCentre(window, *input, [&] { ScrollTo(box.Card); });
        ASSERT_TRUE(centre);
        QTest::mouseClick(&window, Qt::LeftButton, {}, *centre);
        // Nothing but the click may give the focus here; calling forceActiveFocus first would hide
        // the very thing under test.
        ASSERT_TRUE(input->hasActiveFocus()) << "after one click";
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        // Boxes that take only digits get 1 or 2 by turns, so neighbours differ: for n = 4 the
        // text is "1", for n = 5 it is "2". The others get a text of their own, such as "typed-4",
        // which shows which box it came from.
        const bool digits = box.Control == QLatin1String("number") || box.Key == QLatin1String("BiliBuild");
        const QString text = digits ? QString::number(1 + n % 2) : QStringLiteral("typed-%1").arg(n);
        ++n;
        for (const QChar ch : text) QTest::keyClick(&window, ch.toLatin1());
        EXPECT_EQ(input->property("text").toString(), text);
        // Number boxes are checked only by the text they show, since a setting's range may turn a
        // 1 or 2 into another value when it is stored.
        if (box.Control == QLatin1String("text")) typed.emplace_back(&box, text);
    }
    // Each edit ended when the next box was clicked. The last one has no successor, so the Tab
    // ends it before the stored values are read.
    QTest::keyClick(&window, Qt::Key_Tab);
    for (const auto& [box, text] : typed) {
        SCOPED_TRACE(box->Key.toStdString());
        const auto key = core::EnumParseText<SettingNames>(box->Key.toStdString());
        // A key that matches no setting yields a text no box was given, so the comparison fails
        // and names the cause.
        const auto stored = box->Bili ? bili->ReadSetting(box->Key.toStdString())
                            : key     ? SettingsToolkit::ReadLocalSetting<std::string>(*key, std::string())
                                      : std::string("(no such setting)");
        EXPECT_EQ(stored, text.toStdString());
    }
}

// A fixed name is enough for a single case; a second one would need a name built from its
// parameters, as in the suite above.
INSTANTIATE_TEST_SUITE_P(OneSize, SettingsPageTypingTest, ::testing::Values(PageCase{"en-US", 1120, 740}),
                         [](const auto&) { return std::string("English1120"); });

}  // namespace
}  // namespace rz::app::test
