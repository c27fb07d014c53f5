// Usage: rz_player_memory [cycles] [file] [--auto-decode] [--no-danmaku] [--window-only]
//
// The process's memory after the first and after each further open/close cycle of the built-in
// player window. The program's container (with --window-only, a bare player view model) opens a
// local file with comments beside it (danmaku on unless --no-danmaku), plays until it has played
// half a second, closes it, and the bench waits two idle seconds. Through the container the players
// make their content in one engine with its content compiled ahead, as the program's windows share
// theirs. Prints the resident set, the
// resident set after the bench itself hands malloc's free pages back (what the program could reach
// at best), and the heap in use. Without a file it makes a 5 s clip with ffmpeg; without DISPLAY it
// starts a private Xvfb. Decodes in software unless --auto-decode asks for the program's default.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <spdlog/spdlog.h>

#include "ui-kit/KitModule.h"
#include "app/common/GraphicsProbe.h"
#include "../../tests/support/PrivateXvfb.h"
#include "app/player/PlayerViewModel.h"
#include "app/player/PlayerWindow.h"
#include "BenchRoads.h"
#include "FilePlayerServices.h"
#include "app/shell/App.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/GlobalDependencies.h"
#include "app/shell/QmlWindows.h"
#include "data-center/CoreDataService.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/common/SettingsToolkit.h"
#include "mpv/quick/MpvVideoItem.h"
#include "platform/ProcessMemory.h"
#include "ui-kit/QmlEngine.h"

using namespace rz::app;

namespace {

PlayerServices Services() { return bench::FilePlayerServices(); }

MediaSnapshotPtr Snapshot(const std::string& path) { return bench::LocalFileSnapshot(path); }
using bench::WaitUntil;

// Runs the events queued by the disposal (deferred deletes among them), then two idle seconds: the
// player's teardown goes on in the background for a while (libmpv's core quits on its own thread).
void Settle() {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 2000) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

struct Memory {
    double RssMb = 0, HeapMb = 0, RssTrimmedMb = 0;
    int Threads = 0;
};

int Threads() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return 0;
}

double RssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

Memory Measure() {
    Memory m;
    m.RssMb = RssMb();
    struct mallinfo2 info = mallinfo2();
    m.HeapMb = double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    malloc_trim(0);
    m.RssTrimmedMb = RssMb();
    m.Threads = Threads();
    return m;
}

// Through the program's container, as a click on a file does: the application view model opens the
// player with its factory (media controls, danmaku sources, the main-window hooks).
bool ShellCycle(const std::string& file) {
    auto app = GlobalDependencies::Get<AppViewModel>();
    auto open = app->OpenPlayerAsync(Snapshot(file));
    bool playing = WaitUntil([&] {
        if (app->Players().empty()) return false;
        auto* p = app->Players().front()->Player();
        return p && p->IsPlaybackInitialized() && p->IsPlaying() && p->Position() > 0.5;
    }, 20000);
    if (!playing) {
        // What the player had reached, so that a failed cycle tells where it stopped.
        if (app->Players().empty()) std::fprintf(stderr, "the file did not play: no player was made\n");
        else if (auto* p = app->Players().front()->Player())
            std::fprintf(stderr, "the file did not play: initialized %d, playing %d, position %.2f s, error \"%s\"\n",
                         p->IsPlaybackInitialized(), p->IsPlaying(), p->Position(),
                         app->Players().front()->ErrorMessage().toUtf8().constData());
        else std::fprintf(stderr, "the file did not play: the player has no core\n");
    }
    if (!app->Players().empty()) app->Players().front()->Close();
    bool removed = WaitUntil([&] { return app->Players().empty(); }, 10000);
    Settle();
    return playing && removed;
}

bool Cycle(const std::string& file) {
    auto vm = std::make_unique<PlayerViewModel>(Services());
    vm->InitializeCommand()->execute(QVariant::fromValue(Snapshot(file)));
    bool playing = WaitUntil([&] {
        auto* p = vm->Player();
        return p && p->IsPlaybackInitialized() && p->IsPlaying() && p->Position() > 0.5;
    }, 20000);
    if (!playing) {
        auto* p = vm->Player();
        std::fprintf(stderr, "the file did not play: initialized %d, playing %d, position %.2f s, error \"%s\"\n",
                     p && p->IsPlaybackInitialized(), p && p->IsPlaying(), p ? p->Position() : 0.0,
                     vm->ErrorMessage().toUtf8().constData());
    }
    vm->Close();
    bool disposed = WaitUntil([&] { return vm->IsDisposed(); }, 10000);
    vm.reset();
    Settle();
    return playing && disposed;
}

