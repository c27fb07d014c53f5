// Usage: rz_player_open --open <file>     play a file in the player window (needs a display)
//        rz_player_open --bench [file] [--rounds N] [--seconds S] [--window-only]
//
// The bench plays a 1080p30 file in rounds, ours and then mpv's own window on the same display and
// road (`--vo=x11` where our windows draw in software, `--vo=gpu` on OpenGL; --bench runs both roads,
// BenchRoads.h, unless QT_QUICK_BACKEND or QSG_RHI_BACKEND asks for one), and prints for each: the time from the open (our container's open-player call, as a
// click on a file makes it; mpv's launch) to the first video frame on screen, the CPU time of the
// whole process over S seconds of playing (30 by default) and its resident set at their end; then
// the medians, their ratios, the CPU of each process by thread name and their memory by kind (the
// profile: mapped files against anonymous memory, and how much of our malloc heap is in use).
// The first frame counts as on screen when the X server's picture of the window's middle shows the
// file's bright red; without a file the bench makes one with ffmpeg (a red square over a moving test
// picture, with sound). Without DISPLAY it starts a private Xvfb. Both decode in software and load
// no configuration; comments are off. --window-only opens a bare player view model instead of the
// program's container.
// The memory counts the player within a process that has no main window, no page and no second
// Qt Quick window, against mpv on the same road as ours; what a user sees from outside
// (the program from its files page, against mpv's defaults) is rz_player_click --memory.
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <spdlog/spdlog.h>

#include "ui-kit/KitModule.h"
#include "app/common/GraphicsProbe.h"
#include "../../tests/support/PrivateXvfb.h"
#include "FilePlayerServices.h"
#include "app/common/SettingsToolkit.h"
#include "app/player/PlayerMediaControls.h"
#include "app/player/PlayerViewModel.h"
#include "app/player/PlayerWindow.h"
#include "app/shell/App.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/GlobalDependencies.h"
#include "app/shell/SourceKindRegistration.h"
#include "data-center/CoreDataService.h"
#include "mpv/quick/MpvVideoItem.h"
#include "platform/ProcessMemory.h"
#include "BenchRoads.h"

using namespace rz::app;

namespace {

constexpr int WindowWidth = 1120, WindowHeight = 740;

// Local files only: the developer entry plays what it is given.
PlayerServices Services() {
    auto services = bench::FilePlayerServices();
    services.CreateMediaControls = [] { return std::unique_ptr<IMediaControls>(PlayerMediaControls::Create()); };
    return services;
}

// Polls the screen until red shows in the area's middle; milliseconds since `timer` started, or -1.
qint64 WaitForRed(const QElapsedTimer& timer, const std::function<QRect()>& area) {
    while (timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QRect r = area();
        if (r.isValid() && bench::RedAt(r.center())) return timer.elapsed();
    }
    return -1;
}

// Runs the event loop for the time without polling anything itself.
void Idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- what /proc says of a process

// utime + stime of a stat line, in seconds; the name is what stands between the parentheses.
double StatCpu(const std::string& line, std::string* name = nullptr) {
    auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) return 0;
    if (name) *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields after the name: state (3) ... utime (14), stime (15).
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

double ProcessCpu(pid_t pid) { return StatCpu(ReadLine("/proc/" + std::to_string(pid) + "/stat")); }

// A "Name:   123 kB" line of a /proc file, in MB.
double KbLineMb(const std::string& path, const char* name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + std::strlen(name)) / 1024.0;
    return 0;
}

double RssMb(pid_t pid) { return KbLineMb("/proc/" + std::to_string(pid) + "/status", "VmRSS:"); }
double AnonymousMb(pid_t pid) { return KbLineMb("/proc/" + std::to_string(pid) + "/smaps_rollup", "Anonymous:"); }

// CPU seconds of each thread by thread id, with its name.
std::map<int, std::pair<std::string, double>> ThreadCpu(pid_t pid) {
    std::map<int, std::pair<std::string, double>> threads;
    std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return threads;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::string name;
        double cpu = StatCpu(ReadLine(folder + "/" + entry->d_name + "/stat"), &name);
        threads[std::atoi(entry->d_name)] = {name, cpu};
    }
    closedir(dir);
    return threads;
}

