#pragma once

#include <QApplication>
#include <QQmlEngine>

#include <chrono>
#include <memory>

#include "app/common/models/ConnectorConfig.h"
#include "app/shell/QmlWindows.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/TrayMenu.h"

namespace rz::app {

class AppViewModel;

// The application object: one instance per user, the service container, the tray, the launch,
// the exit on a termination signal, and the last-chance handler that keeps an unhandled failure
// from ending the process.
class App : public QApplication {
    Q_OBJECT
public:
    static constexpr const char* Id = "Varnel.RarezoRurozo";
    // The most the way out takes once the event loop has ended (windows, QML engine, pools); past it
    // the process ends at once with the exit's code.
    static constexpr std::chrono::milliseconds ExitBound{5000};
    // From the main window's first frame to the loading of the player's libraries: past the first
    // page's first pictures, before a user's first click on a file.
    static constexpr std::chrono::milliseconds PreloadDelay{500};

    App(int& argc, char** argv);
    ~App() override;

    // Runs the program: a later instance hands its activation to the owner and ends.
    int Run();

    bool notify(QObject* receiver, QEvent* event) override;
    static void OnUnhandledException(const std::exception& error);

    static void ShowWindowsInternal();

private:
    void CreateTray();
    void FillHooks(AppViewModel& app);
    void OnTrayExitItemClick();

    platform::SingleInstance _instance;
    std::unique_ptr<QQmlEngine> _engine;
    std::unique_ptr<QmlWindowFactory> _windowFactory;
    std::unique_ptr<platform::TrayMenu> _trayMenu;
    std::unique_ptr<platform::TerminationSignals> _signals;
};

// Installs Qt's own translations (the texts of its dialogs and standard buttons) for the interface
// language ("zh-CN"), and our texts for the dialog labels those leave out; false when Qt has none
// for the language.
bool InstallQtTranslations(QCoreApplication& application, const std::string& language);

// Makes `import RarezoRurozo.App` (and the kit) work in the engine.
void InitializeAppModule(QQmlEngine& engine);

// Whether the server of the configuration (or of the backup line) answers; fails with the reason when not.
QCoro::Task<bool> TestServerConnectionAsync(ConnectorConfig config, std::optional<BackupLine> line);

}  // namespace rz::app
