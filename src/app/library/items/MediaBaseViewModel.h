#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "app/library/items/LibraryContext.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The base of every entry that stands for one server item: the item, the signed-in user's played and
// favourite marks, and the commands that change them on the server. A mark changes only when the
// server answered with the item's new user data; a refusal is logged, shown as an error tip and
// leaves the marks as they were. Derived entries react through the hooks. UI thread.
class MediaBaseViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Item entries are created by their pages.")
    Q_PROPERTY(bool isPlayed READ IsPlayed NOTIFY isPlayedChanged)
    Q_PROPERTY(bool isFavorited READ IsFavorited NOTIFY isFavoritedChanged)
    Q_PROPERTY(rz::kit::Command* markAsPlayedCommand READ MarkAsPlayedCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* markAsUnplayCommand READ MarkAsUnplayCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* markAsFavoriteCommand READ MarkAsFavoriteCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* removeFavoriteCommand READ RemoveFavoriteCommand CONSTANT)
public:
    MediaBaseViewModel(LibraryContextPtr context, MediaItem data, QObject* parent = nullptr);

    const MediaItem& Data() const noexcept { return _data; }
    bool IsPlayed() const noexcept { return _isPlayed; }
    bool IsFavorited() const noexcept { return _isFavorited; }

    kit::Command* MarkAsPlayedCommand();
    kit::Command* MarkAsUnplayCommand();
    kit::Command* MarkAsFavoriteCommand();
    kit::Command* RemoveFavoriteCommand();

    // The command bodies; each completes normally, also when the server refused.
    QCoro::Task<> MarkAsPlayedAsync();
    QCoro::Task<> MarkAsUnplayAsync();
    QCoro::Task<> MarkAsFavoriteAsync();
    QCoro::Task<> RemoveFavoriteAsync();

signals:
    void isPlayedChanged();
    void isFavoritedChanged();

protected:
    // Copies the item's user data into the marks.
    void UpdateState();
    void SetData(MediaItem data) { _data = std::move(data); }
    void SetIsPlayed(bool value) { SetProperty(_isPlayed, value, &MediaBaseViewModel::isPlayedChanged); }
    const LibraryContextPtr& Context() const noexcept { return _context; }

    // After a removal from the favourites that the server accepted.
    virtual void OnUnFavorited() {}
    // After the mark-played or mark-unplayed command, whether or not the server accepted it
    // (LastMarkAccepted tells).
    virtual void OnMarkPlayed() {}
    virtual void OnMarkUnplayed() {}
    // The item's user data changed: by a mark of this entry or of another entry of the item.
    virtual void OnUserDataChanged() {}
    bool LastMarkAccepted() const noexcept { return _lastMarkAccepted; }

private:
    enum class Mark { Played, Unplayed, Favorite, Unfavorite };
    // Sends the mark; true when the server accepted it and the marks follow its answer.
    QCoro::Task<bool> ChangeMarkAsync(Mark mark);

    LibraryContextPtr _context;
    MediaItem _data;
    bool _isPlayed = false;
    bool _isFavorited = false;
    bool _lastMarkAccepted = false;
    kit::Command* _markAsPlayedCommand = nullptr;
    kit::Command* _markAsUnplayCommand = nullptr;
    kit::Command* _markAsFavoriteCommand = nullptr;
    kit::Command* _removeFavoriteCommand = nullptr;
};

// What the log says when a favourite mark (of an item or a person) failed on the server.
const char* FavoriteFailureMessage(const MediaServerDialect& dialect, bool favorite);

}  // namespace rz::app

Q_DECLARE_METATYPE(rz::app::MediaItem)
