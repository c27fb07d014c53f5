#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <cstring>
#include <memory>
#include <vector>

#include "support/TempHome.h"

namespace {
namespace fs = std::filesystem;
using rz::platform::SingleInstance;

constexpr const char* kKey = "Varnel.RarezoRurozo";

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "rz_platform_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    (void)app;
}

// One run of the probe helper; killed when the test ends early.
class Probe {
public:
    Probe(const QString& key, int activations, int timeoutMs, const QStringList& arguments = {}) {
        _process.setProgram(QStringLiteral(RZ_SINGLE_INSTANCE_PROBE));
        _process.setArguments(QStringList{key, QString::number(activations), QString::number(timeoutMs)} + arguments);
        _process.start();
    }
    ~Probe() {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(2000);
        }
    }

    // Waits (bounded) for a whole stdout line starting with the prefix.
    bool WaitForLine(const QString& prefix, int ms) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            ReadLines();
            for (const auto& line : _lines)
                if (line.startsWith(prefix)) return true;
            int left = ms - static_cast<int>(timer.elapsed());
            if (left <= 0 || _process.state() == QProcess::NotRunning) return false;
            _process.waitForReadyRead(std::min(left, 100));
        }
    }

    // The exit code, or -1 when the probe did not end in time (it is killed then). With pump set,
    // the test's own event loop runs meanwhile (for an owner inside the test process).
    int WaitForExit(int ms, bool pump = false) {
        QElapsedTimer timer;
        timer.start();
        if (pump) {
            while (_process.state() != QProcess::NotRunning && timer.elapsed() < ms) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                _process.waitForFinished(10);
            }
        } else {
            _process.waitForFinished(ms);
        }
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(2000);
            return -1;
        }
        ReadLines();
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -2;
    }

    void Kill() {
        _process.kill();
        _process.waitForFinished(2000);
    }

    // The arguments of each "activation" line.
    std::vector<QStringList> Activations() {
        ReadLines();
        std::vector<QStringList> out;
        for (const auto& line : _lines) {
            if (!line.startsWith("activation ")) continue;
            QStringList list;
            for (const auto& v : QJsonDocument::fromJson(line.mid(11).toUtf8()).array()) list.append(v.toString());
            out.push_back(list);
        }
        return out;
    }

    const QStringList& Lines() {
        ReadLines();
        return _lines;
    }
    QString Errors() { return QString::fromUtf8(_process.readAllStandardError()); }

private:
    void ReadLines() {
        _pending += _process.readAllStandardOutput();
        int end;
        while ((end = _pending.indexOf('\n')) >= 0) {
            _lines.append(QString::fromUtf8(_pending.left(end)));
            _pending.remove(0, end + 1);
        }
    }

    QProcess _process;
    QByteArray _pending;
    QStringList _lines;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    rz::test::TempHome _home;
};

TEST_F(SingleInstanceTest, ASecondProcessRedirectsItsArgumentsToTheOwner) {
    Probe owner(kKey, 1, 15000);
    ASSERT_TRUE(owner.WaitForLine("owner", 5000)) << owner.Errors().toStdString();

    const QStringList arguments{"--open", "a b", "", QString::fromUtf8("ünï \"q\"\n"), "rarezorurozo://restart"};
    Probe second(kKey, 1, 5000, arguments);
    EXPECT_EQ(second.WaitForExit(8000), 10) << second.Errors().toStdString();
    EXPECT_FALSE(second.Lines().contains("owner"));

    EXPECT_EQ(owner.WaitForExit(5000), 0) << owner.Errors().toStdString();
    auto received = owner.Activations();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], arguments);
}

TEST_F(SingleInstanceTest, ProcessesStartingTogetherAgreeOnOneOwner) {
    constexpr int kProcesses = 5;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < kProcesses; ++i)
        probes.push_back(std::make_unique<Probe>(kKey, kProcesses - 1, 15000, QStringList{QString::number(i)}));

    int owners = 0, redirected = 0;
    Probe* owner = nullptr;
    for (auto& p : probes) {
        int code = p->WaitForExit(20000);
        if (code == 0) {
            ++owners;
            owner = p.get();
        } else if (code == 10) {
            ++redirected;
        } else {
            ADD_FAILURE() << "exit code " << code << ": " << p->Errors().toStdString();
        }
    }
    EXPECT_EQ(owners, 1);
    EXPECT_EQ(redirected, kProcesses - 1);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->Activations().size(), static_cast<std::size_t>(kProcesses - 1));
}

