/*
 * Keeps the player's chapter list and gets playback past openings and endings. A position check
 * asks the skip rules for a target, takes it for an opening or an ending by the half of the file
 * it lies in, then either seeks at once or shows a button and leaves the target stored for a later
 * skip. The stored targets, the marks in _skip and the button properties of the view model are the
 * state these steps share. Coroutines that use members after a wait first check a weak reference
 * to _alive. Saved times belong to a container and feed the same check.
 */
#include "app/player/PlayerChapters.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontInfo>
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

// Without a connector there is no container: saved times then read as zeros, none are written, and
// CheckSkipAsync ends at once even when chapters are listed.
std::optional<std::string> PlayerChapters::GetOpEdContainerId() const {
    if (!_vm._connector) return std::nullopt;
    return _vm._connector->ContainerId();
}

// For config "c1", container "s9" and suffix "_Ending" the key is "c1_s9_Ending". Reading and
// saving both build it here, so a change of its form loses the times already stored.
std::string PlayerChapters::PerContainerKey(const std::string& container, const char* suffix) const {
    std::string config = _vm._snapshot ? _vm._snapshot->Config.Id.value_or("") : std::string();
    return config + "_" + container + suffix;
}

void PlayerChapters::ClearChapters() {
    // deleteLater keeps the old objects alive until the event loop runs, so a view that still
    // holds them while chaptersChanged is handled does not reach freed memory.
    for (auto* c : _chapters) c->deleteLater();
    _chapters.clear();
    emit _vm.chaptersChanged();
}

// A list of one chapter or none leaves the chapter list empty. chapterInitialized is emitted in
// either case, so a listener learns that the chapters are settled even if there are none.
void PlayerChapters::SetChapters(const std::vector<mpv::MpvChapterInfo>& chapters) {
    ClearChapters();
    if (chapters.size() > 1) {
        int index = 0;
        for (const auto& c : chapters) _chapters.push_back(new ChapterItemViewModel(index++, c.Title, c.Time, &_vm));
        emit _vm.chaptersChanged();
    }
    emit _vm.chapterInitialized();
}

// Asks the client for the chapters again and fills the list only if nothing else has. A failed
// read leaves everything as it was.
QCoro::Task<> PlayerChapters::VerifyChaptersAsync() {
    if (!_vm._client || !_vm._player) co_return;
    auto client = _vm._client;
    auto read = [client] { return client->GetChaptersAsync(); };
    auto alive = std::weak_ptr<Alive>(_alive);
    auto result = co_await kit::background(read);
    if (alive.expired()) co_return;
    // Emptiness is tested after the wait, because SetChapters may have run in the meantime and its
    // list must not be replaced.
    if (result.IsSuccess() && _chapters.empty() && result.Value().size() > 1) SetChapters(result.Value());
}

QCoro::Task<> PlayerChapters::SwitchToNextChapterAsync() {
    if (!_vm._player || _vm._player->PlaybackState() == MpvPlayerState::Idle) co_return;
    // The first chapter neither played nor playing is the next one: with 0 and 1 played and 2
    // playing, this finds 3. In the last chapter nothing is found and the position stays.
    auto it = std::find_if(_chapters.begin(), _chapters.end(), [](auto* c) { return !c->IsPlayed() && !c->IsPlaying(); });
    if (it == _chapters.end()) co_return;
    double position = (*it)->Position();
    RZ_MPV(SetCurrentPositionAsync(position));
}

QCoro::Task<> PlayerChapters::SwitchToPreviousChapterAsync() {
    if (!_vm._player || _vm._player->PlaybackState() == MpvPlayerState::Idle) co_return;
    // Searched from the back, so the latest played chapter wins: with 0 and 1 played and 2
    // playing, this finds 1. The current chapter is passed over, so this does not return to its
    // own start.
    auto it = std::find_if(_chapters.rbegin(), _chapters.rend(), [](auto* c) { return c->IsPlayed() && !c->IsPlaying(); });
    if (it == _chapters.rend()) co_return;
    double position = (*it)->Position();
    RZ_MPV(SetCurrentPositionAsync(position));
}

// A time that was never stored reads as 0, which the skip rules count as unset. Reading can throw,
// so CheckSkipAsync calls this inside a try block.
OpeningEndingSkip::SavedTimes PlayerChapters::ReadSavedTimes() const {
    OpeningEndingSkip::SavedTimes saved;
    auto container = GetOpEdContainerId();
    if (!container) return saved;
    auto settings = Settings::Shared();
    saved.OpeningStart = settings->ReadLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningStart"), 0);
    saved.OpeningEnd = settings->ReadLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningEnd"), 0);
    saved.Ending = settings->ReadLocalSetting<std::int32_t>(PerContainerKey(*container, "_Ending"), 0);
    return saved;
}

