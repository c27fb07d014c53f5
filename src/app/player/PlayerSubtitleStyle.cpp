#include "app/player/PlayerSubtitleStyle.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QLocale>
#include <QUrl>
#include <spdlog/spdlog.h>

#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/player/ChapterItemViewModel.h"
#include "app/player/PlayerPartSupport.h"
#include "app/player/PlayerViewModel.h"
#include "app/common/SourceItemViewModel.h"
#include "app/common/TrackItemViewModel.h"
#include "core/Text.h"

namespace rz::app {

using namespace playersupport;
using mpv::MpvPlayerState;
using Settings = SettingsToolkit;

#define RZ_MPV(call) RZ_PART_MPV(call)

QCoro::Task<> PlayerSubtitleStyle::ChangeSubtitlePositionAsync(double position) {
    if (!_vm._client || !_vm._player || std::abs(_vm.SubtitlePosition() - position) < 1) co_return;
    (_vm.IsVerticalScreen() ? _verticalSubtitlePosition : _horizontalSubtitlePosition) = position;
    _vm.SetSubtitlePosition(position);
    _primaryPosition.Applied.reset();
    // Not awaited: the calls to libmpv go one at a time, and the command is free for the next value.
    SendSubtitlePositionAsync(false);
}

QCoro::Task<> PlayerSubtitleStyle::ResetSubtitlePositionAsync() {
    if (!_vm._client || !_vm._player) co_return;
    double position = _vm.IsVerticalScreen() ? _verticalSubtitlePosition : _horizontalSubtitlePosition;
    _vm.SetSubtitlePosition(position);
    _primaryPosition.Applied.reset();
    // Not awaited: the calls to libmpv go one at a time, and the command is free for the next value.
    SendSubtitlePositionAsync(false);
}

int PlayerSubtitleStyle::EffectiveSubtitlePosition() const {
    int position = std::clamp(core::RoundHalfEvenToInt(_vm.SubtitlePosition()), 0, 150);
    if (!_vm.IsControlsVisible() || _vm._controlsBottomInset <= 0) return position;
    // 100 is the bottom line; each percent lifts it by a percent of the window's height.
    int aboveBar = std::max(0, static_cast<int>(std::floor(100 - _vm._controlsBottomInset * 100)));
    return std::min(position, aboveBar);
}

QCoro::Task<> PlayerSubtitleStyle::SendSubtitlePositionAsync(bool secondary) {
    // One call at a time, so that libmpv gets the values in order; the running one reads the state
    // again when its call ends.
    auto& sender = secondary ? _secondaryPosition : _primaryPosition;
    if (sender.Sending) co_return;
    sender.Sending = true;
    auto alive = std::weak_ptr<Alive>(_alive);
    try {
        while (_vm._client && _vm._player && !_vm._disposed) {
            int value = secondary ? std::clamp(core::RoundHalfEvenToInt(_vm.SecondarySubtitlePosition()), 0, 150)
                                  : EffectiveSubtitlePosition();
            if (sender.Applied == value) break;
            sender.Applied = value;
            if (secondary) RZ_MPV(SetSecondarySubtitlePositionAsync(value));
            else RZ_MPV(SetSubtitlePositionAsync(value));
            if (alive.expired()) co_return;
        }
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        _vm._log->error("Failed to set the subtitle position: {}", e.what());
    }
    sender.Sending = false;
}

QCoro::Task<> PlayerSubtitleStyle::ChangeSecondarySubtitlePositionAsync(double position) {
    if (!_vm._client || !_vm._player || std::abs(_vm.SecondarySubtitlePosition() - position) < 1) co_return;
    (_vm.IsVerticalScreen() ? _verticalSecondarySubtitlePosition : _horizontalSecondarySubtitlePosition) = position;
    _vm.SetSecondarySubtitlePosition(position);
    _secondaryPosition.Applied.reset();
    SendSubtitlePositionAsync(true);
}

QCoro::Task<> PlayerSubtitleStyle::ResetSecondarySubtitlePositionAsync() {
    if (!_vm._client || !_vm._player) co_return;
    double position = _vm.IsVerticalScreen() ? _verticalSecondarySubtitlePosition : _horizontalSecondarySubtitlePosition;
    _vm.SetSecondarySubtitlePosition(position);
    _secondaryPosition.Applied.reset();
    SendSubtitlePositionAsync(true);
}

QCoro::Task<> PlayerSubtitleStyle::ChangeSubtitleFontSizeAsync(double size) {
    if (!_vm._client || !_vm._player || std::abs(_vm.SubtitleFontSize() - size) < 1) co_return;
    _vm.SetSubtitleFontSize(size);
    Settings::WriteLocalSetting<double>(SettingNames::SubtitleFontSize, size);
    int value = core::RoundHalfEvenToInt(size);
    RZ_MPV(SetSubtitleFontSizeAsync(value));
}

QCoro::Task<> PlayerSubtitleStyle::ChangeSubtitleFontFamilyAsync(const QString& family) {
    if (!_vm._client || !_vm._player || family.isEmpty() || family == _vm.SubtitleFontFamily()) co_return;
    _vm.SetSubtitleFontFamily(family);
    auto name = family.toStdString();
    Settings::WriteLocalSetting<std::string>(SettingNames::SubtitleFontFamily, name);
    RZ_MPV(SetSubtitleFontFamilyAsync(name));
}

QString PlayerSubtitleStyle::DefaultSubtitleFontFamily() { return Q(kit::DefaultFontFamily()); }

QCoro::Task<> PlayerSubtitleStyle::ReloadFontsAsync() {
    if (!_fonts.isEmpty()) co_return;
    auto toolkit = _vm._services.FontToolkit;
    if (!toolkit) {
        static auto shared = std::make_shared<kit::SharedFontToolkit>();
        toolkit = shared;
    }
    // Read on the UI thread: the font database is not safe to fill from the pool while the
    // window draws text.
    for (const auto& font : toolkit->GetFonts()) _fonts.append(Q(font));
    emit _vm.fontsChanged();
    // A saved family that is still installed stays; else the system's sans-serif family.
    auto stored = Q(Settings::ReadLocalSetting<std::string>(SettingNames::SubtitleFontFamily, ""));
    _vm.ChangeSubtitleFontFamilyCommand()->execute(_fonts.contains(stored) ? stored : DefaultSubtitleFontFamily());
}

QCoro::Task<> PlayerSubtitleStyle::SetSubtitleDelaySecondsAsync(double seconds) {
    // Before there is a client the delay waits in the view model: every new client is handed it.
    if (!_vm._client) {
        _vm.SetSubtitleDelaySeconds(seconds);
        co_return;
    }
    auto client = _vm._client;
    auto work = [client, seconds] { return client->SetSubtitleDelaySecondsAsync(seconds); };
    auto alive = std::weak_ptr<Alive>(_alive);
    try {
        co_await kit::background(work);
        if (alive.expired()) co_return;
        _vm.SetSubtitleDelaySeconds(seconds);
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        _vm._log->error("Set subtitle delay failed: {}", e.what());
    }
}

std::optional<std::string> PlayerSubtitleStyle::GetLocalSubtitleSettingName() const {
    // A subtitle file belongs to the one video it was picked for: the next item starts without it.
    std::string item;
    try {
        item = _vm.GetSnapshotItemKey();
    } catch (const std::logic_error&) {
        return std::nullopt;  // a request whose data names no item keeps no file
    }
    if (item.empty()) return std::nullopt;
    return _vm._chapterSkip.PerContainerKey(item, "_SubtitlePath");
}

void PlayerSubtitleStyle::RetrieveLocalSubtitle() {
    auto key = GetLocalSubtitleSettingName();
    _vm.SetProperty(_vm._canPickLocalSubtitle, key.has_value(), &PlayerViewModel::canPickLocalSubtitleChanged);
    if (key)
        _vm.SetLocalSubtitlePath(Q(Settings::Shared()->ReadLocalSetting<std::string>(*key, "")));
}

QCoro::Task<> PlayerSubtitleStyle::PickAndSetLocalSubtitleAsync(const QString& path) {
    auto key = GetLocalSubtitleSettingName();
    if (!key || path.isEmpty()) co_return;
    Settings::Shared()->WriteLocalSetting<std::string>(*key, path.toStdString());
    _vm.SetLocalSubtitlePath(path);
    co_await LoadLocalSubtitlePathAsync();
}

QCoro::Task<> PlayerSubtitleStyle::LoadLocalSubtitlePathAsync() {
    auto path = _vm.LocalSubtitlePath().toStdString();
    if (path.empty() || !_vm._player || !_vm._player->IsPlaybackInitialized() || _vm.IsWindowClosed()) co_return;
    ++_loads;
    RZ_PART_MPV_OR_WARN(SetExternalSubtitleTrackAsync(path, "cached"), SubtitleFileFailed);
}

QCoro::Task<> PlayerSubtitleStyle::RemoveLocalSubtitlePathAsync() {
    if (_vm.LocalSubtitlePath().isEmpty() || !_vm._player || !_vm._player->IsPlaybackInitialized() || _vm.IsWindowClosed()) co_return;
    try {
        if (auto key = GetLocalSubtitleSettingName()) Settings::Shared()->DeleteLocalSetting(*key);
        _vm.SetLocalSubtitlePath({});
        RZ_MPV(RemoveSubtitleAsync(std::nullopt));
    } catch (const std::exception& e) {
        _vm._log->error("Failed to remove subtitle: {}", e.what());
    }
}

}  // namespace rz::app
