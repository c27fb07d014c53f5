#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "app/danmaku/DanmakuSelectorViewModel.h"
#include "app/player/PlayerPart.h"
#include "danmaku/quick/DanmakuView.h"
#include "danmaku/sources/IDanmakuSearcher.h"
#include "data-center/CoreDataService.h"

namespace rz::app {

// What the danmaku part takes from the program: the data store of links and caches, and the
// source of a service. Either may be null: then only local files work.
struct PlayerDanmakuServices {
    std::shared_ptr<data::CoreDataService> DataStore;
    std::function<std::shared_ptr<danmaku::IDanmakuSearcher>(data::DanmakuServiceType)> Searcher;

    // The program's: the store, and the dandanplay source reading its settings at every request.
    static PlayerDanmakuServices Standard(std::shared_ptr<data::CoreDataService> store);
};

// The player's danmaku: for each request it finds the comments (a local XML file chosen for the
// item or lying beside a local video, else the item's link and its cache, downloaded when missing),
// hands them to the view, keeps the display options in the settings and the delay per item, and
// follows position, rate and play state.
class PlayerDanmaku : public QObject, public PlayerPart {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isDanmakuEnabled READ IsDanmakuEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isLocalLoaded READ IsLocalLoaded NOTIFY stateChanged)
    // Attaching a local file is offered: danmaku are on in the settings and no local file is in use.
    Q_PROPERTY(bool isAddLocalVisible READ IsAddLocalVisible NOTIFY stateChanged)
    Q_PROPERTY(QString localPath READ LocalPath NOTIFY stateChanged)
    Q_PROPERTY(QString title READ Title NOTIFY stateChanged)
    Q_PROPERTY(QString poolName READ PoolName NOTIFY stateChanged)
    Q_PROPERTY(QString countText READ CountText NOTIFY stateChanged)
    Q_PROPERTY(QString problem READ Problem NOTIFY stateChanged)
    // The problem is a failure that retry() may mend.
    Q_PROPERTY(bool canRetry READ CanRetry NOTIFY stateChanged)
    Q_PROPERTY(bool isShown READ IsShown WRITE SetIsShown NOTIFY optionsChanged)
    Q_PROPERTY(double opacity READ Opacity WRITE SetOpacity NOTIFY optionsChanged)
    Q_PROPERTY(double fontScale READ FontScale WRITE SetFontScale NOTIFY optionsChanged)
    Q_PROPERTY(double area READ Area WRITE SetArea NOTIFY optionsChanged)
    Q_PROPERTY(double speed READ Speed WRITE SetSpeed NOTIFY optionsChanged)
    Q_PROPERTY(QString fontFamily READ FontFamily WRITE SetFontFamily NOTIFY optionsChanged)
    Q_PROPERTY(bool isBold READ IsBold WRITE SetIsBold NOTIFY optionsChanged)
    Q_PROPERTY(double outlineSize READ OutlineSize WRITE SetOutlineSize NOTIFY optionsChanged)
    Q_PROPERTY(bool isRollingEnabled READ IsRollingEnabled WRITE SetIsRollingEnabled NOTIFY optionsChanged)
    Q_PROPERTY(bool isTopEnabled READ IsTopEnabled WRITE SetIsTopEnabled NOTIFY optionsChanged)
    Q_PROPERTY(bool isBottomEnabled READ IsBottomEnabled WRITE SetIsBottomEnabled NOTIFY optionsChanged)
    Q_PROPERTY(double delay READ Delay WRITE SetDelay NOTIFY optionsChanged)
    // The manual match is offered: a server's movie or episode, danmaku on.
    Q_PROPERTY(bool isMatchVisible READ IsMatchVisible NOTIFY stateChanged)
    // The selector of the last manual match, or null.
    Q_PROPERTY(rz::app::DanmakuSelectorViewModel* selector READ Selector NOTIFY selectorChanged)

public:
    PlayerDanmaku(PlayerViewModel& vm, PlayerDanmakuServices services);
    ~PlayerDanmaku() override;

    void OnRequestOpening(const MediaSnapshotPtr& snapshot) override;
    void OnPlaybackStarted() override;
    void OnPositionChanged(double position) override;
    void OnDisposing() override;

