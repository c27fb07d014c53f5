#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class QQmlComponent;

#include <functional>
#include <memory>

#include "app/shell/ShellWindow.h"
#include "ui-kit/Kernel.h"

class QQmlComponent;
class QQmlEngine;

namespace rz::app {

class AppViewModel;
class NavigationViewModel;
struct MainWindowFirstProbe;

// Runs once, on the UI thread, after the main window's first frame (the program preloads the player's
// library there; the startup page alone does not load it); empty: nothing.
void SetAfterFirstFrame(std::function<void()> action);

// Runs once, on the UI thread, after the first frame of whichever window draws first, startup or main
// (the program makes its tray there: asking the session bus for a tray host is a round trip that no
// first frame waits for); empty: nothing.
void SetAfterFirstWindowFrame(std::function<void()> action);

// A window loaded from the application's QML module.
class QmlWindow : public QObject, public IShellWindow {
    Q_OBJECT
public:
    QmlWindow(QQmlEngine& engine, const QString& typeName, const QVariantMap& properties, QObject* parent);
    ~QmlWindow() override;

    QQuickWindow* Window() const { return _window; }
    void Activate() override;
    void Hide() override;
    bool IsShown() const override { return _window && _window->isVisible(); }
    void Close() override;
    void ChangeTheme(kit::ElementTheme theme) override;
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) override;
    QCoro::Task<> ShowLastingTipAsync(QString text, kit::InfoType type) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close button or Close(): the window stays unless the handler closes it itself.
    virtual void OnClosing() {}

    QPointer<QQuickWindow> _window;
};

// The window of an opened configuration: placement, theme, connection test with backup-line
// fallback, and hide-to-tray or exit on close.
class MainWindow : public QmlWindow {
    Q_OBJECT
public:
    MainWindow(QQmlEngine& engine, kit::Kernel& kernel, QObject* parent);
    // Releases whoever waits for a connection test this window did not run, or for its question.
    ~MainWindow() override;

    WindowKind Kind() const override { return WindowKind::Main; }
    void Activate() override;
    void UnregisterAndSaveState() override;
    void RegisterAgain() override;

    void SaveCurrentWindowStats();
    QPoint GetSavedWindowPosition() const;
    void MoveAndResize();
    QCoro::Task<> LoadLastOpenConfigAsync(bool autoSwitch) override;

private:
    friend class QmlWindowFactory;

    QCoro::Task<> OnActivated();
    void OnClosing() override;
    void OnWindowChanged();

    kit::Kernel& _kernel;
    std::shared_ptr<AppViewModel> _app;
    std::shared_ptr<NavigationViewModel> _navigation;
    bool _isFirstActivated = true;
    bool _shouldExit = false;
    bool _registered = true;
    bool _watchGeometry = false;
    // The connection test's first probe, asked for as the window was made: the first test of the same
    // configuration and line takes its answer instead of asking again.
    std::shared_ptr<MainWindowFirstProbe> _firstProbe;
};

// The window shown when no configuration is stored; the connector chooser fills it later.
class StartupWindow : public QmlWindow {
    Q_OBJECT
public:
    StartupWindow(QQmlEngine& engine, kit::Kernel& kernel, QObject* parent);
    WindowKind Kind() const override { return WindowKind::Startup; }

protected:
    void OnClosing() override;

private slots:
    void Refit() { FitToScreen(); }

private:
    // Sized and centred on the screen it opens on (where the pointer is).
    void FitToScreen();

    std::shared_ptr<AppViewModel> _app;
};

class QmlWindowFactory : public IWindowFactory {
public:
    QmlWindowFactory(QQmlEngine& engine, kit::Kernel& kernel);
    ~QmlWindowFactory() override;
    IShellWindow* CreateMainWindow() override;
    IShellWindow* CreateStartupWindow() override;
    QQmlEngine* PlayerEngine() override { return &_engine; }
    // Compiles the player window's content in the background (once): the first play then only
    // makes its objects.
    void PreparePlayer();
    // Starts loading the main window's QML types on Qt's loader thread while the caller goes on (the
    // launch reads its configuration meanwhile); CreateMainWindow takes them over, or waits for the rest.
    void PrepareMainWindow();

private:
    QQmlEngine& _engine;
    kit::Kernel& _kernel;
    // Holds the compiled player content for the engine's players.
    std::unique_ptr<QQmlComponent> _playerContent;
    std::unique_ptr<QQmlComponent> _preparedMainWindow;
};

}  // namespace rz::app
