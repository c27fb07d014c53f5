/*
 * Fills the card's picture, name, running time and played share once, in the constructor, and
 * leaves them unchanged afterwards. The server is needed only there; its type is kept so that
 * PlayAsync can build a MediaSnapshot from it, the part's record and the current configuration,
 * and hand that to the context's player.
 */
#include "app/library/items/AdditionalPartViewModel.h"

#include <spdlog/spdlog.h>

#include "app/common/ResourceToolkit.h"
#include "app/library/items/CoverUrls.h"

namespace rz::app {

AdditionalPartViewModel::AdditionalPartViewModel(LibraryContextPtr context, const IMediaServer& server,
                                                 PlayableItem part, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _part(std::move(part)), _serverType(server.Type()) {
    // Read from the member, because the parameter has been moved from by now.
    const auto& item = _part.Item;
    _name = QString::fromStdString(item.Name);
    if (auto cover = CoverUrl(server, item, kCoverWidth); !cover.empty()) _cover = QUrl(QString::fromStdString(cover));
    _duration = DurationText(item.RunTimeTicks);
    _progress = item.UserData.PlayedPercentage.value_or(0);
}

QString AdditionalPartViewModel::DurationText(std::optional<std::int64_t> ticks) {
    if (!ticks || *ticks <= 0) return {};
    // A tick is 100 ns: 37'230'000'000 of them make 3723 seconds and give "01:02:03", while 245
    // seconds stay below an hour and give "04:05".
    std::int64_t seconds = *ticks / 10'000'000;
    auto two = [](std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    std::int64_t hours = seconds / 3600 % 24;  // the hours part, whole days left out
    QString tail = two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
    return hours >= 1 ? two(hours) + QLatin1Char(':') + tail : tail;
}

kit::Command* AdditionalPartViewModel::PlayCommand() {
    return kit::Command::Lazy(_playCommand, this, "PlayCommand", [this](QVariant) { return PlayAsync(); });
}

QCoro::Task<> AdditionalPartViewModel::PlayAsync() {
    const auto& mediaType = _part.Item.MediaType;
    if (mediaType != "Video") {
        _context->ShowTip(ResourceToolkit::Format(StringNames::CurrentAdditionalPartNotSupported,
                                                  {QString::fromStdString(mediaType)}),
                          kit::InfoType::Warning);
        spdlog::warn("Current additional part is not supported for playback: {}", mediaType);
        co_return;
    }
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Config = _context->Config().value_or(ConnectorConfig{});
    snapshot->Type = _serverType;
    snapshot->Data = _part.Record;
    snapshot->Name = _name.toStdString();
    // Held in a local, so that after the wait the catch block reads no member of a card that may
    // be gone by then.
    auto context = _context;
    try {
        auto open = context->OpenPlayerAsync(std::move(snapshot));
        co_await open;
    } catch (const std::exception& error) {
        ShowPlayFailure(*context, error, "Failed to play the additional part.");
    }
}

}  // namespace rz::app
