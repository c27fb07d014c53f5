// Usage: rz_player_click [file] [--rounds N] [--against PROGRAM] [--memory S] [--cpus N]
//
// The user's clock, measured from outside both programs: from the click on a file's card in the
// running program's main window to the file's first video frame on screen, against mpv from its
// launch (on the same file, window and display) to its first frame, mpv on the road the program's
// windows draw by (`--vo=x11` where they draw in software, `--vo=gpu` on OpenGL; both roads in one
// run unless QT_QUICK_BACKEND or QSG_RHI_BACKEND asks for one, BenchRoads.h). In interleaved
// pairs, after a pair that warms the file and both programs' libraries: each round starts the
// program (`rarezorurozo`, its own home) with a folder source holding the file, waits for its main
// window, sends one pointer click through the X server's XTEST extension and polls the X server's
// picture of the window's middle (GetImage) until it shows the file's bright red; then mpv. A click
// that lands before the card is shown opens nothing and is sent again (the clock starts at the click
// that opened the player). Without a file the bench makes one with ffmpeg (a red square over a moving
// test picture, with sound). Always on a private Xvfb; both decode in software and load no
// configuration; comments are off. `--against` times another build of the program (an older
// executable kept in the same bin folder) in the same rounds, before or after ours in turn.
//
// --memory S: the memory of steady playback as a user sees it from outside, instead of the first
// frame. Each round reads the program's resident set on the files page just before the click, lets
// the file play S seconds from its first frame and reads its resident set (and its proportional
// set, PSS) again; then mpv on the same road plays the same S seconds. Prints
// ours against mpv. Both players size their pools by the processors they may use (a decoding
// thread per core and one more, each with frames of its own; a software-rendering thread per core),
// so the figures depend on the machine: --cpus N runs the bench, the programs and the X server on the
// first N processors the bench may use (the outside measure pins both players to two).
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "../../tests/support/DataStore.h"
#include "../../tests/support/PrivateXvfb.h"
#include "../../tests/support/XInput.h"
#include "FilePlayerServices.h"
#include "BenchRoads.h"
#include "app/common/GraphicsProbe.h"
#include "app/common/PlayerEnums.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/shell/AppViewModel.h"
#include "core/json/Json.h"

using namespace rz::app;

namespace {

// The screen, the program's windows (main and player, centred) and mpv's window on the same place.
constexpr int ScreenWidth = 1280, ScreenHeight = 800;
constexpr int WindowX = 80, WindowY = 30, WindowWidth = 1120, WindowHeight = 740;
const QPoint WindowMiddle(WindowX + WindowWidth / 2, WindowY + WindowHeight / 2);
// The folder's one card, at the top left of the main window's page.
const QPoint Card(468, 260);
constexpr int FrameTimeoutMs = 15000;

// A "Name:   123 kB" line of a process's /proc file, in MiB; 0 when the process has gone.
double KbLineMb(pid_t pid, const char* file, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + std::strlen(name)) / 1024.0;
    return 0;
}

// What a round measured; the memory fields stay 0 without --memory.
struct Round {
    qint64 FirstFrameMs = -1;
    double BeforeClickMb = 0;  // ours: the files page, just before the click
    double RssMb = 0, PssMb = 0;  // after the seconds of playback
    double AnonymousMb = 0;       // of RssMb: heaps, stacks and anonymous maps (the rest maps files)
    std::string Road;             // ours: the road the program reported
};

// Plays on for the seconds from the first frame, then reads the process's memory.
void MeasurePlaying(pid_t pid, int seconds, Round& round) {
    bench::WaitUntil([] { return false; }, seconds * 1000);
    round.RssMb = KbLineMb(pid, "status", "VmRSS:");
    round.PssMb = KbLineMb(pid, "smaps_rollup", "Pss:");
    round.AnonymousMb = KbLineMb(pid, "smaps_rollup", "Anonymous:");
}

