/*
 * Checks that one process at a time owns a key and that later starts hand their arguments to it
 * over a Unix socket. The owner is either a Probe, which runs the helper program and reports
 * through exit codes and output lines, or a SingleInstance in the test itself; the latter answers
 * only while the test's event loop runs, so waits then have to pump it. The first fixture works in
 * a temporary home, the second without one, to see which folder the lock and socket go to. The
 * last tests fork a process of another user to play an intruder on either side of the socket.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "support/PeerTests.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace {
namespace fs = std::filesystem;
using rz::platform::SingleInstance;
using rz::test::ScopedEnv;

// Also the stem of the socket's file name, so its length counts in the path length test.
constexpr const char* kKey = "Varnel.RarezoRurozo";

// Made once for the whole test program and not deleted. QCoreApplication keeps references to argc
// and argv, so they are static and outlive every use.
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
    // Returns without waiting for the start to succeed; WaitForLine or WaitForExit finds out. The
    // child inherits the environment of this moment, which is how it comes to use the same folders
    // as the test.
    Probe(const QString& key, int activations, int timeoutMs, const QStringList& arguments = {}) {
        _process.setProgram(QStringLiteral(RZ_SINGLE_INSTANCE_PROBE));
        _process.setArguments(QStringList{key, QString::number(activations), QString::number(timeoutMs)} + arguments);
        _process.start();
    }
    ~Probe() {
        // Waits after the kill, so the process is gone before the test cleans up the folders it
        // was using.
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
            // Read before the state is checked, so a line printed just before the process ended is
            // still found.
            ReadLines();
            for (const auto& line : _lines)
                if (line.startsWith(prefix)) return true;
            int left = ms - static_cast<int>(timer.elapsed());
            if (left <= 0 || _process.state() == QProcess::NotRunning) return false;
            // Waits in steps of 100 ms at most, then looks again at the lines, the time left and
            // whether the process still runs.
            _process.waitForReadyRead(std::min(left, 100));
        }
    }

    // The exit code, or -1 when the probe did not end in time (it is killed then). With pump set,
    // the test's own event loop runs meanwhile (for an owner inside the test process).
    int WaitForExit(int ms, bool pump = false) {
        QElapsedTimer timer;
        timer.start();
        if (pump) {
            // Takes turns between up to 20 ms of events and 10 ms of waiting. Blocking on the
            // probe alone would stop an owner in this process from answering, and the probe would
            // run into its own timeout.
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
        // A crash gives -2, which no exit code of the probe can be mistaken for.
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -2;
    }

    // The process gets no chance to clean up, so its socket file stays behind. Waiting for its end
    // matters, because what it held is released by then.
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
            // Skips the 11 characters of "activation " and parses the rest: the line activation
            // ["a b",""] gives the two arguments "a b" and "". JSON escapes line breaks, so one
            // activation stays on one line.
            for (const auto& v : QJsonDocument::fromJson(line.mid(11).toUtf8()).array()) list.append(v.toString());
            out.push_back(list);
        }
        return out;
    }

    // The reference is to the probe's own list, which grows with later reads and ends with the
    // probe.
    const QStringList& Lines() {
        ReadLines();
        return _lines;
    }
    // Reading takes the text out of the process, so a second call returns just what came since.
    QString Errors() { return QString::fromUtf8(_process.readAllStandardError()); }

private:
    // Output arrives in arbitrary pieces. From "owner\nactiv" the line "owner" is taken and
    // "activ" waits for the rest. Decoding happens on whole lines, so a UTF-8 character split
    // between two reads is not damaged.
    void ReadLines() {
        _pending += _process.readAllStandardOutput();
        int end;
        while ((end = _pending.indexOf('\n')) >= 0) {
            _lines.append(QString::fromUtf8(_pending.left(end)));
            _pending.remove(0, end + 1);
        }
    }

    QProcess _process;
    // Bytes after the last line break, not yet a complete line.
    QByteArray _pending;
    QStringList _lines;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    // Made before SetUp and destroyed after the test body's own objects, so probes and instances
    // end while their folder is still there.
    rz::test::TempHome _home;
};

TEST_F(SingleInstanceTest, ASecondProcessRedirectsItsArgumentsToTheOwner) {
    Probe owner(kKey, 1, 15000);
    // Without this wait the second process could be first to take the key.
    ASSERT_TRUE(owner.WaitForLine("owner", 5000)) << owner.Errors().toStdString();

    // Chosen to break a transfer that joins or splits arguments: a space, an empty argument,
    // quotes, a line break and non-ASCII letters must arrive unchanged and in order.
    const QStringList arguments{"--open", "a b", "", QString::fromUtf8("ünï \"q\"\n"), "rarezorurozo://restart"};
    Probe second(kKey, 1, 5000, arguments);
    EXPECT_EQ(second.WaitForExit(8000), 10) << second.Errors().toStdString();
    EXPECT_FALSE(second.Lines().contains("owner"));

    // The owner was told to expect one activation, so it ends with 0 by itself once it has it.
    EXPECT_EQ(owner.WaitForExit(5000), 0) << owner.Errors().toStdString();
    auto received = owner.Activations();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], arguments);
}

// Any of the five may win, so each is told to expect four activations, the number the owner gets
// when all others redirect. An exit code of 0 thus identifies an owner that heard from everyone.
TEST_F(SingleInstanceTest, ProcessesStartingTogetherAgreeOnOneOwner) {
    constexpr int kProcesses = 5;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < kProcesses; ++i)
        probes.push_back(std::make_unique<Probe>(kKey, kProcesses - 1, 15000, QStringList{QString::number(i)}));

    int owners = 0, redirected = 0;
    Probe* owner = nullptr;
    for (auto& p : probes) {
        // The order of waiting does not matter: the processes run on by themselves while this
        // waits for one of them.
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
    // bind creates the socket file and closing the descriptor does not remove it, which is the
    // state a crashed owner leaves.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The structure is zeroed and the last byte is left out of the copy, so the path stays
    // terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path)) << "a socket file with no listener";

    SingleInstance instance;
    std::vector<QStringList> received;
    QObject::connect(&instance, &SingleInstance::Activated, [&](const QStringList& a) { received.push_back(a); });
    ASSERT_TRUE(instance.FindOrRegister(kKey));

    Probe second(kKey, 1, 5000, {"x"});
    // Pumps events, as the owner is the instance in this process.
    EXPECT_EQ(second.WaitForExit(8000, true), 10) << second.Errors().toStdString();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList{"x"});
}

TEST_F(SingleInstanceTest, AKilledOwnersKeyIsFreeAgain) {
    Probe owner(kKey, 1, 15000);
    ASSERT_TRUE(owner.WaitForLine("owner", 5000)) << owner.Errors().toStdString();
    SingleInstance instance;
    // A refusal does not use up the instance: the same one asks again below and then gets the key.
    EXPECT_FALSE(instance.FindOrRegister(kKey));
    owner.Kill();
    // The file remains but the process does not, so the mere presence of a socket must not count
    // as an owner.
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
    // Giving up the key in order removes the socket, unlike a killed owner.
    EXPECT_FALSE(fs::exists(SingleInstance::SocketPath(kKey)));

    Probe after(kKey, 1, 15000);
    ASSERT_TRUE(after.WaitForLine("owner", 5000)) << after.Errors().toStdString();
    SingleInstance again;
    EXPECT_FALSE(again.FindOrRegister(kKey));
    // Can block here without pumping, since the owner is now a separate process with an event loop
    // of its own.
    again.RedirectActivation({"second"});
    EXPECT_EQ(after.WaitForExit(5000), 0);
    ASSERT_EQ(after.Activations().size(), 1u);
    EXPECT_EQ(after.Activations()[0], QStringList{"second"});
    // The count stays at the one activation from before Unregister, although the signal is still
    // connected.
    EXPECT_EQ(received.size(), 1u) << "the old owner hears nothing more";
}

TEST_F(SingleInstanceTest, RedirectGivesUpWhenTheOwnerDoesNotAnswer) {
    SingleInstance instance;
    ASSERT_TRUE(instance.FindOrRegister(kKey));
    // The owner's event loop does not run, so it never acknowledges.
    QElapsedTimer timer;
    timer.start();
    Probe second(kKey, 1, 500, {"x"});
    // Waits without pumping on purpose. The kernel completes the connection from the listen queue
    // even though nobody accepts it, so it is the acknowledgement that stays out, and the probe
    // gives up after its 500 ms.
    EXPECT_EQ(second.WaitForExit(8000), 11);
    // Far above the 500 ms for a slow machine, yet below the 8000 ms of the wait, so it tells
    // giving up from hanging.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(second.Errors().contains("acknowledge")) << second.Errors().toStdString();
}

TEST_F(SingleInstanceTest, LongFolderPathsStillGiveAUsableSocket) {
    // Sized so that the socket in it would take exactly 107 bytes, one more than fits.
    const std::string tail = std::string("/local/") + kKey + ".sock";
    // The tail has 31 bytes: 7 for "/local/", 19 for the key and 5 for ".sock". With a home path
    // of 30 bytes the folder name gets 107 - (30 + 1 + 31) = 45 letters, and the full path comes
    // to 30 + 1 + 45 + 31 = 107.
    const auto room = 107 - static_cast<long>(_home.Path().native().size() + 1 + tail.size());
    ASSERT_GT(room, 0);
    auto deep = _home.Path() / std::string(static_cast<std::size_t>(room), 'd');
    fs::create_directories(deep);
    ::setenv("RZ_HOME", deep.c_str(), 1);  // restored by the TempHome
    auto path = SingleInstance::SocketPath(kKey);
    // sun_path holds 108 bytes on Linux, so the path must be 106 bytes at most, which the
    // straightforward place would miss by one.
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
    // A key becomes part of file names, so an empty one, one with a separator or one with a
    // leading dot is refused.
    for (const char* bad : {"", "../escape", "a/b", ".hidden"})
        EXPECT_THROW(instance.FindOrRegister(bad), std::invalid_argument) << bad;
    ASSERT_TRUE(instance.FindOrRegister(kKey));
    EXPECT_THROW(instance.RedirectActivation({"x"}), std::logic_error) << "the owner cannot redirect";
    // An instance that owns one key does not take a second; it has to give up the first before.
    EXPECT_THROW(instance.FindOrRegister("Other.Key"), std::logic_error);
}

// Without RZ_HOME, as the program runs for a user. The key is this process's own, as the fallback
// folder in /tmp is shared with every other run.
class SingleInstanceRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    // The fallback folder outlives the test, so its files are removed by hand. When the runtime
    // folder was used they were never there, hence the ignored errors.
    void TearDown() override {
        std::error_code ignored;
        fs::remove(Fallback() / (_key + ".lock"), ignored);
        fs::remove(Fallback() / (_key + ".sock"), ignored);
    }
    static fs::path Fallback() { return "/tmp/rarezorurozo-" + std::to_string(::geteuid()); }

    // A null value unsets the variable for as long as the fixture lives.
    ScopedEnv _home{"RZ_HOME", nullptr};
    const std::string _key = "Varnel.RarezoRurozo.Test-" + std::to_string(::getpid());
};

// Lists everything below the folder and gives an empty set when the folder cannot be read. Links
// to folders are listed but not entered.
std::set<fs::path> Entries(const fs::path& folder) {
    std::set<fs::path> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        out.insert(it->path());
    return out;
}

// Each kind of $XDG_RUNTIME_DIR: the lock and the socket go there only when it is the user's alone,
// else to the private fallback; the socket is the user's alone, and a second start still hands its
// arguments to the first.
TEST_F(SingleInstanceRuntimeTest, TheSocketLivesOnlyInAPrivateFolder) {
    struct Case {
        const char* Name;
        // No value means that the variable is unset for the case.
        std::function<std::optional<fs::path>(const fs::path& dir)> Prepare;  // the value of XDG_RUNTIME_DIR
        bool Used;
        // Set for the case that has to change a folder's owner, which takes root; other users skip
        // it.
        bool RootOnly = false;
    };
    auto folder = [](const fs::path& dir, fs::perms mode) {
        fs::create_directory(dir / "run");
        // Set in a separate step because the mode of a new folder is cut down by the process's
        // umask.
        fs::permissions(dir / "run", mode);
        return dir / "run";
    };
    const std::vector<Case> cases = {
        {"private", [&](const fs::path& d) { return folder(d, fs::perms::owner_all); }, true},
        {"open to others", [&](const fs::path& d) { return folder(d, fs::perms::all); }, false},
        {"writable by the group",
         [&](const fs::path& d) { return folder(d, fs::perms::owner_all | fs::perms::group_all); }, false},
        {"another user's",
         [&](const fs::path& d) {
             // The mode stays private to the owner, so the owner is the one thing wrong with this
             // folder.
             auto run = folder(d, fs::perms::owner_all);
             EXPECT_EQ(::chown(run.c_str(), 65534, 65534), 0);
             return run;
         },
         false, true},
        {"missing", [](const fs::path& d) { return d / "gone"; }, false},
        {"a link to a private folder",
         [&](const fs::path& d) {
             // The target would be accepted if named directly; it is the link in its place that
             // rules it out.
             fs::create_directory_symlink(folder(d, fs::perms::owner_all), d / "link");
             return d / "link";
         },
         false},
        {"a file",
         [](const fs::path& d) {
             rz::test::WriteFile(d / "file", "");
             return d / "file";
         },
         false},
        {"unset", [](const fs::path&) { return std::nullopt; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.RootOnly && ::geteuid() != 0) continue;
        rz::test::TempDir dir;
        auto runtime = c.Prepare(dir.Path());
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime ? runtime->c_str() : nullptr);
        // Taken after Prepare, so that what the case itself creates is not counted as a trace of
        // the instance.
        const auto before = Entries(dir.Path());

        const auto socket = SingleInstance::SocketPath(_key);
        EXPECT_EQ(socket.parent_path(), c.Used ? *runtime : Fallback());
        // Lock and socket have to move together: were they in different folders, two starts could
        // agree on one and disagree on the other.
        EXPECT_EQ(SingleInstance::LockPath(_key).parent_path(), socket.parent_path());

        SingleInstance instance;
        std::vector<QStringList> received;
        QObject::connect(&instance, &SingleInstance::Activated, [&](const QStringList& a) { received.push_back(a); });
        ASSERT_TRUE(instance.FindOrRegister(_key));
        struct stat st {};
        // lstat does not follow links, so a link at this place would fail the socket check instead
        // of passing for its target.
        ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        // 077 covers the rights of the group and of others; none of them may be set.
        EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is the user's alone";

        Probe second(QString::fromStdString(_key), 1, 5000, {"/videos/a.mkv"});
        EXPECT_EQ(second.WaitForExit(8000, true), 10) << second.Errors().toStdString();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], QStringList{"/videos/a.mkv"});
        instance.Unregister();
        if (!c.Used) {
            EXPECT_EQ(Entries(dir.Path()), before) << "nothing is made in a folder that is not used";
        }
    }
}

// The frame of one activation, as a later start sends it.
std::string ActivationFrame(const std::string& json) {
    std::string frame = "RZA1";
    // Four fixed characters, then the length of the JSON in four bytes with the highest first,
    // then the JSON. A text of 28 bytes has the length bytes 00 00 00 1c and makes a frame of 36
    // bytes.
    for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((json.size() >> shift) & 0xff);
    return frame + json;
}

// Returns a connected descriptor that the caller owns, or -1 with nothing left open.
int ConnectTo(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// A child process running body as the user nobody; killed when the test ends early.
class AnotherUser {
public:
    explicit AnotherUser(const std::function<int()>& body) {
        _pid = ::fork();
        // The child leaves through _exit, so it neither returns into the test nor runs the
        // parent's exit handlers.
        if (_pid == 0) {
            // The group has to change first, since after setuid the process no longer has the
            // right to change it. Code 90 tells this failure from the results of the body.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
            ::_exit(body());
        }
    }
    ~AnotherUser() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }

    // The exit code, or -1 when the child did not end in time; the test's event loop runs meanwhile.
    int Wait(int ms) {
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            // The child is left running and _pid is kept, so the destructor still kills and reaps
            // it.
            if (timer.elapsed() > ms) return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Marks the child as reaped. The system may give its number to another process, which the
        // destructor must not kill.
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

private:
    pid_t _pid = -1;
};

// Even when the socket itself can be reached (a folder made open after the start), the owner takes
// no activation from a process of another user.
TEST_F(SingleInstanceRuntimeTest, TheOwnerRefusesAnotherUser) {
    if (::geteuid() != 0) RZ_PEER_UNAVAILABLE("acting as another user needs root");
    rz::test::TempDir dir;
    // Lets others pass through the outer folder without listing it; otherwise the other user would
    // fail there and not get as far as the socket.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::create_directory(dir.Path() / "run");
    // Private at first, so that the instance accepts this folder. The assertion on the socket's
    // place confirms that it did not use the fallback.
    fs::permissions(dir.Path() / "run", fs::perms::owner_all);
    ScopedEnv xdg("XDG_RUNTIME_DIR", (dir.Path() / "run").c_str());
    SingleInstance instance;
    std::vector<QStringList> received;
    QObject::connect(&instance, &SingleInstance::Activated, [&](const QStringList& a) { received.push_back(a); });
    ASSERT_TRUE(instance.FindOrRegister(_key));
    const auto socket = SingleInstance::SocketPath(_key);
    ASSERT_EQ(socket.parent_path(), dir.Path() / "run");
    // Opened after registration: file permissions no longer keep the other user out, so a refusal
    // has to come from the owner looking at who is connected.
    fs::permissions(dir.Path() / "run", fs::perms::all);
    fs::permissions(socket, fs::perms::all);

    const std::string frame = ActivationFrame(R"(["/home/nobody/planted.mkv"])");
    // 0: acknowledged, 1: closed without an answer, 2: no connection, 3: no answer in time.
    AnotherUser peer([&] {
        int fd = ConnectTo(socket);
        if (fd < 0) return 2;
        if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return 1;
        // A closed connection counts as readable too. The read then returns 0 bytes, which gives
        // 1, while a silent owner gives 3 after the timeout.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0) return 3;
        char answer[2];
        return ::read(fd, answer, sizeof answer) == 2 && answer[0] == 'O' ? 0 : 1;
    });
    // Wait runs the event loop, so the owner had its chance to answer and chose to close.
    EXPECT_EQ(peer.Wait(8000), 1);
    EXPECT_TRUE(received.empty());

    // This user's next start, with the folder private again, is still heard.
    fs::permissions(dir.Path() / "run", fs::perms::owner_all);

    // Refusing one peer must not stop the owner from listening.
    Probe second(QString::fromStdString(_key), 1, 5000, {"mine"});
    EXPECT_EQ(second.WaitForExit(8000, true), 10) << second.Errors().toStdString();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList{"mine"});
}

// A listener of another user where the owner's socket should be gets nothing from a later start.
TEST_F(SingleInstanceRuntimeTest, ALaterStartHandsNothingToAnotherUser) {
    if (::geteuid() != 0) RZ_PEER_UNAVAILABLE("acting as another user needs root");
    rz::test::TempDir dir;
    fs::create_directory(dir.Path() / "run");
    fs::permissions(dir.Path() / "run", fs::perms::owner_all);
    ScopedEnv xdg("XDG_RUNTIME_DIR", (dir.Path() / "run").c_str());
    // The key looks owned: its lock is held here, and another user listens on its socket.
    int lock = ::open(SingleInstance::LockPath(_key).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    // Holding this lock makes the later start see the key as taken, so it tries to redirect
    // instead of becoming the owner.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, SingleInstance::SocketPath(_key).c_str(), sizeof addr.sun_path - 1);
    // Bound before the fork, because the other user has no right to create a file in this private
    // folder.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    // The listener counts the bytes it is sent (at most 100).
    AnotherUser other([&] {
        // Called in the child after it changed user: for a Unix socket the kernel records the
        // identity of the process that calls listen and shows it to those who connect.
        if (::listen(listener, 4) != 0) return 101;
        (void)!::write(ready[1], "r", 1);
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 8000) <= 0) return 102;
        int peer = ::accept(listener, nullptr, nullptr);
        if (peer < 0) return 103;
        int total = 0;
        char buffer[256];
        for (;;) {
            pollfd q{peer, POLLIN, 0};
            // Three seconds without data or a closed connection end the count.
            if (::poll(&q, 1, 3000) <= 0) break;
            auto got = ::read(peer, buffer, sizeof buffer);
            if (got <= 0) break;
            total += static_cast<int>(got);
        }
        // An exit code has eight bits, so 256 bytes would look like 0. The limit of 100 also keeps
        // counts apart from the failure codes 101 to 103.
        return std::min(total, 100);
    });
    // The byte in the pipe says that listen has been called; a probe started earlier could be
    // refused a connection and fail for the wrong reason.
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 5000), 1) << "the other user listens";

    Probe second(QString::fromStdString(_key), 1, 3000, {"/videos/private.mkv"});
    EXPECT_EQ(second.WaitForExit(8000), 11);
    // Exit code 11 stands for any failed redirect, so the message is checked to make sure this was
    // the cause.
    EXPECT_TRUE(second.Errors().contains("another user")) << second.Errors().toStdString();
    // 0 means that a connection was accepted and not one byte came: the identity is checked before
    // sending, not after.
    EXPECT_EQ(other.Wait(8000), 0) << "bytes reached the other user";
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(listener);
    ::close(lock);
}

}  // namespace