// A pool's threads by one name: "llvmpipe-3" counts as "llvmpipe-*".
std::string PoolName(std::string name) {
    auto dash = name.find_last_of('-');
    if (dash != std::string::npos && dash + 1 < name.size() &&
        name.find_first_not_of("0123456789", dash + 1) == std::string::npos)
        name = name.substr(0, dash) + "-*";
    return name;
}

// What the threads used between the two readings, summed by name (a thread that ended is missed).
std::map<std::string, double> ThreadCpuBetween(const std::map<int, std::pair<std::string, double>>& before,
                                               const std::map<int, std::pair<std::string, double>>& after) {
    std::map<std::string, double> byName;
    for (const auto& [tid, entry] : after) {
        auto it = before.find(tid);
        byName[PoolName(entry.first)] += entry.second - (it == before.end() ? 0 : it->second.second);
    }
    return byName;
}

// ---- one round of each

struct Sample {
    qint64 FirstFrameMs = -1;
    double Cpu = 0, RssMb = 0;
    double RssBeforeMb = 0;  // ours: the process before the open
    double AnonymousMb = 0;  // of RssMb: the heaps, stacks and anonymous maps (the rest is files)
    // Ours: the malloc heap in use, freed but kept by its arenas, and in chunks of their own maps.
    double HeapInUseMb = 0, HeapFreeMb = 0, HeapMappedMb = 0;
    std::map<std::string, double> Threads;
};

// Plays on from the first frame for the time, then reads the process's CPU, threads and memory.
void MeasurePlaying(pid_t pid, int seconds, Sample& sample) {
    double cpu = ProcessCpu(pid);
    auto threads = ThreadCpu(pid);
    Idle(seconds * 1000);
    sample.Cpu = ProcessCpu(pid) - cpu;
    sample.Threads = ThreadCpuBetween(threads, ThreadCpu(pid));
    sample.RssMb = RssMb(pid);
    sample.AnonymousMb = AnonymousMb(pid);
    if (pid == getpid()) {
        struct mallinfo2 heap = mallinfo2();
        constexpr double Mb = 1024.0 * 1024.0;
        sample.HeapInUseMb = double(heap.uordblks) / Mb;
        sample.HeapFreeMb = double(heap.fordblks) / Mb;
        sample.HeapMappedMb = double(heap.hblkhd) / Mb;
    }
}

MediaSnapshotPtr Snapshot(const std::string& path) {
    auto s = std::make_shared<MediaSnapshot>();
    s->Path = path;
    s->Name = std::filesystem::path(path).stem().string();
    s->Config.Id = "bench";
    s->Type = rz::core::ConnectorType::Local;
    return s;
}

void WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window's middle, clear of the title and the transport bar.
QRect Middle(const QRect& window) { return window.adjusted(0, 80, 0, -120); }

// The road our player window drew by, as its scene graph reports it; empty before a window showed.
std::string oursRoad;

