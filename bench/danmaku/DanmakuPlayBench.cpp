// Usage: rz_danmaku_play [seconds] [pairs] [file]
//
// What a user pays for danmaku while watching: the player window plays a 1080p30 clip with a
// 20,000-comment file of distinct texts beside it (danmaku on), and the same clip with danmaku off, each in a fresh
// process, in interleaved pairs. Each run plays `seconds` (default 20) from the first second on and
// reports the process's CPU time over them, the frames libmpv's video output and decoder dropped and
// the frames the window swapped. Prints the median CPU of each side and their ratio. Without a file
// it makes a clip with ffmpeg; without DISPLAY it starts a private Xvfb for all runs. Decodes in
// software on both sides. Runs on both roads (BenchRoads.h) unless QT_QUICK_BACKEND or
// QSG_RHI_BACKEND asks for one.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <spdlog/spdlog.h>

#include "ui-kit/KitModule.h"
#include "app/common/GraphicsProbe.h"
#include "../../tests/support/PrivateXvfb.h"
#include "../player/FilePlayerServices.h"
#include "app/common/SettingsToolkit.h"
#include "app/player/PlayerViewModel.h"
#include "app/player/PlayerWindow.h"
#include "app/shell/App.h"
#include "app/shell/SourceKindRegistration.h"
#include "mpv/quick/MpvVideoItem.h"
#include "platform/ProcessMemory.h"
#include "BenchRoads.h"

using namespace rz::app;

namespace {

constexpr int CommentCount = 20000;
// A 20,000-comment file of a busy 15-minute video: about 22 comments a second, nearly all distinct.
constexpr double FileSeconds = 15 * 60;

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

using bench::WaitUntil;

// One run: prints "cpu_ms vo_dropped decoder_dropped window_frames road".
int Child(int argc, char** argv, const std::string& clip, bool danmaku, int seconds) {
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir home;
    setenv("RZ_HOME", home.path().toUtf8().constData(), 1);
    RegisteredSourceKinds();
    QGuiApplication app(argc, argv);
    // The program's renderer and style on this display.
    rz::kit::UseKitStyle(rz::app::ChooseSceneGraph());
    {
        QQmlEngine engine;
        InitializeAppModule(engine);
    }
    spdlog::default_logger()->set_level(spdlog::level::off);
    SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Software);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, danmaku);

    auto vm = std::make_unique<PlayerViewModel>(bench::FilePlayerServices());
    vm->InitializeCommand()->execute(QVariant::fromValue(bench::LocalFileSnapshot(clip)));
    const bool playing = WaitUntil([&] {
        auto* p = vm->Player();
        return p && p->IsPlaybackInitialized() && p->IsPlaying() && p->Position() > 1.0 &&
               (!danmaku || (vm->Danmaku()->IsDanmakuEnabled() && !vm->Danmaku()->IsLoading()));
    }, 30000);
    if (!playing) {
        std::fprintf(stderr, "the clip did not play: %s\n", vm->ErrorMessage().toUtf8().constData());
        return 1;
    }
    auto* window = static_cast<PlayerWindow*>(vm->Window());
    int frames = 0;
    QObject::connect(window->View(), &QQuickWindow::frameSwapped, window->View(), [&] { ++frames; },
                     Qt::DirectConnection);
    auto client = vm->Client();
    const auto voBefore = client->GetDroppedFrameCountAsync().ValueOr(0);
    const auto decoderBefore = client->GetDecoderDroppedFrameCountAsync().ValueOr(0);
    const double cpuBefore = CpuMs();
    {
        // Only the program's own work is timed: the event loop runs without polling anything.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double cpu = CpuMs() - cpuBefore;
    const auto vo = client->GetDroppedFrameCountAsync().ValueOr(0) - voBefore;
    const auto decoder = client->GetDecoderDroppedFrameCountAsync().ValueOr(0) - decoderBefore;
    const int swapped = frames;
    std::printf("%.0f %lld %lld %d %s\n", cpu, static_cast<long long>(vo), static_cast<long long>(decoder), swapped,
                rz::bench::WindowRoad(*window->View()).Name.c_str());
    std::fflush(stdout);
    vm->Close();
    WaitUntil([&] { return vm->IsDisposed(); }, 10000);
    return 0;
}

std::string MakeClip(const QString& folder, int seconds) {
    std::string clip = (folder + "/clip.mkv").toStdString();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-f", "lavfi",
                            "-i", "sine=frequency=440", "-t", QString::number(seconds), "-c:v", "libx264", "-preset",
                            "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", QString::fromStdString(clip)});
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) return {};
    return clip;
}

