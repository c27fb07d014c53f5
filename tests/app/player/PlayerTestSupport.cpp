/*
 * Runs a real PlayerViewModel over a fake window, connector, source and history, and makes the
 * clips it plays. The harness fills the services with factories; those for the window, connector
 * and source also leave a pointer in the harness, so a test can reach the object the view model
 * asked for. The history resolvers it makes append to one shared list, which therefore spans all
 * items of a run. Waits pump the Qt event loop, since queued signals would otherwise not be
 * delivered.
 */
#include "PlayerTestSupport.h"

#include <cstdlib>
#include <stdexcept>

#include <QCoreApplication>

#include "MpvFixtures.h"
#include "support/EventDrain.h"

namespace rz::app::test {

// Handles what is already queued, for at most about 10 ms; it does not sleep until an event
// arrives.
void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return mpv::test::WaitFor(condition, timeout, Pump);
}

const PlayerFixtures& PlayerFixtures::Get() {
    // The static's initializer runs ffmpeg once; if it throws, the next call tries again.
    static const PlayerFixtures fixtures = [] {
        PlayerFixtures f;
        auto folder = mpv::test::MpvFixtures::Get().Folder;
        f.Long1 = folder / "player-first.mkv";
        f.Long2 = folder / "player-second.mkv";
        // Title and colour reach the shell unquoted, so each must be a single word; the path
        // stands in single quotes and may hold spaces.
        auto make = [](const std::filesystem::path& path, const char* title, const char* colour) {
            std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i color=c=") + colour +
                                  ":s=320x180:r=25:d=8 -f lavfi -i sine=frequency=440:duration=8 "
                                  "-metadata title=" + title + " -c:v libx264 -preset ultrafast -c:a aac -shortest '" +
                                  path.string() + "'";
            if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
        };
        make(f.Long1, "First", "navy");
        make(f.Long2, "Second", "darkgreen");
        return f;
    }();
    return fixtures;
}

const std::filesystem::path& PlayerFixtures::RawClip() {
    static const std::filesystem::path clip = [] {
        auto path = mpv::test::MpvFixtures::Get().Folder / "player-raw.mkv";
        std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x180:r=25:d=10 "
                              "-c:v rawvideo -pix_fmt yuv420p '" + path.string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
        return path;
    }();
    return clip;
}

QFuture<mpv::MpvMediaSource> LocalFileResolver::GetSourceAsync() {
    ++Calls;
    mpv::MpvMediaSource source;
    source.Url = Path;
    source.Id = Path;
    source.Title = std::filesystem::path(Path).stem().string();
    source.Options.SubtitleFiles = SubtitleFiles;
    source.Options.SignIn = SignIn;
    source.Options.ShareScope = ShareScope;
    if (!Hold) return QtFuture::makeReadyFuture(source);
    // A second held call replaces the promise, and destroying an unfinished QPromise cancels its
    // future.
    Pending = std::make_unique<QPromise<mpv::MpvMediaSource>>();
    Pending->start();
    return Pending->future();
}

// Answers the held call with the Path as it is now; Id and the options stay at their defaults.
// Without a held call it does nothing.
void LocalFileResolver::Release() {
    if (!Pending) return;
    mpv::MpvMediaSource source;
    source.Url = Path;
    source.Title = "held";
    Pending->addResult(source);
    Pending->finish();
}

// Only the path carries over: a clone does not hold, and counts its own calls from zero.
std::shared_ptr<mpv::IMpvMediaSourceResolver> LocalFileResolver::Clone() const {
    return std::make_shared<LocalFileResolver>(Path);
}

QFuture<void> FakeHistoryResolver::SaveHistoryAsync(double position, double duration, bool isExiting) {
    // Recorded before the future is returned, so a test can see the final report while its save is
    // still pending.
    Reports->push_back({Item, position, duration, isExiting});
    if (isExiting && HoldFinal) return HoldFinal->future();
    return QtFuture::makeReadyFuture();
}