    // The view that draws the comments (the overlay's); replaces an earlier one.
    Q_INVOKABLE void attachView(rz::danmaku::DanmakuView* view);
    // Uses the file as the item's danmaku from now on (a path or file URL).
    Q_INVOKABLE void attachLocalFile(const QString& path);
    Q_INVOKABLE void detachLocalFile();
    // Options reach the view when the panel closes, as a whole.
    Q_INVOKABLE void applyStyle();
    // Opens the danmaku search for the playing movie or episode, pausing playback until the match
    // is stored and loaded (or the search is closed).
    Q_INVOKABLE void match();
    // Loads the item's danmaku again after a failure; nothing while loading.
    Q_INVOKABLE void retry();

    QCoro::Task<> InitializeAsync();

    bool IsDanmakuEnabled() const { return _enabled; }
    bool IsLoading() const { return _loading; }
    bool IsLocalLoaded() const { return !_localPath.isEmpty(); }
    bool IsAddLocalVisible() const { return _addLocalVisible; }
    QString LocalPath() const { return _localPath; }
    QString Title() const { return _title; }
    QString PoolName() const { return _poolName; }
    QString CountText() const { return _countText; }
    QString Problem() const { return _problem; }
    bool CanRetry() const { return _canRetry; }
    bool IsShown() const { return _style.IsShown; }
    double Opacity() const { return _style.Opacity; }
    double FontScale() const { return _style.FontScale; }
    double Area() const { return _style.Area; }
    double Speed() const { return _style.Speed; }
    QString FontFamily() const { return QString::fromStdString(_style.FontFamily); }
    bool IsBold() const { return _style.IsBold; }
    double OutlineSize() const { return _style.OutlineWidth; }
    bool IsRollingEnabled() const { return _style.Rolling; }
    bool IsTopEnabled() const { return _style.Top; }
    bool IsBottomEnabled() const { return _style.Bottom; }
    double Delay() const { return _delay; }
    bool IsMatchVisible() const { return _matchVisible; }
    DanmakuSelectorViewModel* Selector() const { return _selector; }
    // A match dialog shows: the window's keys are left to it.
    bool IsDialogShowing() const { return _selector && _selector->IsDialogShowing(); }
    void SetIsShown(bool value);
    void SetOpacity(double value);
    void SetFontScale(double value);
    void SetArea(double value);
    void SetSpeed(double value);
    void SetFontFamily(const QString& value);
    void SetIsBold(bool value);
    void SetOutlineSize(double value);
    void SetIsRollingEnabled(bool value);
    void SetIsTopEnabled(bool value);
    void SetIsBottomEnabled(bool value);
    // Seconds added to the position; stored per item and applied at once.
    void SetDelay(double value);

    // Per-item setting keys (the item key: for files the configuration id and a hash of the path).
    std::string LocalPathKey() const;
    std::string DelayKey() const;
    // The engine time for a position: (whole seconds + delay) in ms, none below 0.
    static std::optional<std::uint32_t> EngineTime(double positionSeconds, double delaySeconds);

signals:
    void stateChanged();
    void optionsChanged();
    void selectorChanged();

private:
    void ReadOptions();
    void SetState(bool enabled, bool loading);
    // Says what failed, offering a retry.
    void Fail(const QString& problem);
    void Show(std::vector<danmaku::DanmakuItem> comments);
    void FollowPlayer();
    std::optional<std::string> PreferredLocalFile();
    QCoro::Task<> StoreMatchAsync(DanmakuMatch match);
    void ResumeAfterMatch();
    QCoro::Task<> InitializeLinkedAsync(std::shared_ptr<std::uint64_t> generation, std::uint64_t mine);

    PlayerDanmakuServices _services;
    QPointer<danmaku::DanmakuView> _view;
    std::vector<danmaku::DanmakuItem> _comments;  // the last shown, for a view attached later
    danmaku::DanmakuStyle _style;
    double _delay = 0;
    std::int64_t _lastSecond = -1;
    bool _enabled = false, _loading = false;
    bool _matchVisible = false;
    bool _addLocalVisible = false;
    bool _pausedForMatch = false;
    bool _canRetry = false;
    std::shared_ptr<core::CancelSource> _trackCancel;
    QPointer<DanmakuSelectorViewModel> _selector;
    QString _localPath, _title, _poolName, _countText, _problem;
    std::string _detachedPath;
    QObject* _followedPlayer = nullptr;
    std::shared_ptr<std::uint64_t> _generation = std::make_shared<std::uint64_t>(0);
};

}  // namespace rz::app