// Polls the screen until the red shows in the window's middle: milliseconds since `timer` started,
// or -1 after the time-out.
qint64 WaitForRed(const QElapsedTimer& timer) {
    while (timer.elapsed() < FrameTimeoutMs) {
        if (bench::RedAt(WindowMiddle)) return timer.elapsed();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return -1;
}

std::string LogText(const std::filesystem::path& home) {
    std::string all;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(home / "local" / "Logger", error)) {
        std::ifstream in(entry.path());
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// Our program, started with a folder source of its own holding the file; the click opens the file.
// FirstFrameMs -1 when no frame showed; with memorySeconds > 0 its memory as well.
Round Ours(rz::test::XInput& input, rz::data::CoreDataService& store, const std::filesystem::path& home,
           const std::string& file, int round, const QString& executable, int memorySeconds) {
    // A source per round: the file plays from its start (the program resumes a file where it stopped).
    const auto folder = home / ("round-" + std::to_string(round));
    std::filesystem::create_directories(folder);
    std::error_code error;
    const auto name = folder / ("clip" + std::filesystem::path(file).extension().string());
    std::filesystem::create_hard_link(file, name, error);
    if (error) std::filesystem::copy_file(file, name);
    LocalConnectorConfig local;
    local.Path = folder.string();
    const std::string id = folder.filename().string();
    ConnectorConfig config;
    config.Id = id;
    config.Type = rz::core::ConnectorType::Local;
    config.CreatedTime = rz::json::DateTimeOffset::Now();
    config.DetailJson = rz::json::Write(local, rz::json::AppContract);
    store.AddOrUpdateConnectorConfigAsync(config);
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, id);

    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("RZ_PRINT_FIRST_FRAME", "1");
    program.setProcessEnvironment(env);
    program.start(executable, {});
    auto end = [&] {
        // A program that never started has no pid, and kill(0) would end this bench's whole group.
        if (program.state() == QProcess::Running) ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    };
    Round result;
    QByteArray output;
    if (!bench::WaitUntil([&] { return output.append(program.readAllStandardOutput()).contains("first-frame"); }, 30000)) {
        std::fprintf(stderr, "the program's main window did not draw\n");
        end();
        return result;
    }
    result.Road = rz::bench::ReportedRoad(output);
    const auto pid = static_cast<pid_t>(program.processId());
    // The folder's listing fills the page after the window's first frame.
    bench::WaitUntil([] { return false; }, 1500);
    result.BeforeClickMb = KbLineMb(pid, "status", "VmRSS:");
    const std::string playerStarted = "Set Mpv log level";
    for (int attempt = 0; attempt < 4 && result.FirstFrameMs < 0; ++attempt) {
        const auto before = CountOf(LogText(home), playerStarted);
        QElapsedTimer timer;
        timer.start();
        input.Click(Card.x(), Card.y());
        result.FirstFrameMs = WaitForRed(timer);
        if (result.FirstFrameMs < 0 && CountOf(LogText(home), playerStarted) > before) break;  // opened, no frame
    }
    if (result.FirstFrameMs >= 0 && memorySeconds > 0) MeasurePlaying(pid, memorySeconds, result);
    end();
    return result;
}

// Keeps this process and all it starts to the first `count` processors it may use; false, with the
// reason printed, when it has fewer or the system refuses.
bool PinToFirstCpus(int count) {
    cpu_set_t allowed, pinned;
    CPU_ZERO(&pinned);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        std::perror("sched_getaffinity");
        return false;
    }
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    if (taken < count) {
        std::fprintf(stderr, "--cpus %d: the bench may use only %d processors\n", count, taken);
        return false;
    }
    if (sched_setaffinity(0, sizeof(pinned), &pinned) != 0) {
        std::perror("sched_setaffinity");
        return false;
    }
    return true;
}

// Our windows' place and size, for mpv's.
QString Geometry() {
    return QString("--geometry=%1x%2+%3+%4").arg(WindowWidth).arg(WindowHeight).arg(WindowX).arg(WindowY);
}

QStringList MpvArguments(const std::string& file, const rz::bench::Road& road) {
    return QStringList{"--no-config", "--no-terminal", Geometry(), QString::fromStdString(file)} + rz::bench::MpvOutput(road);
}

