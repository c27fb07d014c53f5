/*
 * Gives the files tests one QApplication per process, offscreen unless a platform is set, and lets
 * plain test code wait for coroutines by pumping the event loop. The fixture builds a container
 * with a data store and the files services, publishes it as the shared kernel, and withdraws it
 * again on destruction. SetConfig stores a configuration before the application reloads it,
 * because the reload is given only the id. Test folders are filled with copies of a single
 * generated clip.
 */
#include "FilesTestSupport.h"

#include "app/sources/cloud115/OneOneFiveClientFactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/shell/GlobalDependencies.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/files/FilesDependencies.h"
#include "app/files/ItemWorkQueue.h"
#include "app/common/AppToolkit.h"
#include "app/shell/NavigationViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "support/DataStore.h"
#include "support/EventDrain.h"
#include "ui-kit/ShareDependencies.h"
#include "support/AppToolkits.h"

namespace rz::app::test {

QApplication& EnsureFilesApplication() {
    qputenv("RZ_ASSETS", RZ_SOURCE_ASSETS);
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // Created with new and never deleted, so no QApplication destructor runs during static
    // destruction.
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("RZ_ASSETS", RZ_SOURCE_ASSETS);
        // QApplication keeps references to argc and argv, so both are static and stay valid as
        // long as it does.
        static int argc = 1;
        static char name[] = "rz_app_files_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

void Await(QCoro::Task<> task) {
    bool done = false;
    std::exception_ptr failure;
    // The wrapper takes its state as parameters, which live in the coroutine frame, whereas
    // captures would live in the lambda object. It catches everything because the flag must be set
    // after a failure too; otherwise a task that throws would look like one that hangs for 60
    // seconds.
    auto wrap = [](QCoro::Task<> inner, bool& finished, std::exception_ptr& error) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto running = wrap(std::move(task), done, failure);
    if (!WaitUntil([&] { return done; }, std::chrono::seconds(60))) throw std::runtime_error("The task did not finish.");
    if (failure) std::rethrow_exception(failure);
}

bool WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    // The predicate is tested before the clock, so a condition that already holds succeeds without
    // running any events. The limit is checked between passes of up to 20 ms, so a wait can
    // overrun it a little.
    while (!predicate()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

FilesFixture::FilesFixture() {
    EnsureFilesApplication();
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((_home.Path() / "xdg-cache").string()));
    RegisteredSourceKinds();
    kit::KernelBuilder builder;
    rz::test::AddAppToolkits(builder, std::filesystem::path(RZ_SOURCE_ASSETS))
        .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
        .AddSingleton<AppViewModel>()
        .AddSingleton<NavigationViewModel>()
        .AddSingleton<OneOneFiveClientFactory>();
    GlobalDependencies::AddShellInterfaces(builder);
    AddFilesServices(builder);
    _kernel = builder.Build();
    kit::ShareDependencies::SetKernel(_kernel);
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, "en-US");
    _app = _kernel->GetRequiredService<AppViewModel>();
    _app->AddWindow(&_window);
    RegisterFilesViewModels(*_kernel);
    auto store = _kernel->GetRequiredService<data::CoreDataService>();
    store->InitializeAsync(AppViewModel::DatabasePath());
}

FilesFixture::~FilesFixture() {
    // _window is a member whose address was given to the application, so it is taken out while
    // both still exist.
    _app->RemoveWindow(&_window);
    // Deferred deletions and follow-up work settle before the container goes.
    rz::test::DrainEvents({&ItemWorkPool()});
    // The view model goes first, and the shared kernel is cleared before the fixture drops its own
    // reference to it.
    _app.reset();
    kit::ShareDependencies::SetKernel(nullptr);
    _kernel.reset();
}

void FilesFixture::SetConfig(const ConnectorConfig& config) {
    auto store = _kernel->GetRequiredService<data::CoreDataService>();
    store->AddOrUpdateConnectorConfigAsync(config);
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, config.Id.value_or(""));
    bool loaded = false;
    Await([](AppViewModel& app, std::string id, bool& ok) -> QCoro::Task<> {
        ok = co_await app.ReloadConfigAsync(std::move(id));
    }(*_app, config.Id.value_or(""), loaded));
    if (!loaded) throw std::runtime_error("The configuration did not load.");
}

ConnectorConfig FilesFixture::MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson) {
    ConnectorConfig config;
    config.Id = id;
    config.Type = type;
    config.CreatedTime = json::DateTimeOffset::Now();
    config.DetailJson = detailJson;
    return config;
}

const std::filesystem::path& FixtureVideo() {
    // A static initializer that throws runs again on the next call, so a failed ffmpeg run is not
    // remembered. The process id in the folder name keeps test processes that run side by side
    // apart.
    static std::filesystem::path video = [] {
        auto folder = std::filesystem::temp_directory_path() / ("rz-files-fixture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto file = folder / "clip.mp4";
        std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=duration=3:size=320x180:rate=10 "
                              "-c:v mpeg4 -q:v 5 '" + file.string() + "' </dev/null";
        if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file))
            throw std::runtime_error("ffmpeg could not make the fixture video.");
        return file;
    }();
    return video;
}

void MakeTree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const auto& video = FixtureVideo();
    // The .mkv targets get the same MP4 bytes; only the names differ. Overwriting lets a tree be
    // made again over an existing one.
    auto copy = [&](const fs::path& target) {
        fs::create_directories(target.parent_path());
        fs::copy_file(video, target, fs::copy_options::overwrite_existing);
    };
    auto write = [](const fs::path& target, const std::string& text) {
        fs::create_directories(target.parent_path());
        std::ofstream(target) << text;
    };
    copy(root / "Extras" / "Bonus 1.mp4");
    fs::create_directories(root / "Season 1");
    copy(root / "电影" / "第一集.mkv");
    fs::create_directories(root / ".hidden");
    copy(root / ".secret.mp4");
    copy(root / "Episode 10.mkv");
    copy(root / "Episode 2.mkv");
    copy(root / "Movie.MKV");
    write(root / "notes.txt", "not media");
    write(root / "字幕.srt", "1\n00:00:00,000 --> 00:00:01,000\nhi\n");
}

}  // namespace rz::app::test
