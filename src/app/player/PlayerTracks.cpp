/*
 * Keeps the lists of sources, audio tracks and subtitles the user picks from, and carries a pick
 * to libmpv and the settings. The lists have two origins: LoadOnlineServicesAsync fills them from
 * the server, and OnPlayerTrackUpdated queues UpdateTracksAsync, which builds or merges them from
 * libmpv's tracks through PlayerTrackRules. SetTracks makes the items, whose callbacks lead back
 * to the Select methods. A list can be rebuilt and the part can be gone when an await returns,
 * hence the copies and the checks of the alive token.
 */
#include "app/player/PlayerTracks.h"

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

// Without a server only the two flags are refreshed, from what the lists hold. With one, the order
// is sources, audio, subtitles, chapters; an audio or subtitle list the server does not give
// (nullopt) is cleared and ends the method there, with the later steps left undone.
QCoro::Task<> PlayerTracks::LoadOnlineServicesAsync() {
    auto alive = std::weak_ptr<Alive>(_alive);
    auto preferSource = _vm._snapshot ? _vm._snapshot->PreferSourceId.value_or("") : std::string();
    // Held while the lists load: the request may be replaced meanwhile.
    auto resolver = _vm._sourceResolver;
    auto* server = resolver ? resolver->ServerMedia() : nullptr;
    if (!server) {
        _vm.SetIsAudioSelectable(!_audios.empty());
        _vm.SetIsSubtitleEmpty(_subtitles.empty());
        co_return;
    }
    if (server->ListsSources()) {
        for (auto* s : _sources) s->deleteLater();
        _sources.clear();
        _selectedSource = nullptr;
        // The empty list is announced before the await, so that views let go of the old items,
        // which deleteLater keeps alive until the event loop runs again.
        emit _vm.sourcesChanged();
        emit _vm.selectedSourceChanged();
        auto sources = co_await server->GetSourceEntriesAsync();
        if (alive.expired()) co_return;
        for (const auto& source : sources) {
            auto* item = new SourceItemViewModel(
                source.Id, source.Name, source.Subtitle, source.Bitrate,
                [this](SourceItemViewModel* s) { return SelectSourceAsync(s); }, &_vm);
            // An empty preference must match nothing, not even a source whose id is empty.
            item->SetIsSelected(source.Id == preferSource && !preferSource.empty());
            _sources.push_back(item);
        }
        // The order is the preferred source, then the one the server chose, then the first. If the
        // server names an id that is not listed, nothing is selected and _selectedSource becomes
        // null.
        if (!_sources.empty() && std::none_of(_sources.begin(), _sources.end(), [](auto* s) { return s->IsSelected(); })) {
            if (auto chosen = server->GetChosenSourceId())
                for (auto* s : _sources) s->SetIsSelected(s->Id() == *chosen);
            else
                _sources.front()->SetIsSelected(true);
        }
        auto selected = std::find_if(_sources.begin(), _sources.end(), [](auto* s) { return s->IsSelected(); });
        _selectedSource = selected == _sources.end() ? nullptr : *selected;
        emit _vm.sourcesChanged();
        emit _vm.selectedSourceChanged();
        _vm.SetIsSourceSelectable(_sources.size() > 1);
    }
    auto audios = co_await server->GetAudioEntriesAsync();
    if (alive.expired()) co_return;
    SetTracks(_audios, audios.value_or(std::vector<TrackEntry>{}), true);
    if (!audios) co_return;
    auto subtitles = co_await server->GetSubtitleEntriesAsync();
    if (alive.expired()) co_return;
    SetTracks(_subtitles, subtitles.value_or(std::vector<TrackEntry>{}), false);
    if (!subtitles) co_return;
    _vm._chapterSkip.SetChapters(server->GetChapterEntries());
    _vm.SetIsAudioSelectable(!_audios.empty());
    _vm.SetIsSubtitleEmpty(_subtitles.empty());
}

std::string PlayerTracks::TrackContainer() const { return _vm.ItemContainer(false); }

