#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <cstdint>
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
// back. For the page it tells what Trakt has of the item, whether a request runs, and the failure of
// the last run in a sentence; a reset (another item) drops what runs for the old item from view.
// UI thread; the requests run in the background.
class DetailTraktSync : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail page's Trakt sync belongs to its view model.")
    Q_PROPERTY(bool isTraktAvailable READ IsTraktAvailable NOTIFY isTraktAvailableChanged)
    Q_PROPERTY(bool isShown READ IsShown NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ IsBusy NOTIFY stateChanged)
    Q_PROPERTY(QString statusText READ StatusText NOTIFY stateChanged)
    Q_PROPERTY(QString failureText READ FailureText NOTIFY stateChanged)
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
    // The Trakt client, asked at each run; null when there is none.
    using ServiceSource = std::function<std::shared_ptr<trakt::TraktService>()>;

    DetailTraktSync(std::shared_ptr<trakt::TraktService> service, ItemSource item, QObject* parent = nullptr);
    DetailTraktSync(ServiceSource service, ItemSource item, QObject* parent = nullptr);
    ~DetailTraktSync() override;

    bool IsTraktAvailable() const { return _isTraktAvailable; }
    // The current item is known on Trakt, or its last run failed: the page shows the Trakt line.
    bool IsShown() const { return _shownAvailable || !_failure.isEmpty(); }
    // A look-up or sync for the current item runs.
    bool IsBusy() const { return _running > 0; }
    // What Trakt has of the item after the last sync: watched or not, or the season's count.
    QString StatusText() const { return _status; }
    // The last run's failure for the current item, in a sentence; empty after a success.
    QString FailureText() const { return _failure; }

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
    // The Trakt user whose history is read, asked at each sync (the page's settings; the
    // program's by default).
    std::function<std::string()> UserSlug;

signals:
    void isTraktAvailableChanged();
    void stateChanged();

private:
    // What is known of a season on Trakt.
    struct SeasonData {
        std::optional<json::StringMap> TraktIds;
        std::vector<trakt::TraktEpisode> TraktEpisodes;
    };
    void SetAvailable(bool value);
    // Marks a run for the current item until the result is dropped; the end of a run of an older
    // item changes nothing.
    std::shared_ptr<void> BeginRun();
    void SetFailure(std::uint64_t generation, const std::exception& error);
    void SetStatus(std::uint64_t generation, QString status);
    QCoro::Task<> ResolveAsync(std::shared_ptr<trakt::TraktService> service, Item item, core::CancelToken cancel);
    QCoro::Task<> LoadSeasonAsync(std::shared_ptr<trakt::TraktService> service, std::string showId, Season season,
                                  core::CancelToken cancel);

    ServiceSource _service;
    ItemSource _item;
    bool _isTraktAvailable = false;
    // Of the current item only (see Reset).
    std::uint64_t _generation = 0;
    bool _shownAvailable = false;
    int _running = 0;
    QString _status;
    QString _failure;
    std::optional<json::StringMap> _movieIds;
    std::map<std::string, SeasonData> _seasons;     // by season id
    std::map<std::string, json::StringMap> _episodes;  // by episode id
    std::shared_ptr<PendingMarker> _init;
    std::shared_ptr<core::CancelSource> _initCancel;
    std::shared_ptr<core::CancelSource> _syncCancel;
};

}  // namespace rz::app