TEST_F(SingleInstanceTest, AStaleSocketIsRecovered) {
    auto path = SingleInstance::SocketPath(kKey);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path)) << "a socket file with no listener";

    SingleInstance instance;
    std::vector<QStringList> received;
    QObject::connect(&instance, &SingleInstance::Activated, [&](const QStringList& a) { received.push_back(a); });
    ASSERT_TRUE(instance.FindOrRegister(kKey));

    Probe second(kKey, 1, 5000, {"x"});
    EXPECT_EQ(second.WaitForExit(8000, true), 10) << second.Errors().toStdString();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList{"x"});
}

TEST_F(SingleInstanceTest, AKilledOwnersKeyIsFreeAgain) {
    Probe owner(kKey, 1, 15000);
    ASSERT_TRUE(owner.WaitForLine("owner", 5000)) << owner.Errors().toStdString();
    SingleInstance instance;
    EXPECT_FALSE(instance.FindOrRegister(kKey));
    owner.Kill();
    EXPECT_TRUE(fs::exists(SingleInstance::SocketPath(kKey))) << "the killed owner left its socket";
    EXPECT_TRUE(instance.FindOrRegister(kKey));
}

TEST_F(SingleInstanceTest, UnregisterLetsAnotherProcessTakeTheKey) {
    SingleInstance instance;
    std::vector<QStringList> received;
    QObject::connect(&instance, &SingleInstance::Activated, [&](const QStringList& a) { received.push_back(a); });
    ASSERT_TRUE(instance.FindOrRegister(kKey));
    EXPECT_TRUE(instance.FindOrRegister(kKey)) << "asking again keeps the key";
    {
        Probe before(kKey, 1, 5000, {"first"});
        EXPECT_EQ(before.WaitForExit(8000, true), 10) << before.Errors().toStdString();
    }
    ASSERT_EQ(received.size(), 1u);

    instance.Unregister();
    EXPECT_FALSE(instance.IsOwner());
    EXPECT_FALSE(fs::exists(SingleInstance::SocketPath(kKey)));

    Probe after(kKey, 1, 15000);
    ASSERT_TRUE(after.WaitForLine("owner", 5000)) << after.Errors().toStdString();
    SingleInstance again;
    EXPECT_FALSE(again.FindOrRegister(kKey));
    again.RedirectActivation({"second"});
    EXPECT_EQ(after.WaitForExit(5000), 0);
    ASSERT_EQ(after.Activations().size(), 1u);
    EXPECT_EQ(after.Activations()[0], QStringList{"second"});
    EXPECT_EQ(received.size(), 1u) << "the old owner hears nothing more";
}

TEST_F(SingleInstanceTest, RedirectGivesUpWhenTheOwnerDoesNotAnswer) {
    SingleInstance instance;
    ASSERT_TRUE(instance.FindOrRegister(kKey));
    // The owner's event loop does not run, so it never acknowledges.
    QElapsedTimer timer;
    timer.start();
    Probe second(kKey, 1, 500, {"x"});
    EXPECT_EQ(second.WaitForExit(8000), 11);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(second.Errors().contains("acknowledge")) << second.Errors().toStdString();
}

TEST_F(SingleInstanceTest, LongFolderPathsStillGiveAUsableSocket) {
    // Sized so that the socket in it would take exactly 107 bytes, one more than fits.
    const std::string tail = std::string("/local/") + kKey + ".sock";
    const auto room = 107 - static_cast<long>(_home.Path().native().size() + 1 + tail.size());
    ASSERT_GT(room, 0);
    auto deep = _home.Path() / std::string(static_cast<std::size_t>(room), 'd');
    fs::create_directories(deep);
    ::setenv("RZ_HOME", deep.c_str(), 1);  // restored by the TempHome
    auto path = SingleInstance::SocketPath(kKey);
    EXPECT_LT(path.native().size(), sizeof(sockaddr_un::sun_path) - 1);

    SingleInstance instance;
    std::vector<QStringList> received;
    QObject::connect(&instance, &SingleInstance::Activated, [&](const QStringList& a) { received.push_back(a); });
    ASSERT_TRUE(instance.FindOrRegister(kKey));
    Probe second(kKey, 1, 5000, {"deep"});
    EXPECT_EQ(second.WaitForExit(8000, true), 10) << second.Errors().toStdString();
    ASSERT_EQ(received.size(), 1u);
    instance.Unregister();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SingleInstanceTest, MisuseIsReported) {
    SingleInstance instance;
    EXPECT_THROW(instance.RedirectActivation({"x"}), std::logic_error) << "no key found yet";
    for (const char* bad : {"", "../escape", "a/b", ".hidden"})
        EXPECT_THROW(instance.FindOrRegister(bad), std::invalid_argument) << bad;
    ASSERT_TRUE(instance.FindOrRegister(kKey));
    EXPECT_THROW(instance.RedirectActivation({"x"}), std::logic_error) << "the owner cannot redirect";
    EXPECT_THROW(instance.FindOrRegister("Other.Key"), std::logic_error);
}

}  // namespace
