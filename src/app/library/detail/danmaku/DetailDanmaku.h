#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/StringNames.h"
#include "app/danmaku/DanmakuSelectorViewModel.h"
#include "app/library/items/LibraryContext.h"
#include "app/library/items/SeasonItemViewModel.h"
#include "core/CancelToken.h"
#include "danmaku/sources/DanmakuLinker.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// What the danmaku part reads of its detail page.
struct DetailDanmakuPage {
    // The page's item: a movie, a series or another playable item.
    std::function<const MediaItem&()> Item;
    // The season shown, or null.
    std::function<SeasonItemViewModel*()> Season;
};

// The detail page's danmaku: the selector of the product, the season shown or one episode, the
// links a match stores for the open configuration, clearing them with their caches, and once per
// opened item the links of unlinked episodes filled in from a linked neighbour. Work begun for an
// item that the page has reset since changes nothing visible; a cancelled fill-in stores nothing.
// UI thread; the data store and the sources are used off it.
class DetailDanmaku : public rz::kit::ViewModelBase {
    Q_OBJECT
public:
    DetailDanmaku(LibraryContextPtr context, DetailDanmakuPage page, QObject* parent = nullptr);
    ~DetailDanmaku() override;

    // The selector whose match the page takes now, or null.
    DanmakuSelectorViewModel* Selector() const noexcept { return _selector; }
    QString MatchText() const { return _matchText; }
    // A link exists for the movie, the season or one of its episodes.
    bool CanClearCache() const noexcept { return _canClearCache; }
    // The fill-in ran (or a match was made by hand) for the item.
    bool IsAutoTracked() const noexcept { return _isAutoTracked; }

    kit::Command* MatchProductCommand();
    kit::Command* ClearCacheCommand();
    kit::Command* CheckUpdatesCommand();

    // Forgets the item: the selector closed and dropped, a running fill-in cancelled.
    void Reset();
    // Makes the selector of an item (the page's item or a season) the current one.
    void SelectFor(const MediaItem& item);
    // Opens the search for the season shown, else for the movie.
    void MatchProduct();
    void MatchEpisode(EpisodeItemViewModel* episode);
    // Recomputes the clear state and the match text, then starts the fill-in when the setting asks.
    QCoro::Task<> InitializeAsync();
    QCoro::Task<> ClearCacheAsync();
    QCoro::Task<> CheckUpdatesAsync();
    // Stores a match the current selector handed over and says how it went.
    QCoro::Task<> StoreMatchAsync(DanmakuMatch match);

signals:
    void selectorChanged();
    void matchTextChanged();
    void canClearCacheChanged();

private:
    // What a linker needs, copied into work off the UI thread.
    struct LinkerSeed {
        std::shared_ptr<data::CoreDataService> Store;
        LibraryContext::DanmakuSearchers Searchers;
        std::string ConfigId;
        core::ConnectorType Type;
        danmaku::DanmakuLinker Make() const;
    };
    LinkerSeed Seed() const;
    bool IsMovie() const;
    DanmakuSubject SubjectOf(const MediaItem& item, int episodeCount) const;
    void Install(DanmakuSelectorViewModel* selector);
    void ShowTip(StringNames text, kit::InfoType type);

    LibraryContextPtr _context;
    DetailDanmakuPage _page;
    QPointer<DanmakuSelectorViewModel> _selector;
    QString _matchText;
    bool _canClearCache = false;
    bool _isAutoTracking = false;
    bool _isAutoTracked = false;
    std::shared_ptr<core::CancelSource> _trackCancel;
    std::uint64_t _generation = 0;
    std::uint64_t _initSequence = 0;
    kit::Command* _matchProductCommand = nullptr;
    kit::Command* _clearCacheCommand = nullptr;
    kit::Command* _checkUpdatesCommand = nullptr;
};

}  // namespace rz::app
