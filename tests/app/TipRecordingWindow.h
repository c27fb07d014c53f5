#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>
#include <vector>

#include "app/shell/AppViewModel.h"
#include "app/shell/ShellWindow.h"

namespace rz::app::test {

// A shell window that records the tips it is asked to show. Given the application view model, it
// joins it as its activated window for as long as it lives.
class TipRecordingWindow : public QObject, public IShellWindow {
public:
    explicit TipRecordingWindow(WindowKind kind = WindowKind::Main, AppViewModel* app = nullptr)
        : _kind(kind), _app(app) {
        if (!_app) return;
        _app->AddWindow(this);
        _app->SetActivatedWindow(this);
    }
    ~TipRecordingWindow() override {
        if (_app) _app->RemoveWindow(this);
    }
    WindowKind Kind() const override { return _kind; }
    void Activate() override {}
    void Hide() override { Shown = false; }
    bool IsShown() const override { return Shown; }
    // Leaves the application's windows, as a closed window does.
    void Close() override {
        ++Closes;
        if (_app) _app->RemoveWindow(this);
    }
    void ChangeTheme(kit::ElementTheme) override {}
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) override {
        Tips.emplace_back(std::move(text), type);
        co_return;
    }
    // The texts of the tips of one kind, in order.
    std::vector<QString> TipsOf(kit::InfoType type) const {
        std::vector<QString> out;
        for (const auto& [text, t] : Tips)
            if (t == type) out.push_back(text);
        return out;
    }

    std::vector<std::pair<QString, kit::InfoType>> Tips;
    int Closes = 0;
    bool Shown = true;

private:
    WindowKind _kind;
    AppViewModel* _app;
};

}  // namespace rz::app::test