// Replacing the items sends nothing to libmpv: a caller that changes the choice has to do that
// itself. The items are children of the view model. A subtitle picked from the list toggles, so
// picking the selected one switches it off.
void PlayerTracks::SetTracks(std::vector<TrackItemViewModel*>& list, const std::vector<TrackEntry>& entries,
                             bool audio) {
    for (auto* item : list) item->deleteLater();
    list.clear();
    for (const auto& entry : entries) {
        TrackItemViewModel* item;
        if (audio)
            item = new AudioItemViewModel(entry, [this](TrackItemViewModel* t) { return SelectAudioAsync(t); }, &_vm);
        else
            item = new SubtitleItemViewModel(
                entry, [this](TrackItemViewModel* t) { return SelectSubtitleAsync(t, true); }, &_vm);
        list.push_back(item);
    }
    if (audio) emit _vm.audiosChanged();
    else emit _vm.subtitlesChanged();
}

// The lambda runs later from the view model's event loop, so it holds its own copy of the tracks.
// With the view model as context, Qt drops the call if that is destroyed first.
void PlayerTracks::OnPlayerTrackUpdated(const mpv::MpvTrackUpdatedEventArgs& args) {
    _localSubtitleTracks.clear();
    for (const auto& t : args.Tracks)
        if (t.Type == mpv::MpvTrackType::Subtitle) _localSubtitleTracks.push_back(t);
    auto tracks = args.Tracks;
    QMetaObject::invokeMethod(
        &_vm, [this, tracks] { UpdateTracksAsync(tracks); }, Qt::QueuedConnection);
}

// The vector is taken by value because the coroutine may still need it after the caller's own copy
// is gone.
QCoro::Task<> PlayerTracks::UpdateTracksAsync(std::vector<mpv::MpvTrackInfo> tracks) {
    if (_vm._disposed || !_vm._snapshot) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    bool subtitleChanged = false, audioChanged = false;
    try {
        auto entriesOf = [](const std::vector<TrackItemViewModel*>& list) {
            std::vector<TrackEntry> result;
            for (auto* item : list) {
                auto e = item->Entry();
                e.IsSelected = item->IsSelected();
                result.push_back(e);
            }
            return result;
        };
        auto count = [&](mpv::MpvTrackType type) {
            return std::count_if(tracks.begin(), tracks.end(), [type](auto& t) { return t.Type == type; });
        };
        auto subtitles = entriesOf(_subtitles);
        bool allExternal = std::all_of(subtitles.begin(), subtitles.end(),
                                       [](auto& e) { return e.ExternalUrl && !e.ExternalUrl->empty(); });
        size_t libmpvSubtitles = static_cast<size_t>(count(mpv::MpvTrackType::Subtitle));
        // Online, libmpv's tracks are merged only when the list is empty or holds nothing but
        // files with an address, so the server's other entries are not replaced. A preferred index
        // blocks the merge too, unless libmpv has more tracks: against a list of 2, 3 from libmpv
        // get through and 2 do not.
        if ((!_vm._snapshot->PreferSubtitleIndex || libmpvSubtitles > subtitles.size()) &&
            (allExternal || subtitles.empty() || !_vm.IsOnlineService())) {
            auto rule = LanguageRule(Settings::ReadLocalSetting<PlayerTrackLanguageKind>(
                SettingNames::PreferSubtitleLanguage, PlayerTrackLanguageKind::Unset));
            if (PlayerTrackRules::MergeSubtitles(subtitles, tracks, _isFirstLoadTrackUpdated, rule, LanguageText)) {
                subtitleChanged = true;
                SetTracks(_subtitles, subtitles, false);
            }
        }
        bool anyExternal = std::any_of(_subtitles.begin(), _subtitles.end(),
                                       [](auto* s) { return s->Entry().ExternalUrl.has_value(); });
        // Merging leaves the list alone when libmpv has no subtitles, so old entries are cleared
        // here, unless one of them has an external address.
        if (libmpvSubtitles == 0 && !_subtitles.empty() && !anyExternal) SetTracks(_subtitles, {}, false);

        // The audio list starts from an empty vector, so the selection comes from libmpv and the
        // rule, not from the old items. Online, a list that already has entries is left alone.
        if (!_vm._snapshot->PreferAudioIndex && (_audios.empty() || !_vm.IsOnlineService())) {
            std::vector<TrackEntry> audios;
            auto rule = LanguageRule(Settings::ReadLocalSetting<PlayerTrackLanguageKind>(
                SettingNames::PreferAudioLanguage, PlayerTrackLanguageKind::Unset));
            audioChanged = PlayerTrackRules::BuildAudios(audios, tracks, _isFirstLoadTrackUpdated, rule, LanguageText);
            SetTracks(_audios, audios, true);
        }
    } catch (const std::exception& e) {
        // The lists stay as far as they were built; the update ends here.
        _vm._log->error("Failed to update player tracks. {}", e.what());
        emit _vm.warningOccurred(ResourceToolkit::Text(StringNames::TracksUpdateFailed));
        co_return;
    }
    _vm.SetIsAudioSelectable(!_audios.empty());
    _vm.SetIsSubtitleEmpty(_subtitles.empty());
    // Reached only when the lists were built: after an exception the next update still counts as
    // the first and gets the language rule.
    _isFirstLoadTrackUpdated = false;
    if (audioChanged) {
        auto it = std::find_if(_audios.begin(), _audios.end(), [](auto* a) { return a->IsSelected(); });
        std::optional<std::int32_t> id;
        if (it != _audios.end()) id = (*it)->Id();
        RZ_MPV(SetAudioTrackAsync(id));
        if (alive.expired()) co_return;
    }
    auto selected = std::find_if(_subtitles.begin(), _subtitles.end(), [](auto* s) { return s->IsSelected(); });
    if (subtitleChanged && selected != _subtitles.end()) {
        // The entry is already selected in the new list, so a toggle here would switch it off.
        co_await SelectSubtitleAsync(*selected, false);
    } else if (!subtitleChanged && !audioChanged && !_vm.IsWindowClosed()) {
        // Rounding can give 0 for a small size: 0.4 becomes 0 and is sent as 1.
        int size = std::max(1, core::RoundHalfEvenToInt(_vm.SubtitleFontSize()));
        RZ_MPV(SetSubtitleFontSizeAsync(size));
        if (alive.expired()) co_return;
        if (!_vm.SubtitleFontFamily().isEmpty() && !_vm.IsWindowClosed()) {
            auto family = _vm.SubtitleFontFamily().toStdString();
            RZ_MPV(SetSubtitleFontFamilyAsync(family));
        }
    }
}

