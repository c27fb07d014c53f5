#pragma once

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "app/library/items/LibraryContext.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One person, credited on an item or listed as a favourite: name, role text, avatar and the
// favourite mark. Activation opens the person's page; a removed favourite (accepted by the server)
// then runs the owner's action. UI thread.
class PeopleItemViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("People entries are created by their pages.")
    Q_PROPERTY(QString id READ Id NOTIFY propertiesChanged)
    Q_PROPERTY(QString name READ Name NOTIFY propertiesChanged)
    Q_PROPERTY(QString role READ Role NOTIFY propertiesChanged)
    Q_PROPERTY(QUrl avatar READ Avatar NOTIFY propertiesChanged)
    Q_PROPERTY(bool isFavorited READ IsFavorited NOTIFY isFavoritedChanged)
    Q_PROPERTY(bool useImmersiveCover READ UseImmersiveCover NOTIFY propertiesChanged)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* markAsFavoriteCommand READ MarkAsFavoriteCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* removeFavoriteCommand READ RemoveFavoriteCommand CONSTANT)
public:
    using UnfavoriteAction = std::function<void(PeopleItemViewModel*)>;
    static constexpr int kAvatarWidth = 200;

    // A favourite person, as an item of kind Person (its favourite mark from the user data).
    PeopleItemViewModel(LibraryContextPtr context, const IMediaServer& server, const MediaItem& person,
                        UnfavoriteAction onUnfavorite = {}, QObject* parent = nullptr);
    // A person credited on an item (the favourite mark stays false).
    PeopleItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaPerson person,
                        UnfavoriteAction onUnfavorite = {}, QObject* parent = nullptr);

    void UpdateProperties(const IMediaServer& server, const MediaItem& person);
    void UpdateProperties(const IMediaServer& server, MediaPerson person);

    const MediaPerson& Data() const noexcept { return _data; }
    QString Id() const { return QString::fromStdString(_data.Id); }
    QString Name() const { return _name; }
    QString Role() const { return _role; }
    QUrl Avatar() const { return _avatar; }
    bool IsFavorited() const noexcept { return _isFavorited; }
    // The card lays the name over the picture (the setting UseImmersiveCover, read at each fill).
    bool UseImmersiveCover() const noexcept { return _useImmersiveCover; }

    kit::Command* ActiveCommand();
    kit::Command* MarkAsFavoriteCommand();
    kit::Command* RemoveFavoriteCommand();
    // Opens the person's page.
    void Active();
    QCoro::Task<> MarkAsFavoriteAsync();
    QCoro::Task<> RemoveFavoriteAsync();

    // The role line of a credit: "as Narrator" for an actor with a role, the kind's name otherwise,
    // "--" for a kind the program does not name.
    static QString RoleText(const MediaPerson& person);

signals:
    void propertiesChanged();
    void isFavoritedChanged();

private:
    QCoro::Task<bool> SetFavoriteAsync(bool favorite);

    LibraryContextPtr _context;
    UnfavoriteAction _onUnfavorite;
    MediaPerson _data;
    QString _name;
    QString _role;
    QUrl _avatar;
    bool _isFavorited = false;
    bool _useImmersiveCover = true;
    kit::Command* _activeCommand = nullptr;
    kit::Command* _markAsFavoriteCommand = nullptr;
    kit::Command* _removeFavoriteCommand = nullptr;
};

}  // namespace rz::app