QCoro::Task<> FakeConnector::InitializeAsync(MediaSnapshotPtr snapshot, std::shared_ptr<IPlayerSourceResolver>) {
    Current = snapshot;
    // Stays -1 when the path is not in the playlist; then there is no previous item and the first
    // entry counts as next. With duplicates the last match wins. For the second of three items
    // Index is 1, and both neighbours are named.
    Index = -1;
    for (size_t i = 0; i < snapshot->Playlist.size(); ++i)
        if (std::get<std::string>(snapshot->Playlist[i]) == snapshot->Path) Index = static_cast<int>(i);
    if (!snapshot->Playlist.empty()) {
        PlaylistInitializedEventArgs args;
        args.HasPrevious = Index > 0;
        args.HasNext = Index + 1 < static_cast<int>(snapshot->Playlist.size());
        if (args.HasNext) args.NextName = std::filesystem::path(std::get<std::string>(snapshot->Playlist[Index + 1])).stem().string();
        if (args.HasPrevious)
            args.PreviousName = std::filesystem::path(std::get<std::string>(snapshot->Playlist[Index - 1])).stem().string();
        emit playlistInitialized(args);
    }
    co_return;
}

// Only asks for the item: Current and Index change when InitializeAsync receives the new snapshot.
// The index must lie within the playlist.
void FakeConnector::PlayAt(int index) {
    auto next = std::make_shared<MediaSnapshot>();
    next->Path = std::get<std::string>(Current->Playlist[index]);
    next->Name = std::filesystem::path(*next->Path).stem().string();
    next->Playlist = Current->Playlist;
    next->Config = Current->Config;
    next->Type = Current->Type;
    emit newMediaRequest(next);
}

QCoro::Task<> FakeConnector::PlayNextAsync() {
    // Counted before the range check, so a request at the end of the playlist shows too.
    ++NextCalls;
    if (Current && Index + 1 < static_cast<int>(Current->Playlist.size())) PlayAt(Index + 1);
    co_return;
}

QCoro::Task<> FakeConnector::PlayPreviousAsync() {
    if (Current && Index > 0) PlayAt(Index - 1);
    co_return;
}

PlayerHarness::PlayerHarness() {
    Services.ClientOptions.AudioOutput = "null";
    // No GPU here: the drivers' hardware decoding probes (CUDA, VA-API, VDPAU) would only run beside
    // the window's render thread for nothing.
    Services.ClientOptions.HardwareDecodeInterop = "no";
    Services.PlayerTiming.StatusInterval = 200ms;
    Services.PlayerTiming.HistoryInterval = 300ms;
    Services.OpEdTimerInterval = 100ms;
    Services.CreateWindow = [this] {
        auto window = std::make_unique<FakePlayerWindow>();
        // The unique_ptr passes to the caller, so this pointer is valid only as long as the
        // window's new owner keeps it.
        Window = window.get();
        return std::unique_ptr<IPlayerWindow>(std::move(window));
    };
    Services.CreateConnector = [this](ConnectorType, QObject* parent) {
        Connector = new FakeConnector();
        Connector->setParent(parent);
        return Connector;
    };
    Services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
        LastResolver = std::make_shared<LocalFileResolver>(s->Path.value_or(""));
        // Read when the resolver is made: set HoldNextResolver before the request. It applies to
        // later resolvers too, until cleared.
        LastResolver->Hold = HoldNextResolver;
        return LastResolver;
    };
    Services.CreateHistoryResolver = [this](const MediaSnapshotPtr& s, const std::shared_ptr<mpv::IMpvMediaSourceResolver>&) {
        auto resolver = std::make_shared<FakeHistoryResolver>(s->Name, Reports);
        resolver->HoldFinal = HoldFinalReport;
        resolver->Start = StartPosition;
        return resolver;
    };
    Services.Removed = [this](PlayerViewModel*) { Removed = true; };
    ViewModel = std::make_unique<PlayerViewModel>(Services);
}

PlayerHarness::~PlayerHarness() {
    if (ViewModel && !ViewModel->IsDisposed()) {
        // Disposal finishes through the event loop, so the wait has to pump before the view model
        // is destroyed.
        ViewModel->DisposeAsync();
        WaitFor([&] { return ViewModel->IsDisposed(); }, 5s);
    }
    rz::test::DrainEvents();
    ViewModel.reset();
    rz::test::DrainEvents();
}

MediaSnapshotPtr PlayerHarness::Snapshot(const std::filesystem::path& file, std::vector<std::filesystem::path> playlist) {
    auto s = std::make_shared<MediaSnapshot>();
    s->Path = file.string();
    s->Name = file.stem().string();
    s->Config.Id = "config-1";
    s->Type = ConnectorType::Local;
    // Stored as strings because FakeConnector reads each entry with std::get<std::string>, which
    // throws on another type. The file itself is not added: list it under the same path for the
    // connector to find it.
    for (auto& p : playlist) s->Playlist.push_back(p.string());
    return s;
}

}  // namespace rz::app::test
