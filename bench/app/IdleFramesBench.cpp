// The frames the program's main window draws while nobody touches it, with an Emby configuration open
// on its home page (suggestions, rows and pictures from a fake server on 127.0.0.1): the program runs
// as a fresh process, settles for a while, then its frames are counted over 5 s, twice. On both
// roads (BenchRoads.h) unless QT_QUICK_BACKEND or QSG_RHI_BACKEND asks for one.
//
//   rz_app_idle_frames_bench [settle seconds]   (needs a display, e.g. under Xvfb, or QT_QPA_PLATFORM)
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchRoads.h"
#include "FakeEmbyServer.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/shell/AppViewModel.h"
#include "core/json/Json.h"
#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"

namespace {

// Makes a solid-colour PNG in memory. The hue steps by 37 degrees per number and wraps at 360, so
// n = 10 gives 370 % 360 = 10. As 37 and 360 share no factor, the numbers used here all get
// different hues.
std::string Png(int width, int height, int n) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 37 % 360, 110, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Pads the number to twelve digits, so 7 ends in 000000000007. The 36 characters and the
// terminator fit the buffer. The item JSON and the picture routes both build their ids here, which
// is what makes them match.
std::string Id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

// extra is raw JSON members without a leading comma, such as "IndexNumber":2, put in before the
// closing brace. Nothing is escaped, so type and extra must already be valid inside JSON.
std::string Item(int n, const std::string& type, const std::string& extra = {}) {
    return R"({"Name":"Item )" + std::to_string(n) + R"(","Id":")" + Id(n) + R"(","Type":")" + type +
           R"(","ProductionYear":2020,"CommunityRating":7.5,"Overview":"An overview.","ImageTags":{"Primary":"p)" +
           std::to_string(n) + R"("},"BackdropImageTags":["b)" + std::to_string(n) + R"("])" +
           (extra.empty() ? "" : "," + extra) + "}";
}

// Numbers run from from to from + count - 1, and each item carries the same extra. A count of 0
// gives an empty array and a total of 0.
std::string Items(int from, int count, const std::string& type, const std::string& extra = {}) {
    std::string out;
    for (int i = from; i < from + count; ++i) {
        if (!out.empty()) out += ',';
        out += Item(i, type, extra);
    }
    return R"({"Items":[)" + out + R"(],"TotalRecordCount":)" + std::to_string(count) + "}";
}

// The road the program reported drawing by.
std::string programRoad;

