#include "app/library/items/EpisodeItemViewModel.h"

#include "app/library/items/CoverUrls.h"

namespace rz::app {

using kit::Command;

namespace {

// The episode's own picture, else the backdrop it borrows from its series, else the default order.
std::string EpisodeCover(const IMediaServer& server, const MediaItem& item) {
    if (auto it = item.Images.find(MediaImageKind::Primary); it != item.Images.end())
        return server.ImageUrl(it->second, MediaImageKind::Primary, EpisodeItemViewModel::kCoverWidth);
    if (auto it = item.Images.find(MediaImageKind::Backdrop); it != item.Images.end() && it->second.ItemId != item.Id)
        return server.ImageUrl(it->second, MediaImageKind::Backdrop, EpisodeItemViewModel::kCoverWidth);
    return CoverUrl(server, item, EpisodeItemViewModel::kCoverWidth);
}

QString Number(const std::optional<std::int32_t>& value) { return value ? QString::number(*value) : QString(); }

}  // namespace

EpisodeItemViewModel::EpisodeItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data,
                                           Actions actions, QObject* parent)
    : MediaBaseViewModel(std::move(context), {}, parent), _actions(std::move(actions)) {
    UpdateProperties(server, std::move(data));
}

QString EpisodeItemViewModel::PrefixOf(const MediaItem& item) {
    return QStringLiteral("S") + Number(item.ParentIndexNumber) + QStringLiteral("E") + Number(item.IndexNumber);
}

QString EpisodeItemViewModel::DurationOf(const MediaItem& item) {
    if (!item.RunTimeTicks || *item.RunTimeTicks <= 0) return {};
    auto seconds = *item.RunTimeTicks / 10'000'000;
    auto hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    auto two = [](long long v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    QString tail = two(minutes) + QLatin1Char(':') + two(rest);
    return hours >= 1 ? two(hours) + QLatin1Char(':') + tail : tail;
}

void EpisodeItemViewModel::UpdateProperties(const IMediaServer& server, MediaItem data) {
    if (auto cover = EpisodeCover(server, data); !cover.empty()) _cover = QUrl(QString::fromStdString(cover));
    _name = data.Name.empty() ? QStringLiteral("--") : QString::fromStdString(data.Name);
    _progress = data.UserData.PlayedPercentage.value_or(0);
    _duration = DurationOf(data);
    _description = QString::fromStdString(data.Overview);
    _seriesName = QString::fromStdString(data.SeriesName);
    _episodePrefix = PrefixOf(data);
    SetData(std::move(data));
    emit propertiesChanged();
    UpdateState();
}

void EpisodeItemViewModel::UpdatePlayProperties(const MediaItem& item) {
    auto data = Data();
    data.UserData = item.UserData;
    _progress = data.UserData.PlayedPercentage.value_or(0);
    SetData(std::move(data));
    emit propertiesChanged();
    UpdateState();
}

Command* EpisodeItemViewModel::ActiveCommand() {
    return Command::Lazy(_activeCommand, this, "ActiveCommand", [this](QVariant) -> QCoro::Task<> {
        Active();
        co_return;
    });
}

Command* EpisodeItemViewModel::MatchDanmakuCommand() {
    return Command::Lazy(_matchDanmakuCommand, this, "MatchDanmakuCommand", [this](QVariant) -> QCoro::Task<> {
        MatchDanmaku();
        co_return;
    });
}

void EpisodeItemViewModel::Active() {
    if (_actions.Activate) _actions.Activate(this);
}

void EpisodeItemViewModel::MatchDanmaku() {
    if (_actions.MatchDanmaku) _actions.MatchDanmaku(this);
}

void EpisodeItemViewModel::OnUnFavorited() {
    if (_actions.Unfavorite) _actions.Unfavorite(this);
}

void EpisodeItemViewModel::OnMarkPlayed() {
    if (_actions.TraktSync) _actions.TraktSync();
}

}  // namespace rz::app