// mpv launched on the file in a window at the same place, on the road: FirstFrameMs -1 when no frame
// showed. With memorySeconds > 0, its memory after the seconds.
Round Mpv(const std::string& file, int memorySeconds, const rz::bench::Road& road) {
    QElapsedTimer timer;
    timer.start();
    QProcess mpv;
    mpv.start("mpv", MpvArguments(file, road));
    Round result;
    result.FirstFrameMs = WaitForRed(timer);
    if (result.FirstFrameMs >= 0 && memorySeconds > 0)
        MeasurePlaying(static_cast<pid_t>(mpv.processId()), memorySeconds, result);
    mpv.terminate();
    if (!mpv.waitForFinished(5000)) {
        mpv.kill();
        mpv.waitForFinished(5000);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    QString against;
    int rounds = 5, memorySeconds = 0, cpus = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--memory" && i + 1 < argc) {
            memorySeconds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--cpus" && i + 1 < argc) {
            cpus = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--against" && i + 1 < argc) {
            against = QString::fromStdString(std::filesystem::absolute(argv[++i]).string());
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: %s [file] [--rounds N] [--against PROGRAM] [--memory S] [--cpus N]\n", argv[0]);
            return 2;
        } else {
            file = std::filesystem::absolute(arg).string();
        }
    }
    if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    if (cpus > 0 && !PinToFirstCpus(cpus)) return 1;
    rz::test::PrivateXvfb xvfb(120, 219, std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24");
    if (xvfb.Display().empty()) {
        std::fprintf(stderr, "%s\n", xvfb.Error().c_str());
        return 1;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("RZ_ASSETS", RZ_SOURCE_ASSETS, 0);
    QTemporaryDir home;
    setenv("RZ_HOME", home.path().toUtf8().constData(), 1);
    QGuiApplication app(argc, argv);
    // The road the program's windows take on this display, for mpv's.
    rz::app::ChooseSceneGraph();
    const auto road = rz::bench::ProcessRoad();
    rz::test::XInput input(xvfb.Display());
    if (!input.IsReady()) {
        std::fprintf(stderr, "the X server takes no XTEST input (libXtst.so.6)\n");
        return 1;
    }
    if (file.empty()) file = bench::MakeRedClip(home.path(), 20);
    if (file.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the 1080p30 clip\n");
        return 1;
    }
    SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Software);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, false);
    auto store = rz::test::NewDataStore();
    store->InitializeAsync(AppViewModel::DatabasePath());

    const std::filesystem::path root = home.path().toStdString();
    const bool memory = memorySeconds > 0;
    // The round's figure: the first frame's time, or with --memory the resident set while playing.
    auto figure = [memory](const Round& r) { return memory ? r.RssMb : double(r.FirstFrameMs); };
    std::vector<double> ours, theirs, ratios, others, otherRatios, beforeClick, oursPss, theirsPss, oursAnon, theirsAnon;
    auto range = [](const std::vector<double>& v) {
        auto [low, high] = std::minmax_element(v.begin(), v.end());
        return std::make_pair(*low, *high);
    };
    for (int round = 0; round <= rounds; ++round) {
        // The other build goes first in every other round: neither gains from the order.
        Round other;
        other.FirstFrameMs = 0;
        if (!against.isEmpty() && round % 2 == 1)
            other = Ours(input, *store, root, file, 100000 + round, against, memorySeconds);
        const Round a = Ours(input, *store, root, file, round, QStringLiteral(RZ_APP_BINARY), memorySeconds);
        if (!against.isEmpty() && round % 2 == 0)
            other = Ours(input, *store, root, file, 100000 + round, against, memorySeconds);
        const Round b = Mpv(file, memorySeconds, road);
        if (a.FirstFrameMs < 0 || b.FirstFrameMs < 0 || other.FirstFrameMs < 0) {
            std::fprintf(stderr, "round %d: no video on screen (ours %lld ms, other %lld ms, mpv %lld ms)\n", round,
                         (long long)a.FirstFrameMs, (long long)other.FirstFrameMs, (long long)b.FirstFrameMs);
            return 1;
        }
        if (memory && (a.RssMb <= 0 || b.RssMb <= 0 || (!against.isEmpty() && other.RssMb <= 0))) {
            std::fprintf(stderr, "round %d: a player stopped before its memory was read\n", round);
            return 1;
        }
        if (round == 0) {
            rz::bench::PrintSide("ours", a.Road, rz::bench::CommandLine(QStringLiteral(RZ_APP_BINARY), {}));
            rz::bench::PrintSide("mpv", road.Name, rz::bench::CommandLine("mpv", MpvArguments(file, road)));
            if (a.Road != road.Name) {
                std::fprintf(stderr, "the program drew on %s, not on %s\n", a.Road.c_str(), road.Name.c_str());
                return 1;
            }
            if (memory)
                std::printf("warm-up: ours files page %.1f MiB, playing %.1f MiB | mpv playing %.1f MiB\n",
                            a.BeforeClickMb, a.RssMb, b.RssMb);
            else
                std::printf("warm-up: ours click -> first frame %lld ms | mpv launch -> first frame %lld ms\n",
                            (long long)a.FirstFrameMs, (long long)b.FirstFrameMs);
            continue;
        }
        ours.push_back(figure(a));
        theirs.push_back(figure(b));
        ratios.push_back(figure(a) / figure(b));
        beforeClick.push_back(a.BeforeClickMb);
        oursPss.push_back(a.PssMb);
        theirsPss.push_back(b.PssMb);
        oursAnon.push_back(a.AnonymousMb);
        theirsAnon.push_back(b.AnonymousMb);
        if (memory)
            std::printf("round %d: ours files page %.1f MiB, playing %.1f MiB (PSS %.1f) | mpv playing %.1f MiB "
                        "(PSS %.1f) | ratio %.2f",
                        round, a.BeforeClickMb, a.RssMb, a.PssMb, b.RssMb, b.PssMb, ratios.back());
        else
            std::printf("round %d: ours click -> first frame %lld ms | mpv launch -> first frame %lld ms | ratio %.2f",
                        round, (long long)a.FirstFrameMs, (long long)b.FirstFrameMs, ratios.back());
        if (!against.isEmpty()) {
            others.push_back(figure(other));
            otherRatios.push_back(figure(other) / figure(b));
            if (memory) std::printf(" | other playing %.1f MiB, ratio %.2f", other.RssMb, otherRatios.back());
            else std::printf(" | other %lld ms, ratio %.2f", (long long)other.FirstFrameMs, otherRatios.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    const auto [oursLow, oursHigh] = range(ours);
    const auto [mpvLow, mpvHigh] = range(theirs);
    const auto [ratioLow, ratioHigh] = range(ratios);
    if (memory)
        std::printf("median RSS of files / anonymous: ours %.1f / %.1f MiB, mpv %.1f / %.1f MiB\n",
                    bench::Median(ours) - bench::Median(oursAnon), bench::Median(oursAnon),
                    bench::Median(theirs) - bench::Median(theirsAnon), bench::Median(theirsAnon));
    if (memory)
        std::printf("median of %d: RSS after %d s of playback ours %.1f MiB (%.1f-%.1f; %.1f on the files page before "
                    "the click, PSS %.1f), mpv %.1f MiB (%.1f-%.1f; PSS %.1f), ratio of the medians %.2f, of the pairs "
                    "%.2f (%.2f-%.2f)\n",
                    rounds, memorySeconds, bench::Median(ours), oursLow, oursHigh, bench::Median(beforeClick),
                    bench::Median(oursPss), bench::Median(theirs), mpvLow, mpvHigh, bench::Median(theirsPss),
                    bench::Median(ours) / bench::Median(theirs), bench::Median(ratios), ratioLow, ratioHigh);
    else
        std::printf("median of %d: ours click -> first frame %.0f ms (%.0f-%.0f), mpv launch -> first frame %.0f ms "
                    "(%.0f-%.0f), ratio of the medians %.2f, of the pairs %.2f (%.2f-%.2f)\n",
                    rounds, bench::Median(ours), oursLow, oursHigh, bench::Median(theirs), mpvLow, mpvHigh,
                    bench::Median(ours) / bench::Median(theirs), bench::Median(ratios), ratioLow, ratioHigh);
    if (!against.isEmpty()) {
        const auto [otherLow, otherHigh] = range(others);
        const auto [otherRatioLow, otherRatioHigh] = range(otherRatios);
        std::printf("median of %d: other %s %.0f %s (%.0f-%.0f), ratio of the medians %.2f, of the pairs %.2f "
                    "(%.2f-%.2f); ours against other %.2f\n",
                    rounds, memory ? "RSS while playing" : "click -> first frame", bench::Median(others),
                    memory ? "MiB" : "ms", otherLow, otherHigh, bench::Median(others) / bench::Median(theirs),
                    bench::Median(otherRatios), otherRatioLow, otherRatioHigh,
                    bench::Median(ours) / bench::Median(others));
    }
    return 0;
}