// Not a plain query: the call also updates the marks in _skip and may hide buttons. The chapters
// are copied into simple values, so the rules do not depend on the view models.
std::optional<double> PlayerChapters::TryGetSkipTarget() {
    if (!_vm._player) return std::nullopt;
    std::vector<OpeningEndingSkip::Chapter> chapters;
    for (auto* c : _chapters) chapters.push_back({c->Index(), c->Title(), c->Position()});
    auto target = _skip.TryGetSkipTarget(_vm._player->Position(), _vm._player->Duration(), _skipEnabled,
                                         Settings::ReadLocalSetting<bool>(SettingNames::PreferOpEdSkip, true), chapters,
                                         ReadSavedTimes(), OpeningEndingSkip::Clock::now());
    // The rules may have hidden a button.
    _vm.SetProperty(_vm._isOpeningSkipButtonVisible, _skip.IsOpeningButtonVisible,
                    &PlayerViewModel::isOpeningSkipButtonVisibleChanged);
    _vm.SetProperty(_vm._isEndingSkipButtonVisible, _skip.IsEndingButtonVisible,
                    &PlayerViewModel::isEndingSkipButtonVisibleChanged);
    return target;
}

// A check that failed (a setting stored with another type, say) ends; the user hears of it once per
// item, as checks run at every position change.
void PlayerChapters::ReportSkipFailure(const std::exception& e) {
    _vm._log->error("Failed to skip the opening or ending: {}", e.what());
    if (!_skipFailureShown) emit _vm.warningOccurred(ResourceToolkit::Text(StringNames::SkipFailed));
    _skipFailureShown = true;
}

QCoro::Task<> PlayerChapters::CheckSkipAsync() {
    if (!GetOpEdContainerId()) co_return;
    std::optional<double> target;
    try {
        // Runs before the test for a running check, so marks and stale buttons are kept up to date
        // even while an automatic skip is waiting for its seek.
        target = TryGetSkipTarget();
    } catch (const std::exception& e) {
        ReportSkipFailure(e);
        co_return;
    }
    if (!target || !_vm._player) co_return;
    // One check at a time: a check that starts while another runs (an automatic skip) does nothing.
    if (_checkSkipRunning) co_return;
    // No return lies between setting this flag and clearing it, and exceptions are caught below,
    // so the flag cannot stay set while the object lives.
    _checkSkipRunning = true;
    auto alive = std::weak_ptr<Alive>(_alive);
    try {
        auto behavior = Settings::ReadLocalSetting<SkipBehavior>(SettingNames::OpeningEndingSkipBehavior,
                                                                 SkipBehavior::ShowButton);
        // In a file of 1440 seconds a target of 90 is an opening and one of 1350 an ending.
        // Exactly 720 still counts as an opening.
        if (*target > _vm._player->Duration() * 0.5) {
            _endingSkipSeconds = target;
            if (behavior == SkipBehavior::AutoSkip) {
                co_await SkipEndingAsync();
            } else {
                _vm.SetIsOpeningSkipButtonVisible(false);
                // Only the first showing is timed, so repeated checks do not extend the ten
                // seconds. The opening branch sets its time anew on each pass.
                if (!_skip.LastEndingVisibleTime) _skip.LastEndingVisibleTime = OpeningEndingSkip::Clock::now();
                _vm.SetIsEndingSkipButtonVisible(true);
                // The mark is set when the button is offered, not when it is pressed.
                _skip.IsEndingSkipped = true;
            }
        } else {
            _openingSkipSeconds = target;
            if (behavior == SkipBehavior::AutoSkip) {
                co_await SkipOpeningAsync();
            } else {
                _vm.SetIsOpeningSkipButtonVisible(true);
                _skip.LastOpeningVisibleTime = OpeningEndingSkip::Clock::now();
                _vm.SetIsEndingSkipButtonVisible(false);
                _skip.IsOpeningSkipped = true;
            }
        }
    } catch (const std::exception& e) {
        // A failed skip still ends the check, so later checks do not wait for it.
        if (!alive.expired()) ReportSkipFailure(e);
    }
    if (!alive.expired()) _checkSkipRunning = false;
}

QCoro::Task<> PlayerChapters::SkipOpeningAsync() {
    if (!_openingSkipSeconds || *_openingSkipSeconds <= 0 || !_vm._client) co_return;
    double target = *_openingSkipSeconds;
    auto client = _vm._client;
    auto seek = [client, target] { return client->SetCurrentPositionAsync(target); };
    auto alive = std::weak_ptr<Alive>(_alive);
    auto result = co_await kit::background(_vm._mpvCalls, seek);
    if (alive.expired()) co_return;
    // The outcome is not checked: a stream that cannot seek must not retry on every position change.
    if (result.IsFailed()) _vm._log->warn("Seeking past the opening failed.");
    // With the target cleared, a second call returns at the guard above instead of seeking again.
    _openingSkipSeconds.reset();
    _skip.IsOpeningSkipped = true;
    _vm.SetIsOpeningSkipButtonVisible(false);
}

