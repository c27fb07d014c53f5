#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <string>

#include "app/library/items/MediaItemViewModelBase.h"
#include "core/json/DateTimeOffset.h"

namespace rz::app {

// One episode as the lists show it (a season's episodes, the favourites): name, "S1E5" prefix,
// duration, overview, cover and progress, with the marks of MediaBaseViewModel and the play and
// detail-page commands of MediaItemViewModelBase. What activation, playing, a removed favourite, a
// danmaku match and a played mark do is the owner's, given as actions (each may be empty; playing
// without one plays the episode with its season). It also tells whether the danmaku linked to the
// episode is cached, and clears that cache. UI thread.
class EpisodeItemViewModel : public rz::app::MediaItemViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Episode entries are created by their pages.")
    Q_PROPERTY(QString id READ Id NOTIFY propertiesChanged)
    Q_PROPERTY(QUrl cover READ Cover NOTIFY propertiesChanged)
    Q_PROPERTY(QString name READ Name NOTIFY propertiesChanged)
    Q_PROPERTY(double progress READ Progress NOTIFY propertiesChanged)
    Q_PROPERTY(int index READ Index NOTIFY propertiesChanged)
    Q_PROPERTY(QString duration READ Duration NOTIFY propertiesChanged)
    Q_PROPERTY(QString description READ Description NOTIFY propertiesChanged)
    Q_PROPERTY(QString seriesName READ SeriesName NOTIFY propertiesChanged)
    Q_PROPERTY(QString episodePrefix READ EpisodePrefix NOTIFY propertiesChanged)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(bool hasDanmakuCache READ HasDanmakuCache NOTIFY hasDanmakuCacheChanged)
    Q_PROPERTY(bool canActivate READ CanActivate CONSTANT)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* matchDanmakuCommand READ MatchDanmakuCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* checkHasDanmakuCacheCommand READ CheckHasDanmakuCacheCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* clearDanmakuCacheCommand READ ClearDanmakuCacheCommand CONSTANT)
public:
    using Action = std::function<void(EpisodeItemViewModel*)>;
    static constexpr int kCoverWidth = 640;

    struct Actions {
        Action Activate;
        PlayFunc Play;
        Action Unfavorite;
        Action MatchDanmaku;
        std::function<void()> TraktSync;
    };

    EpisodeItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data, Actions actions = {},
                         QObject* parent = nullptr);

    // Fills the entry from the item; a cover already shown stays when the item has no picture.
    void UpdateProperties(const IMediaServer& server, MediaItem data);
    // Takes the user data of a fresh copy of the same item (after playing).
    void UpdatePlayProperties(const MediaItem& item);

    QString Id() const { return QString::fromStdString(Data().Id); }
    // The season's id; empty when the item has none.
    const std::string& SeasonId() const noexcept { return Data().SeasonId; }
    int IndexNumber() const noexcept { return Data().IndexNumber.value_or(0); }
    std::optional<json::DateTimeOffset> LastPlayedTime() const { return Data().UserData.LastPlayedDate; }
    QUrl Cover() const { return _cover; }
    // The cover asked at the pixels a card shows it at (CoverUrlAtWidth).
    Q_INVOKABLE QUrl coverAt(int pixelWidth) const;
    QString Name() const { return _name; }
    double Progress() const noexcept { return _progress; }
    int Index() const noexcept { return IndexNumber(); }
    QString Duration() const { return _duration; }
    QString Description() const { return _description; }
    QString SeriesName() const { return _seriesName; }
    QString EpisodePrefix() const { return _episodePrefix; }
    bool IsSelected() const noexcept { return _isSelected; }
    void SetIsSelected(bool value) { SetProperty(_isSelected, value, &EpisodeItemViewModel::isSelectedChanged); }
    bool HasDanmakuCache() const noexcept { return _hasDanmakuCache; }
    void SetHasDanmakuCache(bool value) {
        SetProperty(_hasDanmakuCache, value, &EpisodeItemViewModel::hasDanmakuCacheChanged);
    }
    // Trakt ids by kind, kept for the detail page's sync.
    std::map<std::string, std::string> TraktIds;

    // The owner gave an activation action (else a click has nothing to run).
    bool CanActivate() const noexcept { return static_cast<bool>(_actions.Activate); }

    kit::Command* ActiveCommand();
    kit::Command* MatchDanmakuCommand();
    kit::Command* CheckHasDanmakuCacheCommand();
    kit::Command* ClearDanmakuCacheCommand();
    void Active();
    void MatchDanmaku();
    // Sets HasDanmakuCache from the danmaku link of the episode (its season and number) in the data
    // store: true when the link keeps a cache. Without a season nothing is asked.
    QCoro::Task<> CheckHasDanmakuCacheAsync();
    // Deletes the cache of the episode's link and unties the link from it (the link stays), with a
    // success tip; nothing without a cached link. HasDanmakuCache is left to the next check.
    QCoro::Task<> ClearDanmakuCacheAsync();

    // "S1E5": the season and episode numbers, a missing one as nothing.
    static QString PrefixOf(const MediaItem& item);
    // "01:05:09" from an hour on, else "42:10"; empty without a run time.
    static QString DurationOf(const MediaItem& item);

signals:
    void propertiesChanged();
    void isSelectedChanged();
    void hasDanmakuCacheChanged();

protected:
    void OnUnFavorited() override;
    void OnMarkPlayed() override;

private:
    Actions _actions;
    QUrl _cover;
    QString _name;
    double _progress = 0;
    QString _duration;
    QString _description;
    QString _seriesName;
    QString _episodePrefix;
    bool _isSelected = false;
    bool _hasDanmakuCache = false;
    kit::Command* _activeCommand = nullptr;
    kit::Command* _matchDanmakuCommand = nullptr;
    kit::Command* _checkHasDanmakuCacheCommand = nullptr;
    kit::Command* _clearDanmakuCacheCommand = nullptr;
};

}  // namespace rz::app