// The entry is looked up by id, not by pointer. The choice is marked in the list first, then sent
// to libmpv, then saved under the container's keys.
QCoro::Task<> PlayerTracks::SelectSubtitleAsync(TrackItemViewModel* item, bool toggle) {
    if (!item) co_return;
    auto found = std::find_if(_subtitles.begin(), _subtitles.end(), [item](auto* s) { return s->Id() == item->Id(); });
    if (found == _subtitles.end()) {
        _vm.SetIsSubtitleEmpty(true);
        co_return;
    }
    for (auto* s : _subtitles) {
        // One entry at most stays selected: with toggle, picking A while A is on leaves none, and
        // picking B leaves only B.
        if (s == *found) s->SetIsSelected(toggle ? !s->IsSelected() : true);
        else s->SetIsSelected(false);
    }
    auto chosen = std::find_if(_subtitles.begin(), _subtitles.end(), [](auto* s) { return s->IsSelected(); });
    if (chosen == _subtitles.end()) {
        // No track means subtitles off. The saved title and language stay as they were.
        RZ_MPV(SetSubtitleTrackAsync(std::nullopt));
        co_return;
    }
    auto entry = (*chosen)->Entry();
    if (entry.ExternalUrl && !entry.ExternalUrl->empty()) {
        auto url = *entry.ExternalUrl;
        RZ_PART_MPV_OR_WARN(SetExternalSubtitleTrackAsync(url, "select"), SubtitleFileFailed);
    } else {
        _vm._log->info("选择字幕: {}, {}", entry.Subtitle, entry.Id);
        std::optional<std::int32_t> id = entry.Id;
        RZ_MPV(SetSubtitleTrackAsync(id));
    }
    auto container = TrackContainer();
    if (!container.empty() && _vm._snapshot) {
        // For config id 7 and container 42 the keys start with 1_7_42; an empty container saves
        // nothing. The title key stores the entry's Subtitle text, not its Name.
        auto prefix = "1_" + _vm._snapshot->Config.Id.value_or("") + "_" + container;
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_SubtitleTitle", entry.Subtitle);
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_SubtitleLanguage", entry.Language.value_or(""));
    }
}

