/*
 * Checks how files, folders and web addresses are handed to the desktop. Fake D-Bus services
 * record what they are asked, and the fixture serves one of them per test on the private bus from
 * a second thread. A test calls the launcher on its own thread, then reads the record and compares
 * it. The web address test needs no bus and therefore no fixture.
 */
#include "platform/FileLauncher.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QThread>
#include <QUrl>
#include <QVariantMap>

#include <mutex>

#include "DesktopTestSupport.h"
#include "support/PeerTests.h"
#include "support/TempHome.h"

namespace rz::platform::test {

// The desktop's file manager and portal, answering on a thread of their own while the launcher
// blocks in its call.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    std::vector<QStringList> Shown() const {
        // The slot writes on the serving thread while the test reads on its own, so both take the
        // lock, and the reader gets a copy.
        std::lock_guard lock(_mutex);
        return _shown;
    }
public slots:
    // QtDBus derives the D-Bus signature from the slot's parameters, so the second string must
    // stay although it is unused; without it a call with two arguments would find no match.
    void ShowItems(const QStringList& uris, const QString&) {
        std::lock_guard lock(_mutex);
        _shown.push_back(uris);
    }

private:
    mutable std::mutex _mutex;
    std::vector<QStringList> _shown;
};

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public:
    std::vector<std::pair<QString, QVariantMap>> Opened() const {
        std::lock_guard lock(_mutex);
        return _opened;
    }
public slots:
    QDBusObjectPath OpenURI(const QString&, const QString& uri, const QVariantMap& options) {
        std::lock_guard lock(_mutex);
        _opened.emplace_back(uri, options);
        // The returned path is the reply to the method call. No Response signal follows from this
        // fake, so the launcher's success rests on the reply alone.
        return QDBusObjectPath("/org/freedesktop/portal/desktop/request/1_1/t");
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<QString, QVariantMap>> _opened;
};

namespace {

class FileLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SessionBusAddress().isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
        file = dir.Path() / "a film.mkv";
        rz::test::WriteFile(file, "x");
        thread.start();
    }
    void TearDown() override {
        // Empty in tests that never call Serve. Giving up the name matters because the tests share
        // one bus: a later test may need the service to be absent. The connection is dropped by
        // name too, since connectToBus would otherwise hand out the old one again.
        if (_bus) {
            _bus->unregisterObject(_path);
            _bus->unregisterService(_service);
            QDBusConnection::disconnectFromBus(_service);
        }
        thread.quit();
        thread.wait();
    }
    // Puts the object on the bus under the service name, served from the test's thread.
    void Serve(QObject& object, const QString& service, const QString& path) {
        // Must run on the thread that owns the object, as moveToThread can only push an object
        // away from the current thread. QtDBus then runs the slots on the serving thread, which
        // can answer while the test's thread waits.
        object.moveToThread(&thread);
        _bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QString::fromUtf8(SessionBusAddress()), service));
        // The object is exported before the service name is claimed, so nobody who sees the name
        // finds the path empty.
        ASSERT_TRUE(_bus->registerObject(path, &object, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(_bus->registerService(service));
        _service = service;
        _path = path;
    }

    rz::test::TempDir dir;
    std::filesystem::path file;
    QThread thread;

private:
    std::unique_ptr<QDBusConnection> _bus;
    QString _service, _path;
};

// The tests compare this text with what arrived on the bus, so the launcher has to send the URL in
// the same form.
QString UrlOf(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(); }

TEST_F(FileLauncherTest, TheFileManagerShowsTheFile) {
    FakeFileManager manager;
    Serve(manager, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1");
    EXPECT_TRUE(FileLauncher::ShowInFileManager(file, false));
    EXPECT_TRUE(FileLauncher::ShowInFileManager(dir.Path(), true));
    auto shown = manager.Shown();
    // One call per path, in order; the assertion also guards the indexing below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QStringList{UrlOf(file)});
    EXPECT_EQ(shown[1], QStringList{UrlOf(dir.Path())});
}

TEST_F(FileLauncherTest, WithoutAFileManagerTheFolderIsOpenedOrTheFailureReported) {
    // The offscreen platform opens no URL: neither way works, and the caller is told.
    EXPECT_FALSE(FileLauncher::ShowInFileManager(file, false));
}

TEST_F(FileLauncherTest, ThePortalAsksWhichApplicationOpensTheFile) {
    FakePortal portal;
    Serve(portal, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop");
    EXPECT_TRUE(FileLauncher::OpenWithChooser(file));
    // The portal is still being served here, so these refusals come from the launcher itself; the
    // single recorded call below proves that neither path was sent.
    EXPECT_FALSE(FileLauncher::OpenWithChooser(dir.Path())) << "a folder";
    EXPECT_FALSE(FileLauncher::OpenWithChooser(dir.Path() / "missing.mkv"));
    auto opened = portal.Opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, UrlOf(file));
    // In the portal's interface, "ask" requests the choice of an application instead of the
    // default one.
    EXPECT_EQ(opened[0].second.value("ask"), QVariant(true));
}

// Addresses from a service's answer: only a web page is ever handed to the desktop.
TEST(FileLauncherWebPageTest, OnlyWebAddressesWithAHostAreOpened) {
    struct Case {
        const char* text;
        bool web;
    } cases[] = {
        {"https://trakt.example/activate", true},
        {"HTTP://127.0.0.1:8080/activate?code=AB", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"https://", false},
        {"/activate", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileLauncher::IsWebAddress(c.text), c.web) << c.text;
        // OpenWebPage is tried only with refused addresses, so the test never asks the desktop to
        // open a real page.
        if (!c.web) { EXPECT_FALSE(FileLauncher::OpenWebPage(c.text)) << c.text; }
    }
}

}  // namespace
}  // namespace rz::platform::test

#include "FileLauncherTest.moc"
