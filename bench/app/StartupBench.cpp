// Cold start: exec to the first frame of the startup page, and the resident set once that page is
// idle, of the program against a bare Qt Quick program (rz_bare_quick_app, an ApplicationWindow of
// the same size), both started as fresh processes in turns in the same run, the bare program drawn
// by the renderer the program chooses; on both roads (BenchRoads.h) unless QT_QUICK_BACKEND or
// QSG_RHI_BACKEND asks for one.
//
//   rz_app_startup_bench [runs] [--main-window] [--program PATH] [--cold]
//   (needs a display, e.g. under Xvfb, or QT_QPA_PLATFORM)
//
// Warm by default: each program runs once before the timed runs, so that its files are in the page
// cache. --cold empties the page cache before every run (as root: it writes 3 to
// /proc/sys/vm/drop_caches, which slows everything else on the machine for a moment), so that each
// run reads the program and its libraries from the disk.
//
// With --main-window the program's home holds a stored local configuration that it opens at start,
// so the program's figures are those of its main window. --program measures another build of the
// program (an older one, for a before-and-after figure).
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchRoads.h"
#include "app/common/GraphicsProbe.h"
#include "app/shell/AppViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"

namespace {

// How long a window stands idle before its resident set is read.
constexpr int IdleMs = 2000;

struct Sample {
    double FirstFrameMs = -1;
    double RssMiB = -1;
    std::string Road;  // as the program reported its scene graph
};

// VmRSS of the process, in MiB; -1 when it cannot be read.
double ResidentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const auto& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Starts the program, times its "first-frame" line, lets it stand idle and reads its resident set.
Sample Run(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    Sample sample;
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(20000)) return sample;
    while (sample.FirstFrameMs < 0 && process.state() == QProcess::Running && timer.elapsed() < 60000) {
        process.waitForReadyRead(1000);
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (line.trimmed() == "first-frame" && sample.FirstFrameMs < 0) sample.FirstFrameMs = timer.nsecsElapsed() / 1e6;
            if (const auto road = rz::bench::ReportedRoad(line); !road.empty()) sample.Road = road;
        }
    }
    if (sample.FirstFrameMs >= 0) {
        QThread::msleep(IdleMs);
        if (process.state() == QProcess::Running) sample.RssMiB = ResidentMiB(process.processId());
    }
    if (process.state() == QProcess::Running) ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return sample;
}

