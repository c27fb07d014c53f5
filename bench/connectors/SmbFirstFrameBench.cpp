// Time from opening a file to its first frame (libmpv's first playback restart, which waits for the
// frame drawn) for a file of a local Samba share read through the player's "rzsmb" stream protocol,
// against the same file played from its local path, rounds interleaved in one run. The video is
// drawn as the player draws it, by an MpvVideoItem in a window, on both roads (BenchRoads.h) unless
// QT_QUICK_BACKEND or QSG_RHI_BACKEND asks for one; without DISPLAY on a private Xvfb.
//   rz_connectors_bench [rounds]
#include <algorithm>
#include <chrono>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <spdlog/spdlog.h>

#include "BenchDisplay.h"
#include "BenchRoads.h"
#include "SambaServer.h"
#include "app/common/GraphicsProbe.h"
#include "app/sources/smb/SmbStreamProtocol.h"
#include "mpv/MpvClient.h"
#include "mpv/quick/MpvVideoItem.h"

using namespace rz;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the window's events until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return done();
}

// One load on a running client: PlayAsync until the first playback restart, the window drawing
// meanwhile (the frame is drawn on its thread, or on this one in software).
double TimeToFirstFrame(mpv::MpvClient& client, const std::string& url) {
    std::atomic<bool> restarted{false}, ended{false};
    int restart = client.DataNotify.Subscribe([&](const mpv::MpvClientNotifyEventArgs& args) {
        if (args.Type == mpv::MpvClientNotifyType::PlaybackRestart) restarted = true;
    });
    int end = client.ErrorOccurred.Subscribe([&](mpv::MpvError, std::int64_t) { ended = true; });
    auto start = Clock::now();
    client.PlayAsync(url);
    bool ok = PumpUntil([&] { return restarted || ended; }, 20000);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    client.DataNotify.Unsubscribe(restart);
    client.ErrorOccurred.Unsubscribe(end);
    (void)client.StopAsync();
    if (!ok || !restarted) throw std::runtime_error("no first frame of " + url);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (int both = 0; bench::RunOnBothRoads(argv, both)) return both;
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    spdlog::set_level(spdlog::level::warn);
    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    if (!bench::EnsureDisplay(xvfb)) return 1;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);
    // The player's renderer on this display.
    app::ChooseSceneGraph();
    mpv::MpvVideoItem::RegisterQmlType();
    try {
        smb2::test::SambaConfig config;
        config.Shares.push_back({"Media", "media", {"read only = yes"}});
        smb2::test::SambaServer server(config);
        server.Start();
        auto file = server.Folder("media") / "bench.mkv";
        std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=d=20:s=1920x1080:r=30 -f lavfi -i sine=d=20 "
                           "-c:v libx264 -preset veryfast -g 60 -c:a aac '" + file.string() + "'";
        if (std::system(make.c_str()) != 0) throw std::runtime_error("ffmpeg could not make the benchmark file");

        auto protocol = std::make_shared<app::SmbStreamProtocol>();
        protocol->SetCredentials("127.0.0.1", server.Port(), config.User, config.Password);
        std::string smbUrl =
            app::SmbStreamProtocol::BuildUrl({"127.0.0.1", server.Port(), "Media", {"bench.mkv"}, config.User});

        mpv::MpvInitializeOptions options;
        options.Config = false;
        options.AudioOutput = "null";
        auto client = mpv::MpvClient::CreateAsync(options);
        (void)client->SetVideoOutputAsync(mpv::VideoOutputType::Libmpv);
        protocol->RegisterOn(*client);
        // The player window's size and video item.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport RarezoRurozo.Mpv\nWindow { width: 1120; height: 740; visible: true; "
                          "color: \"black\"\n  MpvVideoItem { objectName: \"video\"; anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/bench/video.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) throw std::runtime_error(component.errorString().toStdString());
        auto* video = window->findChild<mpv::MpvVideoItem*>(QStringLiteral("video"));
        video->SetClient(client);
        // The first load waits for the window's render context: it runs beside the window's events.
        std::atomic<bool> shown{false};
        const int shownHook = client->DataNotify.Subscribe([&](const mpv::MpvClientNotifyEventArgs& args) {
            if (args.Type == mpv::MpvClientNotifyType::PlaybackRestart) shown = true;
        });
        std::thread first([&] {
            try {
                client->PlayAsync(file.string());
            } catch (const std::exception&) {
            }
        });
        const bool drawing = PumpUntil([&] { return video->HasRenderContext(); }, 20000);
        if (!drawing) client->DisposeAsync();  // ends the load's wait
        first.join();
        if (!drawing || !PumpUntil([&] { return shown.load(); }, 20000))
            throw std::runtime_error("the window drew no video");
        client->DataNotify.Unsubscribe(shownHook);
        (void)client->StopAsync();
        bench::PrintSide("smb", bench::WindowRoad(*window).Name, "rzsmb:// through the player's stream, in a window of this process");
        bench::PrintSide("local", bench::WindowRoad(*window).Name, "the same file by its path, in the same window");

        // Warm the page cache, the decoders and Samba's worker for both sides.
        TimeToFirstFrame(*client, file.string());
        TimeToFirstFrame(*client, smbUrl);
        std::vector<double> local, smb;
        for (int i = 0; i < rounds; ++i) {
            local.push_back(TimeToFirstFrame(*client, file.string()));
            smb.push_back(TimeToFirstFrame(*client, smbUrl));
        }
        client->DisposeAsync();
        double l = Median(local), s = Median(smb);
        std::printf("file: 1920x1080 H.264, %.1f MiB; rounds: %d (medians)\n",
                    std::filesystem::file_size(file) / 1048576.0, rounds);
        auto [localLow, localHigh] = std::minmax_element(local.begin(), local.end());
        auto [smbLow, smbHigh] = std::minmax_element(smb.begin(), smb.end());
        std::printf("local path  -> first frame: %8.1f ms (%.1f-%.1f)\n", l, *localLow, *localHigh);
        std::printf("rzsmb:// URL -> first frame: %8.1f ms (%.1f-%.1f; connect, login, tree connect, open each time)\n",
                    s, *smbLow, *smbHigh);
        std::printf("ratio (SMB / local):         %8.2fx\n", s / l);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "benchmark failed: %s\n", ex.what());
        return 1;
    }
    return 0;
}