std::string MakeClip(const QString& folder) {
    std::string clip = (folder + "/clip.mkv").toStdString();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                            "sine=frequency=440", "-t", "5", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                            QString::fromStdString(clip)});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
    return clip;
}

// Comments beside the video, so that the danmaku engine runs.
void WriteComments(const std::string& video) {
    auto path = std::filesystem::path(video).replace_extension(".xml");
    std::ofstream xml(path);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><i><chatid>1</chatid>\n";
    for (int i = 0; i < 300; ++i)
        xml << "<d p=\"" << (i % 150) * 0.02 << "," << (i % 10 == 0 ? 5 : 1) << ",25,16777215\">comment " << i << "</d>\n";
    xml << "</i>\n";
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's main does.
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    int cycles = 10;
    std::string file;
    bool autoDecode = false, danmaku = true, shell = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--auto-decode") autoDecode = true;
        else if (arg == "--no-danmaku") danmaku = false;
        else if (arg == "--window-only") shell = false;
        else if (!arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]))) cycles = std::max(2, std::atoi(arg.c_str()));
        else file = std::filesystem::absolute(arg).string();
    }
    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    if (!bench::EnsureDisplay(xvfb)) return 1;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("RZ_HOME")) setenv("RZ_HOME", home.path().toUtf8().constData(), 1);
    RegisteredSourceKinds();
    QGuiApplication app(argc, argv);
    // The program's renderer and style on this display.
    rz::kit::UseKitStyle(rz::app::ChooseSceneGraph());
    rz::bench::PrintSide("ours", rz::bench::ProcessRoad().Name, "the player window in this process");
    {
        QQmlEngine engine;
        InitializeAppModule(engine);
    }
    // Declared before the factory: it goes after it.
    std::unique_ptr<rz::kit::QmlEngine> engine;
    std::unique_ptr<QmlWindowFactory> windows;
    if (shell) {
        GlobalDependencies::Initialize();
        auto store = GlobalDependencies::Get<rz::data::CoreDataService>();
        store->InitializeAsync(AppViewModel::DatabasePath(), false);
        engine = std::make_unique<rz::kit::QmlEngine>();
        InitializeAppModule(*engine);
        windows = std::make_unique<QmlWindowFactory>(*engine, *GlobalDependencies::Kernel());
        GlobalDependencies::Get<AppViewModel>()->SetWindowFactory(windows.get());
        windows->PreparePlayer();
    }
    if (qEnvironmentVariableIsEmpty("RZ_BENCH_LOG")) spdlog::default_logger()->set_level(spdlog::level::off);
    SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType,
                                                   autoDecode ? DecodeType::Auto : DecodeType::Software);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, danmaku);

    if (file.empty()) file = MakeClip(home.path());
    if (file.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    WriteComments(file);

    Memory start = Measure();
    std::printf("before the first open: rss %.1f MB, heap %.1f MB\n", start.RssMb, start.HeapMb);
    Memory first;
    for (int i = 1; i <= cycles; ++i) {
        if (!(shell ? ShellCycle(file) : Cycle(file))) return 1;
        Memory now = Measure();
        if (i == 1) first = now;
        std::printf("after cycle %2d: rss %.1f MB (%.1f MB trimmed), heap %.1f MB, %d threads\n", i, now.RssMb,
                    now.RssTrimmedMb, now.HeapMb, now.Threads);
        std::fflush(stdout);
        if (i == cycles)
            std::printf("growth from cycle 1 to %d: rss %+.1f MB (trimmed %+.1f MB), heap %+.1f MB\n", cycles,
                        now.RssMb - first.RssMb, now.RssTrimmedMb - first.RssTrimmedMb, now.HeapMb - first.HeapMb);
    }
    return 0;
}