// Empties the page cache; false when this process may not.
bool DropPageCache() {
    ::sync();
    QFile caches(QStringLiteral("/proc/sys/vm/drop_caches"));
    return caches.open(QIODevice::WriteOnly) && caches.write("3\n") == 2 && caches.flush();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    QGuiApplication app(argc, argv);
    int runs = 7;
    bool mainWindow = false;
    bool cold = false;
    QString program = QStringLiteral(RZ_APP_BINARY);
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--main-window")
            mainWindow = true;
        else if (QByteArray(argv[i]) == "--cold")
            cold = true;
        else if (QByteArray(argv[i]) == "--program" && i + 1 < argc)
            program = QString::fromLocal8Bit(argv[++i]);
        else
            runs = std::max(1, QByteArray(argv[i]).toInt());
    }
    QTemporaryDir home;
    qputenv("RZ_HOME", home.path().toUtf8());
    {
        rz::data::CoreDataService store(rz::data::DataProtector{
            [](std::string_view plain) { return rz::platform::DataProtection::ForCurrentUser()->Protect(plain); },
            [](std::string_view text) { return rz::platform::DataProtection::ForCurrentUser()->Unprotect(text); }});
        store.InitializeAsync(rz::app::AppViewModel::DatabasePath());
        // Two stored local configurations, so that the startup page lists cards; each names a folder
        // that exists, so that the main window opens on its files, not on a failure and its tip.
        for (const char* id : {"bench", "other"}) {
            const QString folder = home.filePath(QString::fromLatin1(id));
            QDir().mkpath(folder);
            rz::data::ConnectorConfig config;
            config.Id = id;
            config.Type = rz::data::ConnectorType::Local;
            config.DetailJson = QJsonDocument(QJsonObject{{QStringLiteral("Path"), folder}})
                                    .toJson(QJsonDocument::Compact)
                                    .toStdString();
            store.AddOrUpdateConnectorConfigAsync(config);
        }
        if (mainWindow)
            rz::app::SettingsToolkit::WriteLocalSetting<std::string>(rz::app::SettingNames::LastOpenConfig, "bench");
    }
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("RZ_HOME", home.path());
    env.insert("RZ_PRINT_FIRST_FRAME", "1");
    env.remove("RZ_EXIT_AFTER_FIRST_FRAME");
    // The main window opens at 1120x740: its reference is a bare window of that size.
    if (mainWindow) env.insert("RZ_BARE_WINDOW_SIZE", "1120x740");
    // The bare program draws by the renderer the program chooses on this display.
    auto bareEnv = env;
    rz::app::ChooseSceneGraph();
    const auto road = rz::bench::ProcessRoad();
    rz::bench::BareQuickVariables(road, bareEnv);
    std::string oursRoad, bareRoad;

    std::vector<double> oursMs, bareMs, oursRss, bareRss;
    // Warm: one warm-up of each so that both read their files from the page cache.
    if (cold && !DropPageCache()) {
        std::fprintf(stderr, "--cold: the page cache cannot be emptied (run as root)\n");
        return 1;
    }
    if (!cold) {
        Run(program, env);
        Run(RZ_BARE_APP_BINARY, bareEnv);
    }
    for (int i = 0; i < runs; ++i) {
        if (cold) DropPageCache();
        auto ours = Run(program, env);
        if (cold) DropPageCache();
        auto bare = Run(RZ_BARE_APP_BINARY, bareEnv);
        if (i == 0) {
            oursRoad = ours.Road;
            bareRoad = bare.Road;
        }
        oursMs.push_back(ours.FirstFrameMs);
        bareMs.push_back(bare.FirstFrameMs);
        oursRss.push_back(ours.RssMiB);
        bareRss.push_back(bare.RssMiB);
    }
    const char* window = mainWindow ? "main window" : "startup page";
    double a = Median(oursMs), b = Median(bareMs), ra = Median(oursRss), rb = Median(bareRss);
    // The variables that choose what each side draws.
    auto asked = [](const QProcessEnvironment& variables) {
        QStringList set;
        for (const char* name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "RZ_BARE_WINDOW_SIZE"})
            if (variables.contains(name)) set << QStringLiteral("%1=%2").arg(name, variables.value(name));
        return set;
    };
    rz::bench::PrintSide("ours", oursRoad, rz::bench::CommandLine(program, {}, asked(env)));
    rz::bench::PrintSide("bare", bareRoad, rz::bench::CommandLine(QStringLiteral(RZ_BARE_APP_BINARY), {}, asked(bareEnv)));
    if (oursRoad != road.Name || bareRoad != road.Name) {
        std::fprintf(stderr, "the sides drew on different roads (ours %s, bare %s, asked %s)\n", oursRoad.c_str(),
                     bareRoad.c_str(), road.Name.c_str());
        return 1;
    }
    std::printf("exec to first frame (%s), median of %d: program (%s) %.1f ms, bare Qt Quick app %.1f ms, "
                "ratio %.2f\n",
                cold ? "cold" : "warm", runs, window, a, b, b > 0 ? a / b : 0.0);
    std::printf("resident set %d ms after the first frame, median: program %.1f MiB, bare Qt Quick app %.1f MiB, "
                "ratio %.2f\n",
                IdleMs, ra, rb, rb > 0 ? ra / rb : 0.0);
    return a > 0 && b > 0 && ra > 0 && rb > 0 ? 0 : 1;
}
