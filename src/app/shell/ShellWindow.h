#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "ui-kit/ElementTheme.h"
#include "ui-kit/InfoType.h"

class QQmlEngine;

namespace rz::app {

enum class WindowKind { Main, Startup, Other };

// A top-level window of the program as the application view model sees it. Windows add
// themselves to AppViewModel::Windows when created and remove themselves when they close.
class IShellWindow {
public:
    virtual ~IShellWindow() = default;
    virtual WindowKind Kind() const = 0;
    // Shows the window, raises it and gives it the focus.
    virtual void Activate() = 0;
    virtual void Hide() = 0;
    // Whether the window is on the screen (shown, maybe minimised), not hidden or closed; a window
    // that cannot tell counts as shown.
    virtual bool IsShown() const { return true; }
    // Asks the window to close, as the close button does.
    virtual void Close() = 0;
    virtual void ChangeTheme(kit::ElementTheme theme) = 0;
    // Main and startup windows show in-app tips.
    virtual bool IsTipWindow() const { return Kind() != WindowKind::Other; }
    virtual QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) = 0;
    // A tip that stays until the user acts; a window that cannot keep one shows a tip.
    virtual QCoro::Task<> ShowLastingTipAsync(QString text, kit::InfoType type) { return ShowTipAsync(std::move(text), type); }
    // Stops reacting to activation, close and geometry changes and saves the placement (restart).
    virtual void UnregisterAndSaveState() {}
    // Reacts to them again: the restart could not start the new program, this one goes on.
    virtual void RegisterAgain() {}
    // The main window tests the current configuration's connection again (in-place switch).
    virtual QCoro::Task<> LoadLastOpenConfigAsync(bool autoSwitch) {
        (void)autoSwitch;
        co_return;
    }
};

class AppViewModel;

// Creates the program's windows; the application's one loads QML, tests use fakes.
class IWindowFactory {
public:
    virtual ~IWindowFactory() = default;
    virtual IShellWindow* CreateMainWindow() = 0;
    virtual IShellWindow* CreateStartupWindow() = 0;
    // The engine the built-in players' windows make their content in, shared with these windows;
    // null: each player window has its own.
    virtual QQmlEngine* PlayerEngine() { return nullptr; }
};

}  // namespace rz::app