Sample Ours(const std::string& file, int seconds, bool shell) {
    Sample sample;
    std::unique_ptr<PlayerViewModel> own;
    auto app = shell ? GlobalDependencies::Get<AppViewModel>() : nullptr;
    // The round before has gone: its player is not measured again.
    if (shell) WaitUntil([&] { return app->Players().empty(); }, 10000);
    if (shell && !app->Players().empty()) {
        std::fprintf(stderr, "the player before is still open\n");
        return sample;
    }
    sample.RssBeforeMb = RssMb(getpid());
    QElapsedTimer timer;
    timer.start();
    if (shell) {
        app->OpenPlayerAsync(Snapshot(file));
    } else {
        own = std::make_unique<PlayerViewModel>(Services());
        own->InitializeCommand()->execute(QVariant::fromValue(Snapshot(file)));
    }
    auto current = [&]() -> PlayerViewModel* {
        if (!shell) return own.get();
        return app->Players().empty() ? nullptr : app->Players().front().get();
    };
    sample.FirstFrameMs = WaitForRed(timer, [&] {
        auto* player = current();
        auto* window = player ? static_cast<PlayerWindow*>(player->Window()) : nullptr;
        auto* view = window ? window->View() : nullptr;
        if (view && oursRoad.empty()) oursRoad = rz::bench::WindowRoad(*view).Name;
        return view && view->isExposed() ? Middle(QRect(view->position(), view->size())) : QRect();
    });
    if (sample.FirstFrameMs >= 0) MeasurePlaying(getpid(), seconds, sample);
    if (auto* player = current()) player->Close();
    WaitUntil([&] { return shell ? app->Players().empty() : own->IsDisposed(); }, 10000);
    own.reset();
    for (int i = 0; i < 100; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return sample;
}

// mpv on the file in a window of our player's size, on the road our windows draw by.
QStringList MpvArguments(const std::string& file, const rz::bench::Road& road) {
    return QStringList{"--no-config", "--no-terminal", QString("--geometry=%1x%2+0+0").arg(WindowWidth).arg(WindowHeight),
                       QString::fromStdString(file)} +
           rz::bench::MpvOutput(road);
}

Sample Mpv(const std::string& file, int seconds, const rz::bench::Road& road) {
    Sample sample;
    QElapsedTimer timer;
    timer.start();
    QProcess mpv;
    mpv.start("mpv", MpvArguments(file, road));
    sample.FirstFrameMs = WaitForRed(timer, [] { return Middle(QRect(0, 0, WindowWidth, WindowHeight)); });
    if (sample.FirstFrameMs >= 0) MeasurePlaying(pid_t(mpv.processId()), seconds, sample);
    mpv.terminate();
    mpv.waitForFinished(5000);
    return sample;
}

template <typename Field>
double MedianOf(const std::vector<Sample>& samples, Field field) {
    std::vector<double> values;
    for (const auto& s : samples) values.push_back(double(field(s)));
    return bench::Median(values);
}

void PrintProfile(const char* who, const std::vector<Sample>& samples, int seconds) {
    std::map<std::string, std::vector<double>> byName;
    for (const auto& s : samples)
        for (const auto& [name, cpu] : s.Threads) byName[name].push_back(cpu);
    std::vector<std::pair<double, std::string>> rows;
    for (const auto& [name, values] : byName) rows.emplace_back(bench::Median(values), name);
    std::sort(rows.rbegin(), rows.rend());
    std::printf("%s by thread (median CPU s over %d s):", who, seconds);
    for (const auto& [cpu, name] : rows)
        if (cpu >= 0.05) std::printf(" %s %.2f;", name.c_str(), cpu);
    std::printf("\n");
}

int RunBench(std::string file, int rounds, int seconds, bool shell, const QString& home) {
    if (file.empty()) file = bench::MakeRedClip(home, seconds + 8);
    if (file.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the 1080p30 clip\n");
        return 1;
    }
    // The program resumes a file where it stopped: each round plays a name of its own (a hard link,
    // the same data) from the start.
    auto fresh = [&](int round) {
        auto name = std::filesystem::path(home.toStdString()) /
                    ("round-" + std::to_string(round) + std::filesystem::path(file).extension().string());
        std::error_code error;
        std::filesystem::remove(name, error);
        std::filesystem::create_hard_link(file, name, error);
        if (error) std::filesystem::copy_file(file, name);
        return name.string();
    };
    // mpv takes the road the scene graph draws by here, as our player window does.
    const auto road = rz::bench::ProcessRoad();
    // Warms the file and both programs' libraries once.
    Ours(fresh(0), 1, shell);
    Mpv(file, 1, road);
    rz::bench::PrintSide("ours", oursRoad, shell ? "the program's container in this process, OpenPlayerAsync"
                                                 : "a player view model in this process");
    rz::bench::PrintSide("mpv", road.Name, rz::bench::CommandLine("mpv", MpvArguments(file, road)));
    if (oursRoad != road.Name) {
        std::fprintf(stderr, "our player window drew on %s, not on %s\n", oursRoad.c_str(), road.Name.c_str());
        return 1;
    }
    std::vector<Sample> ours, theirs;
    for (int i = 1; i <= rounds; ++i) {
        ours.push_back(Ours(fresh(i), seconds, shell));
        theirs.push_back(Mpv(file, seconds, road));
        const auto &a = ours.back(), &b = theirs.back();
        std::printf("round %d: ours first frame %lld ms, CPU %.2f s, RSS %.1f MB | mpv first frame %lld ms, CPU %.2f s, "
                    "RSS %.1f MB\n",
                    i, (long long)a.FirstFrameMs, a.Cpu, a.RssMb, (long long)b.FirstFrameMs, b.Cpu, b.RssMb);
        std::fflush(stdout);
        if (a.FirstFrameMs < 0 || b.FirstFrameMs < 0) {
            std::fprintf(stderr, "no video on screen\n");
            return 1;
        }
    }
    double frameA = MedianOf(ours, [](const Sample& s) { return s.FirstFrameMs; });
    double frameB = MedianOf(theirs, [](const Sample& s) { return s.FirstFrameMs; });
    double cpuA = MedianOf(ours, [](const Sample& s) { return s.Cpu; });
    double cpuB = MedianOf(theirs, [](const Sample& s) { return s.Cpu; });
    double rssA = MedianOf(ours, [](const Sample& s) { return s.RssMb; });
    double rssB = MedianOf(theirs, [](const Sample& s) { return s.RssMb; });
    std::printf("median of %d: open -> first frame ours %.0f ms, mpv %.0f ms, ratio %.2f\n", rounds, frameA, frameB,
                frameA / frameB);
    std::printf("median of %d: CPU over %d s ours %.2f s, mpv %.2f s, ratio %.2f\n", rounds, seconds, cpuA, cpuB,
                cpuA / cpuB);
    std::printf("median of %d: RSS after %d s ours %.1f MB, mpv %.1f MB, ratio %.2f (ours before the open %.1f MB)\n",
                rounds, seconds, rssA, rssB, rssA / rssB, MedianOf(ours, [](const Sample& s) { return s.RssBeforeMb; }));
    auto median = [](const std::vector<Sample>& samples, double Sample::*field) {
        return MedianOf(samples, [field](const Sample& s) { return s.*field; });
    };
    std::printf("median RSS of files / anonymous: ours %.1f / %.1f MB, mpv %.1f / %.1f MB; ours' malloc heap in use %.1f MB, "
                "freed and kept %.1f MB, in maps of its own %.1f MB\n",
                rssA - median(ours, &Sample::AnonymousMb), median(ours, &Sample::AnonymousMb),
                rssB - median(theirs, &Sample::AnonymousMb), median(theirs, &Sample::AnonymousMb),
                median(ours, &Sample::HeapInUseMb), median(ours, &Sample::HeapFreeMb), median(ours, &Sample::HeapMappedMb));
    PrintProfile("ours", ours, seconds);
    PrintProfile("mpv", theirs, seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if ((mode != "--open" && mode != "--bench") || (mode == "--open" && argc < 3)) {
        std::fprintf(stderr, "usage: %s --open <file> | --bench [file] [--rounds N] [--seconds S] [--window-only]\n",
                     argv[0]);
        return 2;
    }
    std::string file;
    int rounds = 3, seconds = 30;
    bool shell = true;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seconds" && i + 1 < argc) seconds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--window-only") shell = false;
        else file = std::filesystem::absolute(arg).string();
    }
    int bothRoads = 0;
    if (mode == "--bench" && rz::bench::RunOnBothRoads(argv, bothRoads)) return bothRoads;
    // As the program's main does.
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    if (mode == "--bench") {
        if (!bench::EnsureDisplay(xvfb)) return 1;
        if (xvfb) setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    QTemporaryDir home;
    if (mode == "--bench" && qEnvironmentVariableIsEmpty("RZ_HOME")) setenv("RZ_HOME", home.path().toUtf8().constData(), 1);
    RegisteredSourceKinds();
    QGuiApplication app(argc, argv);
    // The program's renderer and style on this display.
    rz::kit::UseKitStyle(rz::app::ChooseSceneGraph());
    if (mode == "--open") {
        auto vm = std::make_unique<PlayerViewModel>(Services());
        QObject::connect(vm.get(), &PlayerViewModel::disposed, &app, &QCoreApplication::quit);
        vm->InitializeCommand()->execute(QVariant::fromValue(Snapshot(file)));
        return app.exec();
    }
    {
        QQmlEngine engine;
        InitializeAppModule(engine);
    }
    if (shell) {
        GlobalDependencies::Initialize();
        GlobalDependencies::Get<rz::data::CoreDataService>()->InitializeAsync(AppViewModel::DatabasePath(), false);
    }
    spdlog::default_logger()->set_level(spdlog::level::off);
    SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Software);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, false);
    return RunBench(file, rounds, seconds, shell, home.path());
}
