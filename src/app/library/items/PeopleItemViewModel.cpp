/*
 * Shows a person as a list entry with name, role text, avatar and favourite mark, and opens the
 * actor page. Either constructor fills the entry through UpdateProperties; a MediaItem is first
 * reduced to a MediaPerson, which both forms then share. Favourite changes go to the server
 * through SetFavoriteAsync, which takes the mark from the answer. An accepted removal also calls
 * the creator's action. These changes are not announced through ItemMarks, so other entries are
 * not told.
 */
#include "app/library/items/PeopleItemViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingNames.h"
#include "app/library/items/ProductItemViewModel.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

namespace {

// Puts the role in place of {0}. Trimming removes the space an empty role would leave at either
// end of the text.
QString Formatted(StringNames key, const std::string& role) {
    return ResourceToolkit::Text(key).replace(QStringLiteral("{0}"), QString::fromStdString(role)).trimmed();
}

// Copies only the id, name and primary image tag. Type and Role keep their defaults, since the
// item is not asked for them, and without a primary image the tag does too.
MediaPerson PersonOf(const MediaItem& item) {
    MediaPerson person;
    person.Id = item.Id;
    person.Name = item.Name;
    if (auto it = item.Images.find(MediaImageKind::Primary); it != item.Images.end()) person.PrimaryImageTag = it->second.Tag;
    return person;
}

}  // namespace

PeopleItemViewModel::PeopleItemViewModel(LibraryContextPtr context, const IMediaServer& server, const MediaItem& person,
                                         UnfavoriteAction onUnfavorite, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _onUnfavorite(std::move(onUnfavorite)) {
    UpdateProperties(server, person);
}

PeopleItemViewModel::PeopleItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaPerson person,
                                         UnfavoriteAction onUnfavorite, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _onUnfavorite(std::move(onUnfavorite)) {
    UpdateProperties(server, std::move(person));
}

// The type names must match exactly, case included. An actor without a role gets the plain word
// instead of the template, a guest star uses the template even then, and an unlisted type gives
// "--". For example, "Director" with any role gives just the Director text.
QString PeopleItemViewModel::RoleText(const MediaPerson& person) {
    const auto& type = person.Type;
    if (type == "Actor")
        return person.Role.empty() ? ResourceToolkit::Text(StringNames::Actor) : Formatted(StringNames::ActorTemplate, person.Role);
    if (type == "GuestStar") return Formatted(StringNames::GuestStarTemplate, person.Role);
    static const std::pair<const char*, StringNames> kNamed[] = {
        {"Director", StringNames::Director}, {"Writer", StringNames::Writer},       {"Producer", StringNames::Producer},
        {"Composer", StringNames::Composer}, {"Conductor", StringNames::Conductor}, {"Lyricist", StringNames::Lyricist},
    };
    for (const auto& [name, key] : kNamed)
        if (type == name) return ResourceToolkit::Text(key);
    return QStringLiteral("--");
}

// Only this overload sets the favourite mark, because a MediaPerson is not read for one; the other
// overload leaves the mark as it was.
void PeopleItemViewModel::UpdateProperties(const IMediaServer& server, const MediaItem& person) {
    SetProperty(_isFavorited, person.UserData.IsFavorite, &PeopleItemViewModel::isFavoritedChanged);
    UpdateProperties(server, PersonOf(person));
}

void PeopleItemViewModel::UpdateProperties(const IMediaServer& server, MediaPerson person) {
    // Stored first, because the name, role and avatar below are all derived from _data.
    _data = std::move(person);
    _name = _data.Name.empty() ? QStringLiteral("--") : QString::fromStdString(_data.Name);
    _role = RoleText(_data);
    auto avatar = server.ImageUrl({_data.Id, _data.PrimaryImageTag}, MediaImageKind::Primary, kAvatarWidth);
    // An empty address from the server becomes an empty QUrl, so the view has no picture to load.
    _avatar = avatar.empty() ? QUrl() : QUrl(QString::fromStdString(avatar));
    _useImmersiveCover = _context->Settings().ReadLocalSetting<bool>(
        std::string(core::EnumName(SettingNames::UseImmersiveCover)), true);
    // One signal covers all the fields above, so it is sent after the last of them is set.
    emit propertiesChanged();
}

Command* PeopleItemViewModel::ActiveCommand() {
    // Active is synchronous; the co_return makes the lambda a coroutine, which gives the command
    // the task it expects.
    return Command::Lazy(_activeCommand, this, "ActiveCommand", [this](QVariant) -> QCoro::Task<> {
        Active();
        co_return;
    });
}
Command* PeopleItemViewModel::MarkAsFavoriteCommand() {
    return Command::Lazy(_markAsFavoriteCommand, this, "MarkAsFavoriteCommand",
                         [this](QVariant) { return MarkAsFavoriteAsync(); });
}
Command* PeopleItemViewModel::RemoveFavoriteCommand() {
    return Command::Lazy(_removeFavoriteCommand, this, "RemoveFavoriteCommand",
                         [this](QVariant) { return RemoveFavoriteAsync(); });
}

// Rebuilds a MediaItem from the person, the reverse of PersonOf, because the overlay takes its
// parameter as an item. The current favourite mark goes along, so the page starts with what this
// entry shows.
void PeopleItemViewModel::Active() {
    MediaItem item;
    item.Id = _data.Id;
    item.Name = _data.Name;
    item.Kind = MediaItemKind::Person;
    item.TypeName = "Person";
    // Without a tag no image entry is added, so a search for the primary image finds nothing
    // instead of an entry with an empty tag.
    if (!_data.PrimaryImageTag.empty()) item.Images[MediaImageKind::Primary] = {_data.Id, _data.PrimaryImageTag};
    item.UserData.IsFavorite = _isFavorited;
    _context->OpenOverlay(library_pages::kActor, QVariant::fromValue(item));
}

// Returns true only when the server answered and this entry still exists. No server, a destroyed
// entry and a failure all give false, but only the failure is logged and shown as a tip.
QCoro::Task<bool> PeopleItemViewModel::SetFavoriteAsync(bool favorite) {
    QPointer<PeopleItemViewModel> self(this);
    // Copied because the entry may be destroyed during a wait, while the error path still shows
    // its tip through the context.
    auto context = _context;
    auto id = _data.Id;
    const auto& dialect = context->Dialect();
    try {
        auto server = co_await context->GetServerAsync();
        if (!self || !server) co_return false;
        auto send = [server, id, favorite] { return server->SetFavorite(id, favorite); };
        auto userData = co_await kit::background(send);
        if (!self) co_return false;
        // The mark follows the server's answer, not the requested value, so the two can differ.
        SetProperty(_isFavorited, userData.IsFavorite, &PeopleItemViewModel::isFavoritedChanged);
        co_return true;
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, FavoriteFailureMessage(dialect, favorite));
        context->ShowTip(FailureText(error), kit::InfoType::Error);
    }
    co_return false;
}

QCoro::Task<> PeopleItemViewModel::MarkAsFavoriteAsync() { co_await SetFavoriteAsync(true); }

QCoro::Task<> PeopleItemViewModel::RemoveFavoriteAsync() {
    QPointer<PeopleItemViewModel> self(this);
    bool accepted = co_await SetFavoriteAsync(false);
    // The action may be unset, and it runs last, after the mark has changed; nothing here touches
    // the entry afterwards, so the action may remove it from its list.
    if (self && accepted && _onUnfavorite) _onUnfavorite(this);
}

}  // namespace rz::app
