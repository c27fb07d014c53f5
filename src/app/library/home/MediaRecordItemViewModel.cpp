/*
 * Turns one media item from a server into a card: a title, a subtitle, a cover address and a
 * played percentage, plus commands to open it or hide it from the resume list. The constructor and
 * later refreshes both go through UpdateProperties, which picks the cover from the parent's
 * pictures first and the item's own second. Activation either opens the product page or starts
 * playback, depending on a local setting. Hiding calls the server on a background thread, then
 * hands the card to the callback given at construction, so the owner of the list does the removal.
 */
#include "app/library/home/MediaRecordItemViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingNames.h"
#include "app/library/items/CoverUrls.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/servers/MediaItemMapping.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

namespace {

// "{server}/Items/{id}/Images/{type}?{width key}=900&quality={quality}&tag={tag}"; the type and tag may
// be empty (an item whose own pictures are neither thumb nor primary).
std::string RecordAddress(const IMediaServer& server, const std::string& id, std::string_view type,
                          const std::string& tag, int quality) {
    return mapping::ImageAddress(server.ServerAddress(), id, type, tag, MediaRecordItemViewModel::kCoverWidth,
                                 server.Dialect().ArtWidthKey, quality);
}

// The series' or season's thumb, then (where the server names it) its backdrop.
std::string ParentCover(const IMediaServer& server, const MediaItem& item) {
    const auto& dialect = server.Dialect();
    if (!item.ParentThumb.Tag.empty())
        return RecordAddress(server, item.ParentThumb.ItemId, "Thumb", item.ParentThumb.Tag,
                             dialect.RecordParentThumbQuality);
    // The address uses the id of the item that owns the picture, not the id of the record itself,
    // since the tag belongs to that owner.
    if (dialect.RecordTakesParentBackdrop && !item.ParentBackdrop.Tag.empty())
        return RecordAddress(server, item.ParentBackdrop.ItemId, "Backdrop", item.ParentBackdrop.Tag, 100);
    return {};
}

// The item's own thumb, else its primary, else an address without a type when its own pictures are
// of other kinds; the default order where the server's cards fall back to it; empty without any.
std::string OwnCover(const IMediaServer& server, const MediaItem& item) {
    // The picture map can hold entries owned by another item, hence the id check: a tag paired
    // with the wrong id would not name this item's picture. Thumb is tried before Primary.
    if (item.HasImageTags) {
        for (auto [kind, name] : {std::pair{MediaImageKind::Thumb, "Thumb"}, std::pair{MediaImageKind::Primary, "Primary"}})
            if (auto it = item.Images.find(kind); it != item.Images.end() && it->second.ItemId == item.Id)
                return RecordAddress(server, item.Id, name, it->second.Tag, 100);
        return RecordAddress(server, item.Id, "", "", 100);
    }
    if (server.Dialect().RecordFallsBackToDefaultCover) return CoverUrl(server, item, MediaRecordItemViewModel::kCoverWidth);
    return {};
}

// A missing number gives empty text, not 0, so an episode without numbers reads "S:E - Name".
QString Number(const std::optional<std::int32_t>& value) { return value ? QString::number(*value) : QString(); }

}  // namespace

MediaRecordItemViewModel::MediaRecordItemViewModel(LibraryContextPtr context, const IMediaServer& server,
                                                   MediaItem data, RemoveAction onRemove, QObject* parent)
    : MediaItemViewModelBase(std::move(context), {}, parent), _onRemove(std::move(onRemove)) {
    UpdateProperties(server, std::move(data));
}

// Season 2, episode 5 named "Pilot" gives "S2:E5 - Pilot"; anything that isn't an episode shows
// its year text.
QString MediaRecordItemViewModel::SubtitleOf(const MediaItem& item) {
    if (item.Kind == MediaItemKind::Episode)
        return QStringLiteral("S") + Number(item.ParentIndexNumber) + QStringLiteral(":E") + Number(item.IndexNumber) +
               QStringLiteral(" - ") + QString::fromStdString(item.Name);
    return ProductItemViewModel::YearText(item);
}

void MediaRecordItemViewModel::UpdateProperties(const IMediaServer& server, MediaItem data) {
    _canHide = server.CanHideFromResume();
    bool episode = data.Kind == MediaItemKind::Episode;
    _name = QString::fromStdString(episode ? data.SeriesName : data.Name);
    _subtitle = SubtitleOf(data);
    // A parent cover replaces the current one on each update, while the item's own cover is taken
    // only when none is set yet. A card that already has a picture therefore keeps it when an
    // update brings no parent cover.
    if (auto parent = ParentCover(server, data); !parent.empty())
        _cover = QUrl(QString::fromStdString(parent));
    else if (_cover.isEmpty())
        if (auto own = OwnCover(server, data); !own.empty()) _cover = QUrl(QString::fromStdString(own));
    _progress = data.UserData.PlayedPercentage.value_or(0);
    // Moves the item away, so every read of data has to come before this. The signal follows it,
    // so that listeners find the new item in place.
    SetData(std::move(data));
    emit propertiesChanged();
    UpdateState();
}

QUrl MediaRecordItemViewModel::coverAt(int pixelWidth) const { return CoverUrlAtWidth(_cover, pixelWidth); }

Command* MediaRecordItemViewModel::ActiveCommand() {
    return Command::Lazy(_activeCommand, this, "ActiveCommand", [this](QVariant) { return ActiveAsync(); });
}

Command* MediaRecordItemViewModel::HideCommand() {
    return Command::Lazy(_hideCommand, this, "HideCommand", [this](QVariant) { return HideAsync(); });
}

// Read anew at each activation, so a changed setting applies from the next click; true is passed
// as the default.
bool MediaRecordItemViewModel::ClickOpensDetail() const {
    return Context()->Settings().ReadLocalSetting<bool>(std::string(core::EnumName(SettingNames::ClickHistoryGoToDetail)),
                                                        true);
}

QCoro::Task<> MediaRecordItemViewModel::ActiveAsync() {
    if (ClickOpensDetail()) {
        GoToProductPage();
        co_return;
    }
    co_await PlayAsync();
}

QCoro::Task<> MediaRecordItemViewModel::HideAsync() {
    if (!_canHide) co_return;
    // The card may be destroyed while the coroutine is suspended. Everything needed after the
    // first await is copied into locals here, and the guarded pointer tells whether the card still
    // exists.
    QPointer<MediaRecordItemViewModel> self(this);
    auto context = Context();
    auto id = Data().Id;
    auto onRemove = _onRemove;
    try {
        context->ShowTip(ResourceToolkit::Text(StringNames::OperatingNeedTime), kit::InfoType::Loading);
        auto server = co_await context->GetServerAsync();
        if (!server) co_return;
        auto hide = [server, id] { server->HideFromResume(id); };
        co_await kit::background(hide);
        // Runs only after the server call returned without throwing, so a failed hide leaves the
        // card in the list. If the card is already gone the callback is skipped, but the success
        // tip still appears because the server did hide the item.
        if (self && onRemove) co_await onRemove(this);
        context->ShowTip(ResourceToolkit::Text(StringNames::Done), kit::InfoType::Success);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to hide Emby item from resume.");
        context->ShowTip(FailureText(error), kit::InfoType::Error);
    }
}

}  // namespace rz::app
