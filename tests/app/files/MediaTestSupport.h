#pragma once

#include <QApplication>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/MediaSnapshot.h"
#include "app/shell/AppViewModel.h"
#include "app/common/PageFrames.h"
#include "data-center/CoreDataService.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"

namespace rz::app::mediatest {

// The process's application on the offscreen platform, created on first use.
QApplication& EnsureApplication();

// Runs the event loop until the condition holds or the time is up; false on time-out.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the task to its end in a nested event loop and rethrows its failure.
void Await(QCoro::Task<> task);

// The tips the application shows, as a main window records them.
struct RecordedTip {
    QString Text;
    kit::InfoType Type;
};

// A fresh home and data store, and a container with what the media-library and recently-played
// pages use: the application and navigation view models, the files pages, the SMB client, the
// WebDAV service and the six page view models. Requests to play are recorded instead of played.
class MediaFixture {
public:
    MediaFixture();
    ~MediaFixture();

    kit::Kernel& Kernel() { return *_kernel; }
    AppViewModel& App() { return *_app; }
    data::CoreDataService& Store() { return *_store; }
    template <class T>
    T& Get() {
        return *_kernel->GetRequiredService<T>();
    }
    // Makes the configuration the current one, as the application does when it opens it.
    void Open(const ConnectorConfig& config);
    // Runs the page's InitializeAsync to its end.
    template <class T>
    void Initialize(T& page) {
        Await(page.InitializeAsync());
    }
    // The page the main frame shows, or empty.
    QString CurrentPage() const;

    std::vector<MediaSnapshotPtr> Played;
    std::vector<RecordedTip> Tips;

private:
    rz::test::TempHome _home;
    std::shared_ptr<kit::Kernel> _kernel;
    std::shared_ptr<AppViewModel> _app;
    std::shared_ptr<data::CoreDataService> _store;
    struct Window;
    std::unique_ptr<Window> _window;
    std::unique_ptr<MainFrame> _mainFrame;
    std::unique_ptr<OverlayFrame> _overlayFrame;
};

ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson);
// A local configuration's settings for the folder.
std::string LocalDetail(const std::filesystem::path& folder);

// Keys of the items of a page, in list order.
template <class Page, class Item>
std::vector<std::string> KeysOf(Page& page, const std::function<std::string(Item*)>& key) {
    std::vector<std::string> keys;
    for (auto* item : page.Items().template ItemsAs<Item>()) keys.push_back(key(item));
    return keys;
}

}  // namespace rz::app::mediatest
