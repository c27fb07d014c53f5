/*
 * Stands in for the shell's windows in tests of the application view model. A FakeWindow joins the
 * view model when it is constructed, reports its activation and its closing to it, and records the
 * other requests in counters and lists. The factory owns the windows it makes, and a closed one
 * stays in Created, so its records can still be read. Both classes hold the view model by
 * reference, so it must outlive their use of it.
 */
#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/shell/AppViewModel.h"
#include "app/shell/ShellWindow.h"

namespace rz::app::test {

// A window that records what the application view model asks of it.
class FakeWindow : public QObject, public IShellWindow {
public:
    FakeWindow(WindowKind kind, AppViewModel& app) : _kind(kind), _app(app) { _app.AddWindow(this); }
    WindowKind Kind() const override { return _kind; }
    // Shown is set first, so the view model sees a shown window when it is told of the activation.
    void Activate() override {
        ++Activations;
        Shown = true;
        _app.SetActivatedWindow(this);
    }
    void Hide() override {
        ++Hides;
        Shown = false;
    }
    bool IsShown() const override { return Shown; }
    void Close() override {
        ++Closes;
        Shown = false;
        _app.RemoveWindow(this);
    }
    void ChangeTheme(kit::ElementTheme theme) override { Themes.push_back(theme); }
    // A QCoro task starts at once and this one never suspends, so the tip is recorded when the
    // call returns.
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) override {
        Tips.push_back({text, type});
        co_return;
    }
    void UnregisterAndSaveState() override { ++StatesSaved; }
    void RegisterAgain() override { ++Registrations; }
    QCoro::Task<> LoadLastOpenConfigAsync(bool autoSwitch) override {
        ConfigLoads.push_back(autoSwitch);
        co_return;
    }

    int Activations = 0, Hides = 0, Closes = 0, StatesSaved = 0, Registrations = 0;
    bool Shown = false;  // made hidden; Activate shows it
    std::vector<bool> ConfigLoads;  // autoSwitch of each connection test
    std::vector<kit::ElementTheme> Themes;
    std::vector<std::pair<QString, kit::InfoType>> Tips;

private:
    WindowKind _kind;
    AppViewModel& _app;
};

class FakeWindowFactory : public IWindowFactory {
public:
    explicit FakeWindowFactory(AppViewModel& app) : _app(app) {}
    IShellWindow* CreateMainWindow() override { return Make(WindowKind::Main); }
    IShellWindow* CreateStartupWindow() override { return Make(WindowKind::Startup); }
    // The pointer stays valid as Created grows, because the vector moves the unique_ptrs and not
    // the windows.
    FakeWindow* Make(WindowKind kind) {
        Created.push_back(std::make_unique<FakeWindow>(kind, _app));
        return Created.back().get();
    }
    // Counts the windows made, closed ones included.
    int CountOf(WindowKind kind) const {
        int n = 0;
        for (const auto& w : Created) n += w->Kind() == kind;
        return n;
    }
    std::vector<std::unique_ptr<FakeWindow>> Created;

private:
    AppViewModel& _app;
};

}  // namespace rz::app::test
