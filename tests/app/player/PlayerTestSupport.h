#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QPromise>

#include "app/common/IPlayerConnectorViewModel.h"
#include "app/player/IPlayerWindow.h"
#include "app/player/PlayerViewModel.h"
#include "mpv/IMpvMediaHistoryResolver.h"
#include "mpv/IMpvMediaSourceResolver.h"

namespace rz::app::test {

using namespace std::chrono_literals;

void Pump();
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 8s);

// Media for the player tests, made by ffmpeg once per process.
struct PlayerFixtures {
    std::filesystem::path Long1, Long2;  // 8 s clips with audio, titles "First" and "Second"
    static const PlayerFixtures& Get();
    // A 10 s clip of raw video (320x180, about 22 MB, no audio): too large for a small cache to hold.
    static const std::filesystem::path& RawClip();
};

// Plays the request's Path as a local file; can be made to wait until Release().
class LocalFileResolver : public IPlayerSourceResolver {
public:
    explicit LocalFileResolver(std::string path) : Path(std::move(path)) {}
    QFuture<mpv::MpvMediaSource> GetSourceAsync() override;
    std::shared_ptr<mpv::IMpvMediaSourceResolver> Clone() const override;
    void Release();

    std::string Path;
    std::vector<std::string> SubtitleFiles;
    std::optional<mpv::MpvOriginSignIn> SignIn;
    std::string ShareScope;  // the file lies on this share
    bool Hold = false;
    std::unique_ptr<QPromise<mpv::MpvMediaSource>> Pending;
    int Calls = 0;
};

struct HistoryReport {
    std::string Item;
    double Position, Duration;
    bool IsExiting;
};

class FakeHistoryResolver : public mpv::IMpvMediaHistoryResolver {
public:
    FakeHistoryResolver(std::string item, std::shared_ptr<std::vector<HistoryReport>> reports)
        : Item(std::move(item)), Reports(std::move(reports)) {}
    QFuture<double> GetStartPositionAsync() override { return QtFuture::makeReadyFuture(Start); }
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override;

    std::string Item;
    double Start = 0;
    std::shared_ptr<std::vector<HistoryReport>> Reports;
    // When set, the final report waits until the promise is finished.
    std::shared_ptr<QPromise<void>> HoldFinal;
};

// A window without video: the client draws nowhere (vo null).
class FakePlayerWindow : public IPlayerWindow {
public:
    void Show(bool restore) override { Visible = true, Restored = restore; }
    bool IsVisible() const override { return Visible; }
    bool IsClosed() const override { return Closed; }
    void Close() override {
        if (Closed) return;
        Closed = true;
        Visible = false;
        emit destroying();
    }
    void SetTitle(const QString& title) override { Title = title; }
    WindowPresenterKind Presenter() const override { return Kind; }
    void EnterFullScreen() override { Kind = WindowPresenterKind::FullScreen; }
    void ExitFullScreen() override { Kind = WindowPresenterKind::Overlapped; }
    void EnterCompactOverlay() override { Kind = WindowPresenterKind::CompactOverlay; }
    void ExitCompactOverlay() override { Kind = WindowPresenterKind::Overlapped; }
    void SetCaptionButtonVisibility(bool) override {}
    QSize OuterSize() const override { return Size; }
    void SetViewModel(PlayerViewModel*) override { ++ViewModelSets; }
    mpv::VideoOutputType VideoOutput() const override { return mpv::VideoOutputType::Null; }
    QCoro::Task<> AttachClientAsync(std::shared_ptr<mpv::MpvClient>) override { co_return; }
    QRect FrameGeometry() const override { return Geometry; }
    void SetFrameGeometry(const QRect& rect) override { Geometry = rect; }

    QRect Geometry{100, 100, 1120, 740};
    bool Visible = false, Restored = false, Closed = false;
    int ViewModelSets = 0;
    QString Title;
    QSize Size{1120, 740};
    WindowPresenterKind Kind = WindowPresenterKind::Overlapped;
};

// A connector over a list of file paths.
class FakeConnector : public IPlayerConnectorViewModel {
public:
    QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot, std::shared_ptr<IPlayerSourceResolver>) override;
    QCoro::Task<> PlayNextAsync() override;
    QCoro::Task<> PlayPreviousAsync() override;
    std::optional<std::string> ContainerId() const override { return Container; }
    QString ViewKind() const override { return {}; }
    void PlayAt(int index);

    MediaSnapshotPtr Current;
    int Index = -1;
    int NextCalls = 0;
    std::optional<std::string> Container = "folder";
};

// Everything a player view model needs, over the fakes above.
struct PlayerHarness {
    PlayerHarness();
    ~PlayerHarness();
    MediaSnapshotPtr Snapshot(const std::filesystem::path& file, std::vector<std::filesystem::path> playlist = {});

    PlayerServices Services;
    std::shared_ptr<std::vector<HistoryReport>> Reports = std::make_shared<std::vector<HistoryReport>>();
    FakePlayerWindow* Window = nullptr;
    FakeConnector* Connector = nullptr;
    std::shared_ptr<LocalFileResolver> LastResolver;
    bool HoldNextResolver = false;
    double StartPosition = 0;  // where every history resolver made starts its item
    std::shared_ptr<QPromise<void>> HoldFinalReport;  // given to every history resolver made
    std::unique_ptr<PlayerViewModel> ViewModel;
    bool Removed = false;
};

}  // namespace rz::app::test