// Frames counted on the program's output (one "frame" line each) over the time.
int CountFrames(QProcess& program, int ms) {
    QElapsedTimer timer;
    timer.start();
    int frames = 0;
    while (timer.elapsed() < ms && program.state() == QProcess::Running) {
        // Waits only for the time left. The floor of 1 ms matters because the clock can pass the
        // limit after the loop's check, and QProcess takes -1 as a wait without end.
        program.waitForReadyRead(int(std::max<qint64>(1, ms - timer.elapsed())));
        // Takes whole lines only; a half-written line stays buffered and is counted by the next
        // call.
        while (program.canReadLine()) {
            const QByteArray line = program.readLine();
            if (line.trimmed() == "frame") ++frames;
            else if (const auto road = rz::bench::ReportedRoad(line); !road.empty()) programRoad = road;
        }
    }
    // Returns early with what it has when the program ends, so a dead program yields zeros and not
    // a hang.
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    QCoreApplication app(argc, argv);
    // Text that is no number parses as 0 and is raised to 1 second.
    const int settleSeconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    const std::string user = "/emby/Users/u1";
    rz::emby::test::FakeEmbyServer server;
    server.OnJson("GET", "/emby/System/Info/Public", R"({"ServerName":"Home","Version":"4.8.0.0"})");
    server.OnJson("GET", "/emby/System/Ping", "{}");
    server.OnJson("GET", user, R"({"Name":"alice","Id":"u1"})");
    server.OnJson("GET", user + "/Views",
                  R"({"Items":[{"Name":"Films","Id":")" + Id(900) +
                      R"(","Type":"CollectionFolder","CollectionType":"movies","ImageTags":{"Primary":"v"}}]})");
    server.OnJson("GET", user + "/Items/Resume", Items(100, 6, "Movie", R"("UserData":{"PlayedPercentage":40})"));
    server.OnJson("GET", "/emby/Shows/NextUp", Items(120, 4, "Episode", R"("SeriesName":"A show","IndexNumber":2)"));
    const std::string random = Items(140, 8, "Movie"), latest = Items(0, 16, "Movie");
    // Two rows share this path and differ only in the SortBy parameter. The handler holds copies
    // of both answers.
    server.On("GET", user + "/Items", [random, latest](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("SortBy") == "Random" ? random : latest, "application/json");
    });
    for (int n : std::vector<int>{900}) {
        auto poster = Png(200, 300, n);
        server.On("GET", "/emby/Items/" + Id(n) + "/Images/Primary",
                  [poster](const httplib::Request&, httplib::Response& res) { res.set_content(poster, "image/png"); });
    }
    // Covers every item id listed above (0-15, 100-105, 120-123, 140-147); a row numbered past 159
    // would have no picture routes. Each picture is encoded once here, so requests cost no
    // encoding.
    for (int n = 0; n < 160; ++n) {
        auto poster = Png(200, 300, n), backdrop = Png(960, 540, n);
        server.On("GET", "/emby/Items/" + Id(n) + "/Images/Primary",
                  [poster](const httplib::Request&, httplib::Response& res) { res.set_content(poster, "image/png"); });
        server.On("GET", "/emby/Items/" + Id(n) + "/Images/Backdrop",
                  [backdrop](const httplib::Request&, httplib::Response& res) { res.set_content(backdrop, "image/png"); });
    }

    // Must outlive the program, as the directory is deleted with this object; being declared
    // before the QProcess, it is destroyed after it.
    QTemporaryDir home;
    qputenv("RZ_HOME", home.path().toUtf8());
    {
        // The store lives in this block only, so it is destroyed before the program starts on the
        // same home.
        rz::data::CoreDataService store(rz::data::DataProtector{
            [](std::string_view plain) { return rz::platform::DataProtection::ForCurrentUser()->Protect(plain); },
            [](std::string_view text) { return rz::platform::DataProtection::ForCurrentUser()->Unprotect(text); }});
        store.InitializeAsync(rz::app::AppViewModel::DatabasePath());
        rz::app::EmbyConnectorConfig emby;
        emby.Name = "Home Emby";
        emby.UserName = "alice";
        emby.UserId = "u1";
        emby.Host = "http://127.0.0.1";
        emby.Port = std::stoi(server.Url().substr(server.Url().rfind(':') + 1));
        emby.Path = "";
        emby.AccessToken = "tok";
        rz::data::ConnectorConfig config;
        config.Id = "bench";
        config.Type = rz::data::ConnectorType::Emby;
        config.DetailJson = rz::json::Write(emby);
        store.AddOrUpdateConnectorConfigAsync(config);
        // Must be the Id stored above, since this is how the program is told which configuration
        // to open.
        rz::app::SettingsToolkit::WriteLocalSetting<std::string>(rz::app::SettingNames::LastOpenConfig, "bench");
    }
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("RZ_HOME", home.path());
    env.insert("RZ_PRINT_FRAMES", "1");
    // Offscreen is the fallback only when the caller chose neither a display nor a platform.
    if (!env.contains("DISPLAY") && !env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(RZ_APP_BINARY, {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    // The home page is asked for first (a loaded machine takes seconds to start), then the window settles.
    auto asked = [&] { return !server.RequestsTo(user + "/Items/Resume").empty(); };
    // Polls in slices of 250 ms, for at most 30 s. CountFrames is used for its side effects here:
    // it drains the output and picks up the road, and its counts are dropped.
    QElapsedTimer starting;
    starting.start();
    while (!asked() && starting.elapsed() < 30000 && program.state() == QProcess::Running) CountFrames(program, 250);
    int settling = CountFrames(program, settleSeconds * 1000);
    // Asked again after settling, so a request that came later than the 30 s still counts.
    bool homeAsked = asked();
    std::vector<int> seconds;
    // One-second slices show whether frames come steadily or in a burst.
    for (int i = 0; i < 10; ++i) seconds.push_back(CountFrames(program, 1000));
    int first = 0, second = 0;
    // Slices 0-4 go to first and 5-9 to second: 60 frames in slice 3 alone give 60, then 0.
    for (int i = 0; i < 10; ++i) (i < 5 ? first : second) += seconds[i];
    QStringList variables{"RZ_PRINT_FRAMES=1"};
    // Only variables that are set are listed, so the printed command line shows the choices this
    // run was made with.
    for (const char* name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "QT_QPA_PLATFORM"})
        if (env.contains(name)) variables << QStringLiteral("%1=%2").arg(name, env.value(name));
    rz::bench::PrintSide("ours", programRoad, rz::bench::CommandLine(RZ_APP_BINARY, {}, variables));
    std::printf("home page %s; %d frames while settling for %d s\n", homeAsked ? "loaded" : "NOT loaded", settling,
                settleSeconds);
    std::printf("idle main window, Emby home page: %d frames in 5 s, then %d frames in 5 s\n", first, second);
    std::printf("frames per second:");
    for (int n : seconds) std::printf(" %d", n);
    std::printf("\n");
    // SIGTERM: the program runs its own exit and ends with 0.
    program.terminate();
    const bool ended = program.waitForFinished(20000);
    if (!ended) program.kill();
    // Collects the process after a kill; when it has already finished there is nothing left to
    // wait for.
    program.waitForFinished(5000);
    const bool clean = ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    // The timeout is tested first because a killed process also reports an abnormal exit and would
    // read as ended by a signal.
    if (!clean)
        std::printf("the program did not exit cleanly on SIGTERM: %s\n",
                    !ended                                         ? "still running after 20 s, killed"
                    : program.exitStatus() != QProcess::NormalExit ? "ended by a signal"
                                                                   : "non-zero exit code");
    // The frame counts do not affect the result: only a home page never asked for or an unclean
    // exit fails the run.
    return homeAsked && clean ? 0 : 1;
}
