#pragma once

#include <QApplication>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/AppViewModel.h"
#include "app/shell/ShellWindow.h"
#include "app/TipRecordingWindow.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"

namespace rz::app::test {

QApplication& EnsureFilesApplication();

// Waits for a task, running the event loop meanwhile.
void Await(QCoro::Task<> task);
// Runs the event loop until the predicate holds or the time is up; whether it held.
bool WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = std::chrono::seconds(20));

using TipWindow = TipRecordingWindow;

// A fresh home and a container with the application's view model, the data store and the files
// pages' services. Configurations become current through SetConfig.
class FilesFixture {
public:
    FilesFixture();
    ~FilesFixture();

    kit::Kernel& Kernel() { return *_kernel; }
    AppViewModel& App() { return *_app; }
    TipWindow& Window() { return _window; }
    const std::filesystem::path& Home() const { return _home.Path(); }
    template <class T>
    std::shared_ptr<T> Get() {
        return _kernel->GetRequiredService<T>();
    }

    // Stores the configuration and makes it the application's current one.
    void SetConfig(const ConnectorConfig& config);
    static ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson);

private:
    rz::test::TempHome _home;
    std::shared_ptr<kit::Kernel> _kernel;
    std::shared_ptr<AppViewModel> _app;
    TipWindow _window;
};

// A short real video (MPEG-4 in MP4, 3 s, 320×180) made once per process with ffmpeg.
const std::filesystem::path& FixtureVideo();

// The test tree:
//   Extras/Bonus 1.mp4, Season 1/, 电影/第一集.mkv, .hidden/,
//   .secret.mp4, Episode 10.mkv, Episode 2.mkv, Movie.MKV, notes.txt, 字幕.srt
// Media files are copies of FixtureVideo().
void MakeTree(const std::filesystem::path& root);

}  // namespace rz::app::test
