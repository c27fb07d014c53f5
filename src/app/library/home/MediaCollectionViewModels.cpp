/*
 * Turns a server's library records into what the home page shows: a tile per library, and a row
 * with a library's newest items as cards. Both constructors fill themselves through the same
 * update method that later refreshes call, so first fill and refresh can't drift apart. The row
 * hands its items to MergeByKey, which keeps existing cards by id. Activating a tile or asking for
 * a row's details opens the same collection overlay, with the stored library record as its
 * argument.
 */
#include "app/library/home/MediaCollectionViewModels.h"

#include <stdexcept>

#include "app/library/items/CoverUrls.h"
#include "app/library/items/ProductItemViewModel.h"

namespace rz::app {

using kit::Command;

MediaCollectionItemViewModel::MediaCollectionItemViewModel(LibraryContextPtr context, const IMediaServer& server,
                                                           MediaItem data, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)) {
    UpdateProperties(server, std::move(data));
}

// The match is exact, case included; an empty type falls through to the folder as well.
QString MediaCollectionItemViewModel::IconOf(const std::string& collectionType) {
    static const std::pair<const char*, const char*> kIcons[] = {
        {"books", "BookOpen"}, {"games", "Games"}, {"music", "MusicNote1"},
        {"livetv", "Live"},    {"movies", "MoviesAndTv"}, {"tvshows", "Tv"},
        {"playlists", "TextBulletListSquare"},
    };
    for (const auto& [type, icon] : kIcons)
        if (collectionType == type) return QString::fromLatin1(icon);
    return QStringLiteral("Folder");
}

// Recomputes every shown value from the new record before the one signal goes out, so bindings
// never read a mix of old and new. A record without a name shows "--", and one without a cover
// gives an empty URL.
void MediaCollectionItemViewModel::UpdateProperties(const IMediaServer& server, MediaItem data) {
    _data = std::move(data);
    _name = _data.Name.empty() ? QStringLiteral("--") : QString::fromStdString(_data.Name);
    auto cover = CoverUrl(server, _data, kCoverWidth);
    _cover = cover.empty() ? QUrl() : QUrl(QString::fromStdString(cover));
    _icon = IconOf(_data.CollectionType);
    emit propertiesChanged();
}

QUrl MediaCollectionItemViewModel::coverAt(int pixelWidth) const { return CoverUrlAtWidth(_cover, pixelWidth); }

Command* MediaCollectionItemViewModel::ActivateCommand() {
    return Command::Lazy(_activateCommand, this, "ActivateCommand", [this](QVariant) -> QCoro::Task<> {
        Activate();
        co_return;
    });
}

void MediaCollectionItemViewModel::Activate() {
    // A record without an id can't be looked up, so activation does nothing.
    if (!_data.Id.empty()) _context->OpenOverlay(library_pages::kCollection, QVariant::fromValue(_data));
}

MediaCollectionSectionViewModel::MediaCollectionSectionViewModel(LibraryContextPtr context, const IMediaServer& server,
                                                                 MediaItem library, std::vector<MediaItem> items,
                                                                 QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _items(new ItemListModel(this)) {
    UpdateData(server, std::move(library), std::move(items));
}

void MediaCollectionSectionViewModel::UpdateData(const IMediaServer& server, MediaItem library,
                                                 std::vector<MediaItem> items) {
    _parent = std::move(library);
    SetProperty(_name, QString::fromStdString(_parent.Name), &MediaCollectionSectionViewModel::nameChanged);
    // The callbacks below capture by reference, which is enough because MergeByKey runs them
    // before it returns.
    auto context = _context;
    auto key = [](const MediaItem& item) { return QString::fromStdString(item.Id); };
    // The item is moved into its card. MergeByKey has collected all keys beforehand, so no key is
    // read from an emptied item.
    auto make = [&](MediaItem& item) -> QObject* {
        return new ProductItemViewModel(context, server, std::move(item), {}, {}, ProductItemViewModel::kCardWidth);
    };
    auto update = [&](ProductItemViewModel* card, MediaItem& item) { card->UpdateProperties(server, std::move(item)); };
    // False means a repeated id, found before any card was touched. The message reads _parent
    // because `library` was moved from above.
    if (!MergeByKey<ProductItemViewModel>(*_items, items, key, make, update))
        throw std::invalid_argument("The items of library \"" + _parent.Name + "\" repeat an id.");
}

Command* MediaCollectionSectionViewModel::ShowDetailCommand() {
    return Command::Lazy(_showDetailCommand, this, "ShowDetailCommand", [this](QVariant) -> QCoro::Task<> {
        ShowDetail();
        co_return;
    });
}

void MediaCollectionSectionViewModel::ShowDetail() {
    // Without a library id there is no page to open, so the request is dropped.
    if (!_parent.Id.empty()) _context->OpenOverlay(library_pages::kCollection, QVariant::fromValue(_parent));
}

}  // namespace rz::app