// Picking the selected track again switches it off; libmpv then gets no track and nothing is
// saved, so the stored choice stays.
QCoro::Task<> PlayerTracks::SelectAudioAsync(TrackItemViewModel* item) {
    if (!item) co_return;
    for (auto* a : _audios) {
        if (a->Id() == item->Id()) a->SetIsSelected(!a->IsSelected());
        else a->SetIsSelected(false);
    }
    // A copy: the list may be rebuilt while the track changes.
    auto selected = std::find_if(_audios.begin(), _audios.end(), [](auto* a) { return a->IsSelected(); });
    std::optional<TrackEntry> chosen;
    if (selected != _audios.end()) chosen = (*selected)->Entry();
    std::optional<std::int32_t> id;
    if (chosen) id = (*selected)->Id();
    auto alive = std::weak_ptr<Alive>(_alive);
    RZ_MPV(SetAudioTrackAsync(id));
    if (alive.expired()) co_return;
    auto container = TrackContainer();
    if (!container.empty() && _vm._snapshot && chosen) {
        auto prefix = "1_" + _vm._snapshot->Config.Id.value_or("") + "_" + container;
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_AudioLanguage", chosen->Language.value_or(""));
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_AudioTitle", chosen->Subtitle);
    }
}

// Unlike a track, a source cannot be switched off by picking it again. Picking the one the
// snapshot already prefers changes no setting and does not reload.
QCoro::Task<> PlayerTracks::SelectSourceAsync(SourceItemViewModel* item) {
    if (!item || !_vm._snapshot) co_return;
    for (auto* s : _sources) s->SetIsSelected(s->Id() == item->Id());
    auto it = std::find_if(_sources.begin(), _sources.end(), [](auto* s) { return s->IsSelected(); });
    _selectedSource = it == _sources.end() ? nullptr : *it;
    emit _vm.selectedSourceChanged();
    // Taken before the reload below, while the player still has the old source's position.
    _continuePosition = _vm._player ? std::optional(_vm._player->Position()) : std::nullopt;
    if (_selectedSource && _selectedSource->Id() != _vm._snapshot->PreferSourceId.value_or("")) {
        // Must be set before InitializeCommand is given this snapshot, because
        // LoadOnlineServicesAsync selects the source by it.
        _vm._snapshot->PreferSourceId = _selectedSource->Id();
        std::string prefix = _vm._snapshot->Config.Id.value_or("") + "_" + _vm.ItemContainer(true);
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_PreferSourceTitle", _selectedSource->Name());
        Settings::Shared()->WriteLocalSetting<double>(prefix + "_Bitrate", _selectedSource->Bitrate());
        co_await _vm.InitializeCommand()->ExecuteAsync(QVariant::fromValue(_vm._snapshot));
    }
}

// Sets the marks from the tracks libmpv reports as current, when no online service is in use. If a
// read fails the marks stay, and no track is changed in libmpv.
QCoro::Task<> PlayerTracks::VerifyAudioAndSubtitleTrackAsync() {
    if (!_vm._client || !_vm._player || _vm.IsOnlineService()) co_return;
    auto client = _vm._client;
    auto alive = std::weak_ptr<Alive>(_alive);
    if (_vm.IsAudioSelectable()) {
        auto read = [client] { return client->GetCurrentAudioTrackAsync(); };
        auto result = co_await kit::background(read);
        if (alive.expired()) co_return;
        if (result.IsSuccess())
            for (auto* a : _audios) a->SetIsSelected(a->Id() == result.Value().Id);
    }
    if (!_vm.IsSubtitleEmpty()) {
        auto read = [client] { return client->GetCurrentSubtitleTrackAsync(); };
        auto result = co_await kit::background(read);
        if (alive.expired()) co_return;
        if (result.IsSuccess())
            for (auto* s : _subtitles) s->SetIsSelected(s->Id() == result.Value().Id);
    }
}

// Applies the enabled flag without changing it. The marks in the list stay while subtitles are
// off, so switching them on again sends the marked track; with none marked nothing is sent.
QCoro::Task<> PlayerTracks::ToggleSubtitleEnabledAsync() {
    if (!_vm._client) co_return;
    if (_vm.IsSubtitleEnabled()) {
        auto it = std::find_if(_subtitles.begin(), _subtitles.end(), [](auto* s) { return s->IsSelected(); });
        if (it == _subtitles.end()) co_return;
        std::optional<std::int32_t> id = (*it)->Id();
        RZ_MPV(SetSubtitleTrackAsync(id));
    } else {
        RZ_MPV(SetSubtitleTrackAsync(std::nullopt));
    }
}

}  // namespace rz::app
