#pragma once

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <vector>

#include "app/library/lists/FilterConditionViewModel.h"
#include "ui-kit/PagedListModel.h"

namespace rz::app {

// The lists a collection offers.
enum class CollectionSubViewKind { Movies, Series, Playlists, Tags, Genres, Folders, Episodes };

// One list of a collection: its kind, name and icon, whether it is the one shown, its items (pages of
// 30) and the sort filters the user can pick for it, the active one remembered in the settings:
// - Emby: "EmbyCollectionMovieActiveFilter", "...SeriesActiveFilter", "...PlaylistsActiveFilter" and
//   "EmbyFolderActiveFilter", shared by every configuration; tags and genres have no filters;
// - Jellyfin: "JellyfinCollection<Kind>ActiveFilter", per configuration when the order is;
// - each direction under "<id>_IsAscending" (sort_keys::Direction).
class CollectionSubViewViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Sub-views are created by the collection page.")
    Q_PROPERTY(QString kind READ KindName CONSTANT)
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(QString icon READ Icon CONSTANT)
    Q_PROPERTY(QList<QObject*> filters READ FilterObjects CONSTANT)
    Q_PROPERTY(bool isFilterAvailable READ IsFilterAvailable CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::PagedListModel* items READ Items CONSTANT)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
public:
    static constexpr int kPageSize = 30;
    using Callback = std::function<QCoro::Task<>(CollectionSubViewViewModel*)>;

    // Fails (std::out_of_range) for a kind the server's collections do not offer.
    CollectionSubViewViewModel(LibraryContextPtr context, CollectionSubViewKind kind, Callback reload, Callback select,
                               QObject* parent = nullptr);

    CollectionSubViewKind Kind() const noexcept { return _kind; }
    // The kind for the page's sections: "Movies", "Series", "Playlists", "Tags", "Genres", "Folders",
    // "Episodes".
    QString KindName() const;
    QString Name() const { return _name; }
    QString Icon() const { return _icon; }
    const std::vector<FilterConditionViewModel*>& Filters() const noexcept { return _filters; }
    QList<QObject*> FilterObjects() const { return {_filters.begin(), _filters.end()}; }
    bool IsFilterAvailable() const noexcept { return !_filters.empty(); }
    bool IsSelected() const noexcept { return _isSelected; }
    void SetSelected(bool value) { SetProperty(_isSelected, value, &CollectionSubViewViewModel::isSelectedChanged); }
    kit::PagedListModel* Items() const noexcept { return _items; }
    kit::Command* ActiveCommand();
    // Shows this list (the collection's select callback).
    QCoro::Task<> ActiveAsync();

    // The settings key of the active filter; empty for kinds without filters.
    std::string ActiveFilterKey() const;

signals:
    void isSelectedChanged();

private:
    QCoro::Task<> HandleFilterActivatedAsync(FilterConditionViewModel* filter);

    LibraryContextPtr _context;
    CollectionSubViewKind _kind;
    Callback _reload;
    Callback _select;
    QString _name;
    QString _icon;
    std::vector<FilterConditionViewModel*> _filters;
    bool _isSelected = false;
    kit::PagedListModel* _items;
    kit::Command* _activeCommand = nullptr;
};

// The folder-mode filters of a folder or box set, per server, and their settings key.
std::vector<FilterEntry> FolderFilterEntries(const MediaServerDialect& server);
std::string FolderActiveFilterKey(LibraryContext& context);

}  // namespace rz::app
