#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/PendingMarker.h"
#include "clients/trakt/TraktRecords.h"
#include "core/CancelToken.h"

namespace rz::trakt {
class TraktService;
}

namespace rz::app {

// The detail page's share of the Trakt sync: it finds the Trakt ids of the page's movie, or of the
// selected season and its episodes, and adds what is played in the library and missing from the
// user's Trakt history to it. One-way and additive: nothing is removed from Trakt and nothing comes
// back. Failures are logged only. UI thread; the requests run in the background.
class DetailTraktSync : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTraktAvailable READ IsTraktAvailable NOTIFY isTraktAvailableChanged)
public:
    struct Episode {
        std::string Id;
        int Index = 0;
        bool IsPlayed = false;
        std::optional<json::DateTimeOffset> LastPlayed;
    };
    struct Season {
        std::string Id;
        int Index = 0;
        std::vector<Episode> Episodes;  // in list order
    };
    // What the page tells of its item, read afresh by each initialisation and sync.
    struct Item {
        bool IsMovie = false;
        // The item's provider ids (keys compared ignoring ASCII case), values as text.
        std::vector<std::pair<std::string, std::string>> ProviderIds;
        bool IsPlayed = false;  // a movie's played state and last play
        std::optional<json::DateTimeOffset> LastPlayed;
        std::optional<Season> SelectedSeason;
    };
    using ItemSource = std::function<Item()>;

    DetailTraktSync(std::shared_ptr<trakt::TraktService> service, ItemSource item, QObject* parent = nullptr);
    ~DetailTraktSync() override;

    bool IsTraktAvailable() const { return _isTraktAvailable; }

    // Resolves the Trakt ids and, when they are known, syncs. A call while one runs waits for it.
    QCoro::Task<> InitializeAsync();
    // Adds the played entries missing from the Trakt history; a newer sync cancels an older one.
    QCoro::Task<> SyncAsync();
    // Starts a sync without waiting when the ids are known.
    void TrySync();
    // The page shows another item: forgets the movie's and the seasons' ids and cancels a running
    // initialisation. Availability stays as it was.
    void Reset();

    // The Trakt ids found for an episode entry, or null.
    const json::StringMap* EpisodeTraktIds(const std::string& episodeId) const;
    // Whether the Trakt data of a season is known.
    bool HasSeasonData(const std::string& seasonId) const { return _seasons.count(seasonId) > 0; }

    // Now in UTC, for entries without a last play (tests replace it).
    std::function<json::DateTimeOffset()> Now;

signals:
    void isTraktAvailableChanged();

private:
    // What is known of a season on Trakt.
    struct SeasonData {
        std::optional<json::StringMap> TraktIds;
        std::vector<trakt::TraktEpisode> TraktEpisodes;
    };
    void SetAvailable(bool value);
    QCoro::Task<> ResolveAsync(Item item, core::CancelToken cancel);
    QCoro::Task<> LoadSeasonAsync(std::string showId, Season season, core::CancelToken cancel);

    std::shared_ptr<trakt::TraktService> _service;
    ItemSource _item;
    bool _isTraktAvailable = false;
    std::optional<json::StringMap> _movieIds;
    std::map<std::string, SeasonData> _seasons;     // by season id
    std::map<std::string, json::StringMap> _episodes;  // by episode id
    std::shared_ptr<PendingMarker> _init;
    std::shared_ptr<core::CancelSource> _initCancel;
    std::shared_ptr<core::CancelSource> _syncCancel;
};

}  // namespace rz::app
