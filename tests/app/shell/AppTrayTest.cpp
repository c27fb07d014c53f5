#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QQmlEngine>
#include <QTest>
#include <QWindow>

#include <cstdint>
#include <cstdlib>

#include "ShellTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/shell/App.h"
#include "app/shell/AppTray.h"
#include "support/PeerTests.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {
namespace {

// The menu's palette is the theme's: surface, text and the row under the pointer.
void ExpectThemePalette(const QMenu& menu, const QObject& theme) {
    const auto palette = menu.palette();
    EXPECT_EQ(palette.color(QPalette::Window), theme.property("surfaceRaised").value<QColor>());
    EXPECT_EQ(palette.color(QPalette::WindowText), theme.property("textPrimary").value<QColor>());
    EXPECT_EQ(palette.color(QPalette::Highlight), theme.property("accent").value<QColor>());
    EXPECT_EQ(palette.color(QPalette::HighlightedText), theme.property("accentText").value<QColor>());
}
// The menu as drawn is dark or light: a point of its surface inside the frame.
bool DrawnDark(QMenu& menu) {
    return qGray(menu.grab().toImage().pixel(3, 3)) < 90;
}

// Each theme the windows take, then back: the menu follows on the next turn of the event loop.
TEST(AppTrayTest, TheMenuTakesTheWindowsThemeAndFollowsIt) {
    EnsureApplication();
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    auto* theme = KitTheme(engine);
    ASSERT_NE(theme, nullptr);
    QMenu menu;
    menu.addAction(QStringLiteral("Show"));
    menu.addAction(QStringLiteral("Off"))->setEnabled(false);
    FollowTheme(menu, *theme);
    for (int elementTheme : {0, 1, 2, 1, 0}) {
        SCOPED_TRACE(elementTheme);
        theme->setProperty("elementTheme", elementTheme);
        const auto surface = theme->property("surfaceRaised").value<QColor>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.palette().color(QPalette::Window) == surface; }, 5000));
        ExpectThemePalette(menu, *theme);
        EXPECT_EQ(DrawnDark(menu), theme->property("dark").toBool());
    }
}

// A tray host of XEmbed: owns the screen's system tray selection with a window of its own, on the
// X connection of the application (libxcb, which Qt's X platform has loaded).
class XEmbedTrayHost {
public:
    XEmbedTrayHost() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        _xcb = dlopen("libxcb.so.1", RTLD_NOW);
        if (!x11 || !_xcb) return;
        _connection = x11->connection();
        auto intern = reinterpret_cast<Cookie (*)(void*, std::uint8_t, std::uint16_t, const char*)>(
            dlsym(_xcb, "xcb_intern_atom"));
        auto reply = reinterpret_cast<AtomReply* (*)(void*, Cookie, void**)>(dlsym(_xcb, "xcb_intern_atom_reply"));
        _setOwner = reinterpret_cast<Cookie (*)(void*, std::uint32_t, std::uint32_t, std::uint32_t)>(
            dlsym(_xcb, "xcb_set_selection_owner"));
        _flush = reinterpret_cast<int (*)(void*)>(dlsym(_xcb, "xcb_flush"));
        if (!intern || !reply || !_setOwner || !_flush) return;
        static const char name[] = "_NET_SYSTEM_TRAY_S0";
        AtomReply* answer = reply(_connection, intern(_connection, 0, sizeof(name) - 1, name), nullptr);
        if (!answer) return;
        _selection = answer->atom;
        std::free(answer);
        _window.create();
        _setOwner(_connection, static_cast<std::uint32_t>(_window.winId()), _selection, 0);
        _flush(_connection);
        _ready = true;
    }
    ~XEmbedTrayHost() {
        if (_ready) {
            _setOwner(_connection, 0, _selection, 0);
            _flush(_connection);
        }
        if (_xcb) dlclose(_xcb);
    }
    bool Ready() const { return _ready; }

private:
    struct Cookie {
        unsigned int sequence;
    };
    struct AtomReply {
        std::uint8_t responseType, pad;
        std::uint16_t sequence;
        std::uint32_t length, atom;
    };
    void* _xcb = nullptr;
    void* _connection = nullptr;
    Cookie (*_setOwner)(void*, std::uint32_t, std::uint32_t, std::uint32_t) = nullptr;
    int (*_flush)(void*) = nullptr;
    std::uint32_t _selection = 0;
    QWindow _window;
    bool _ready = false;
};

// The program's tray under XEmbed, where its menu is a window of ours: Show and Exit do what they
// say, by a click on the entry and by the keys on the open menu, which is drawn in the windows' theme
// and turns with it. Screenshots into $RZ_SCREENSHOT_DIR when set.
TEST(AppTrayXEmbedTest, TheTrayMenuIsInTheThemeAndEveryEntryWorks) {
    ShellFixture f;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        RZ_PEER_UNAVAILABLE("the tray under XEmbed needs an X display (run under tests/support/with-openbox)");
    XEmbedTrayHost host;
    if (!host.Ready()) RZ_PEER_UNAVAILABLE("the system tray selection cannot be taken (libxcb.so.1)");
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    auto* theme = KitTheme(engine);
    ASSERT_NE(theme, nullptr);
    int shows = 0, exits = 0;
    auto tray = MakeAppTray(engine, {[&] { ++shows; }, [&] { ++exits; }});
    ASSERT_NE(tray, nullptr);
    auto* menu = tray->Menu();
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), ResourceToolkit::Text(StringNames::Show));
    EXPECT_EQ(actions[1]->text(), ResourceToolkit::Text(StringNames::Exit));
    actions[0]->trigger();
    actions[1]->trigger();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(exits, 1);

    const auto folder = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
    for (int elementTheme : {2, 1}) {
        SCOPED_TRACE(elementTheme);
        theme->setProperty("elementTheme", elementTheme);
        const auto surface = theme->property("surfaceRaised").value<QColor>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->palette().color(QPalette::Window) == surface; }, 5000));
        ExpectThemePalette(*menu, *theme);
        menu->popup(QPoint(200, 200));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(actions[0]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction() == actions[0]; }, 5000));
        const QImage drawn = menu->grab().toImage();
        EXPECT_EQ(qGray(drawn.pixel(3, 3)) < 90, theme->property("dark").toBool());
        // The row under the pointer is the accent.
        const QRect row = menu->actionGeometry(actions[0]);
        const QColor selected = drawn.pixelColor(row.left() + 2, row.center().y());
        const auto accent = theme->property("accent").value<QColor>();
        EXPECT_LT(std::abs(selected.red() - accent.red()) + std::abs(selected.green() - accent.green()) +
                      std::abs(selected.blue() - accent.blue()),
                  30);
        if (!folder.isEmpty())
            drawn.save(folder + QStringLiteral("/tray-menu-%1.png").arg(elementTheme == 1 ? "light" : "dark"));
        // The keys: down to Exit and Enter.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    }
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(exits, 3);
}

}  // namespace
}  // namespace rz::app::test