// Comments as a busy video has them: distinct texts of a few words (a repeated text folds into one),
// rolling, reverse, top and bottom comments in mixed colours, spread over the video. Returns how many
// start inside [from, to).
int WriteComments(const std::filesystem::path& path, double from, double to) {
    std::ofstream xml(path);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><i><chatid>1</chatid>\n";
    std::mt19937 random(11);
    const char* words[] = {"hello", "前方高能", "2333", "this scene", "好耶", "again", "lol", "哈哈哈",
                           "名场面", "who is here", "awesome", "泪目", "wait what", "高能预警", "nice", "卧槽",
                           "the music", "打卡", "so good", "爷青回", "look", "笑死", "finally", "神回",
                           "again and again", "真的假的", "wow", "来了来了", "best part", "有生之年"};
    const std::uint32_t colours[] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFE0302, 0x00CD00, 0xFFFF00, 0x89D5FF};
    const int modes[] = {1, 1, 1, 1, 1, 1, 1, 6, 5, 4};
    std::uniform_real_distribution<double> at(0, FileSeconds);
    int inside = 0;
    for (int i = 0; i < CommentCount; ++i) {
        const double time = at(random);
        inside += time >= from && time < to;
        std::string text;
        const int count = 1 + static_cast<int>(random() % 3);
        for (int w = 0; w < count; ++w) text += std::string(w ? " " : "") + words[random() % std::size(words)];
        text += ' ';
        text += std::to_string(i);
        xml << "<d p=\"" << time << "," << modes[random() % std::size(modes)] << ",25," << colours[random() % 8]
            << "\">" << text << "</d>\n";
    }
    xml << "</i>\n";
    return inside;
}

struct Run {
    double CpuMs = 0;
    long long VoDropped = 0, DecoderDropped = 0;
    int Frames = 0;
    std::string Road;
};

QStringList ChildArguments(const std::string& clip, bool danmaku, int seconds) {
    return {"--child", QString::fromStdString(clip), danmaku ? "on" : "off", QString::number(seconds)};
}

bool RunChild(const std::string& self, const std::string& clip, bool danmaku, int seconds, Run& run) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromStdString(self), ChildArguments(clip, danmaku, seconds));
    if (!child.waitForFinished((seconds + 90) * 1000) || child.exitCode() != 0) return false;
    const auto out = child.readAllStandardOutput();
    char road[32] = {};
    if (std::sscanf(out.constData(), "%lf %lld %lld %d %31s", &run.CpuMs, &run.VoDropped, &run.DecoderDropped,
                    &run.Frames, road) != 5)
        return false;
    run.Road = road;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--child")
        return Child(argc, argv, argv[2], std::string(argv[3]) == "on", std::atoi(argv[4]));

    if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir folder;
    std::string clip = argc > 3 ? std::filesystem::absolute(argv[3]).string() : MakeClip(folder.path(), seconds + 10);
    if (clip.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    // The comments lie beside the clip under the clip's name, as a user's local file does.
    const auto comments = std::filesystem::path(clip).replace_extension(".xml");
    const bool ownComments = !std::filesystem::exists(comments);
    // Playback is measured from its first second on.
    const int played = ownComments ? WriteComments(comments, 1, 1 + seconds) : -1;

    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    if (!bench::EnsureDisplay(xvfb)) return 1;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<double> on, off, ratios;
    std::printf("%d s of a 1080p30 clip, %d comments over %.0f min beside it; pairs played in turn\n", seconds,
                CommentCount, FileSeconds / 60);
    if (played >= 0)
        std::printf("%d distinct comments start in the %d s measured (%.1f a second)\n", played, seconds,
                    double(played) / seconds);
    for (int i = 0; i < pairs; ++i)
        for (bool danmaku : {true, false}) {
            Run run;
            if (!RunChild(self, clip, danmaku, seconds, run)) {
                std::fprintf(stderr, "a run failed (danmaku %s)\n", danmaku ? "on" : "off");
                return 1;
            }
            (danmaku ? on : off).push_back(run.CpuMs);
            if (!danmaku) ratios.push_back(on.back() / std::max(1.0, run.CpuMs));
            if (i == 0) {
                const auto variables = QProcessEnvironment::systemEnvironment();
                QStringList asked;
                for (const char* name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"})
                    if (variables.contains(name)) asked << QStringLiteral("%1=%2").arg(name, variables.value(name));
                rz::bench::PrintSide(danmaku ? "danmaku on" : "off", run.Road,
                                     rz::bench::CommandLine(QString::fromStdString(self),
                                                            ChildArguments(clip, danmaku, seconds), asked));
            }
            std::printf("  danmaku %-3s: cpu %6.0f ms (%3.0f %% of a core), dropped %lld by the output and %lld by the "
                        "decoder of %d, %d window frames\n",
                        danmaku ? "on" : "off", run.CpuMs, run.CpuMs / (seconds * 10.0), run.VoDropped,
                        run.DecoderDropped, seconds * 30, run.Frames);
            std::fflush(stdout);
        }
    if (ownComments) std::filesystem::remove(comments);
    std::printf("CPU while playing, danmaku on / off: %.0f / %.0f ms = %.2fx (medians of %d pairs); pair by pair "
                "%.2fx (%.2f-%.2f)\n",
                Median(on), Median(off), Median(on) / std::max(1.0, Median(off)), pairs, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
