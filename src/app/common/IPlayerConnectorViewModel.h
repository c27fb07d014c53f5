#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QVariant>
#include <qcoro/qcorotask.h>

#include "app/common/MediaSnapshot.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// Data of IPlayerConnectorViewModel::playlistInitialized.
struct PlaylistInitializedEventArgs {
    std::optional<std::string> PreviousName;
    std::optional<std::string> NextName;
    bool HasPrevious = false;
    bool HasNext = false;
};

// Data of IPlayerConnectorViewModel::propertiesUpdated. Cover is a picture address (a URL as text)
// or a picture's bytes; anything else is ignored by the player.
struct PlayerInformationUpdatedEventArgs {
    std::string Title;
    std::optional<std::string> Subtitle;
    QVariant Cover;
};

// The per-source part of a playback: playlist, next and previous, the texts and cover of what
// plays, and requests back to the player. One connector lives as long as its player window and is
// initialised again for every item that plays in it. Signals are emitted on the UI thread.
class IPlayerConnectorViewModel : public kit::ViewModelBase {
    Q_OBJECT
    // Which views of the overlay show this connector: "Emby", "Jellyfin", "Local", "Smb", "WebDav"
    // ("<kind>PlayerWidget.qml", "<kind>PlaylistSelector.qml", "<kind>PlayerPanel.qml"); "" for none.
    Q_PROPERTY(QString viewKind READ ViewKind CONSTANT)
public:
    using kit::ViewModelBase::ViewModelBase;

    // Called for every opened request once the embedded player is ready, with the source resolver
    // that plays it. A failure fails the player's opening of that request.
    virtual QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot,
                                          std::shared_ptr<IPlayerSourceResolver> sourceResolver) = 0;
    // Answer with at most one newMediaRequest; nothing when there is no such item.
    virtual QCoro::Task<> PlayNextAsync() = 0;
    virtual QCoro::Task<> PlayPreviousAsync() = 0;
    // Key of per-container settings (opening/ending times, local subtitle): a season, series or
    // folder; none when the connector has no container for the item.
    virtual std::optional<std::string> ContainerId() const = 0;
    virtual QString ViewKind() const = 0;

signals:
    void playlistInitialized(const rz::app::PlaylistInitializedEventArgs& args);
    void newMediaRequest(rz::app::MediaSnapshotPtr snapshot);
    void requestOpenExtraPanel();
    void propertiesUpdated(const rz::app::PlayerInformationUpdatedEventArgs& args);
};

}  // namespace rz::app

Q_DECLARE_METATYPE(rz::app::PlaylistInitializedEventArgs)
Q_DECLARE_METATYPE(rz::app::PlayerInformationUpdatedEventArgs)
Q_DECLARE_METATYPE(rz::app::MediaSnapshotPtr)