QCoro::Task<> PlayerChapters::SkipEndingAsync() {
    if (!_endingSkipSeconds || *_endingSkipSeconds <= 0 || !_vm._player || !_vm._client) co_return;
    // An ending said to start at the file's end or past it ends the file.
    double target = SeekTarget(*_endingSkipSeconds, _vm._player->Duration());
    // If the target comes to 1439.5 in a file of 1440 seconds, less than a second is left and the
    // next item is played instead. Without a next item the seek goes ahead as usual.
    if (std::abs(target - _vm._player->Duration()) < 1 && _vm.IsNextButtonEnabled()) {
        _vm.PlayNextCommand()->execute();
        co_return;
    }
    auto client = _vm._client;
    auto seek = [client, target] { return client->SetCurrentPositionAsync(target); };
    auto alive = std::weak_ptr<Alive>(_alive);
    auto result = co_await kit::background(_vm._mpvCalls, seek);
    if (alive.expired()) co_return;
    if (result.IsFailed()) _vm._log->warn("Seeking past the ending failed.");
    _endingSkipSeconds.reset();
    _skip.IsEndingSkipped = true;
    _vm.SetIsEndingSkipButtonVisible(false);
}

void PlayerChapters::OnOpEdTimerTick() {
    auto now = OpeningEndingSkip::Clock::now();
    // A button shown at second 0 stays at second 9 and goes at second 10. A missing time never
    // counts as old.
    auto old = [&](const std::optional<OpeningEndingSkip::Clock::time_point>& t) {
        return t && now - *t >= std::chrono::seconds(10);
    };
    if (_vm.IsOpeningSkipButtonVisible() && old(_skip.LastOpeningVisibleTime)) _vm.SetIsOpeningSkipButtonVisible(false);
    if (_vm.IsEndingSkipButtonVisible() && old(_skip.LastEndingVisibleTime)) _vm.SetIsEndingSkipButtonVisible(false);
}

QCoro::Task<> PlayerChapters::ShowOpeningEndingDialogAsync() {
    if (_vm.IsOpeningEndingDialogVisible()) co_return;
    // Read before the pause, since afterwards WantsToPlay no longer tells whether playback was
    // going. PlayPauseAsync toggles, so it must run only when this is true.
    _resumeAfterOpeningEndingDialog = _vm._player && _vm._player->WantsToPlay();
    if (_resumeAfterOpeningEndingDialog) {
        auto alive = std::weak_ptr<Alive>(_alive);
        co_await _vm._transport.PlayPauseAsync();
        if (alive.expired()) co_return;
    }
    _vm.SetProperty(_vm._isOpeningEndingDialogVisible, true, &PlayerViewModel::isOpeningEndingDialogVisibleChanged);
}

QVariantMap PlayerChapters::OpeningEndingSettings() const {
    auto saved = ReadSavedTimes();
    return {
        {"enabled", Settings::ReadLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, true)},
        {"preferOpEd", Settings::ReadLocalSetting<bool>(SettingNames::PreferOpEdSkip, true)},
        {"openingStart", saved.OpeningStart},
        {"openingEnd", saved.OpeningEnd},
        {"ending", saved.Ending},
        {"behavior", static_cast<int>(Settings::ReadLocalSetting<SkipBehavior>(SettingNames::OpeningEndingSkipBehavior,
                                                                              SkipBehavior::ShowButton))},
    };
}

// Times are rounded to whole seconds with halves going to the even number: 90.5 is stored as 90
// and 91.5 as 92. Without a container only the settings shared by all items are written.
void PlayerChapters::SaveOpeningEndingSettings(bool enabled, bool preferOpEd, double openingStart, double openingEnd,
                                               double ending, int behavior) {
    Settings::WriteLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, enabled);
    Settings::WriteLocalSetting<bool>(SettingNames::PreferOpEdSkip, preferOpEd);
    if (auto container = GetOpEdContainerId()) {
        auto settings = Settings::Shared();
        settings->WriteLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningStart"),
                                                  core::RoundHalfEvenToInt(openingStart));
        settings->WriteLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningEnd"),
                                                  core::RoundHalfEvenToInt(openingEnd));
        settings->WriteLocalSetting<std::int32_t>(PerContainerKey(*container, "_Ending"), core::RoundHalfEvenToInt(ending));
    }
    // Any number other than AutoSkip's is stored as ShowButton, so an unknown value from the
    // dialog never reaches the settings.
    Settings::WriteLocalSetting<SkipBehavior>(SettingNames::OpeningEndingSkipBehavior,
                                              behavior == static_cast<int>(SkipBehavior::AutoSkip) ? SkipBehavior::AutoSkip
                                                                                                  : SkipBehavior::ShowButton);
}

}  // namespace rz::app
