// Cold start to the first frame: the program's main window (a stored local configuration) against
// a minimal Qt Quick window with one Text item, both started as fresh processes in the same run.
//
//   rz_app_startup_bench [runs]          (needs a display, e.g. under Xvfb, or QT_QPA_PLATFORM)
//   rz_app_startup_bench --minimal       (the reference window; used by the benchmark itself)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/shell/AppViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"

namespace {

double TimeToFirstFrame(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    double elapsed = -1;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable()) {
        if (!process.waitForReadyRead(20000) && process.state() == QProcess::NotRunning && !process.bytesAvailable())
            break;
        while (process.canReadLine())
            if (process.readLine().trimmed() == "first-frame" && elapsed < 0) elapsed = timer.nsecsElapsed() / 1e6;
        if (elapsed >= 0) break;
    }
    process.waitForFinished(10000);
    if (process.state() != QProcess::NotRunning) process.kill();
    return elapsed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--minimal") {
        QGuiApplication app(argc, argv);
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({});
        QByteArray qml = "import QtQuick\nRectangle { color: \"#121317\"; Text { anchors.centerIn: parent; text: \"RarezoRurozo\"; color: \"white\" } }";
        QQmlComponent component(view.engine());
        component.setData(qml, QUrl());
        auto* root = qobject_cast<QQuickItem*>(component.create());
        view.setContent(QUrl(), &component, root);
        view.resize(1120, 740);
        QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [] {
            std::puts("first-frame");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }, Qt::SingleShotConnection);
        view.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    // A home with one stored local configuration, so that the program opens its main window.
    QTemporaryDir home;
    qputenv("RZ_HOME", home.path().toUtf8());
    {
        rz::data::CoreDataService store(rz::data::DataProtector{
            [](std::string_view plain) { return rz::platform::DataProtection::ForCurrentUser()->Protect(plain); },
            [](std::string_view text) { return rz::platform::DataProtection::ForCurrentUser()->Unprotect(text); }});
        store.InitializeAsync(rz::app::AppViewModel::DatabasePath());
        rz::data::ConnectorConfig config;
        config.Id = "bench";
        config.Type = rz::data::ConnectorType::Local;
        config.DetailJson = R"({"Path":"/srv/media"})";
        store.AddOrUpdateConnectorConfigAsync(config);
        rz::app::SettingsToolkit::WriteLocalSetting<std::string>(rz::app::SettingNames::LastOpenConfig, "bench");
    }
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("RZ_HOME", home.path());
    env.insert("RZ_EXIT_AFTER_FIRST_FRAME", "1");

    std::vector<double> shell, minimal;
    // One warm-up of each so that both read the same files from the page cache.
    TimeToFirstFrame(RZ_APP_BINARY, {}, env);
    TimeToFirstFrame(QCoreApplication::applicationFilePath(), {"--minimal"}, env);
    for (int i = 0; i < runs; ++i) {
        shell.push_back(TimeToFirstFrame(RZ_APP_BINARY, {}, env));
        minimal.push_back(TimeToFirstFrame(QCoreApplication::applicationFilePath(), {"--minimal"}, env));
    }
    double a = Median(shell), b = Median(minimal);
    std::printf("first frame, median of %d: program %.1f ms, minimal Qt Quick window %.1f ms, ratio %.2f\n", runs, a, b,
                b > 0 ? a / b : 0.0);
    return a > 0 && b > 0 ? 0 : 1;
}
