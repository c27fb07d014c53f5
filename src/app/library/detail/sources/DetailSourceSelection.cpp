/*
 * Loads the media sources of one item, then the tracks and stream descriptions of the source in
 * use, and keeps the user's choices for later and for playback. ResetMediaAsync drives this: it
 * fetches the item in the background, hands a snapshot to the resolver, builds the source entries
 * and activates one, which reloads both track lists. The reset, selection and reload coroutines
 * note `_generation` before a wait and give up afterwards when it has moved or the object is gone.
 * Replaced entries pass through `_retired`, so a still selected one outlives its list.
 */
#include "app/library/detail/sources/DetailSourceSelection.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/common/ResourceToolkit.h"
#include "app/library/items/ItemOrder.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {

// Writes a remembered choice; an empty value removes it.
void Remember(kit::ISettingsToolkit& settings, const std::string& key, const std::optional<std::string>& value) {
    if (value && !value->empty())
        settings.WriteLocalSetting<std::string>(key, *value);
    else
        settings.DeleteLocalSetting(key);
}

// Returns null when nothing is flagged; with several flagged entries the first in list order wins.
// These flags, not the selected pointers, are what ApplyTo sends to playback.
template <class Entry>
Entry* FirstFlagged(const std::vector<Entry*>& entries) {
    auto it = std::find_if(entries.begin(), entries.end(), [](auto* entry) { return entry->IsSelected(); });
    return it == entries.end() ? nullptr : *it;
}

QCoro::Task<> Done() {
    co_return;
}

// The entry of a track stream; fails for a stream without index.
// A subtitle track's name with the servers' codec ids ("SUBRIP", "mov_text") in the words people use.
std::string ReadableSubtitleName(std::string name) {
    // The ids must be in lower case, because each word is folded before the comparison. Whole
    // words are compared, so "English (SUBRIP)" becomes "English (SRT)", while a longer word that
    // merely contains an id stays as it is.
    static const std::pair<const char*, const char*> words[] = {
        {"subrip", "SRT"}, {"mov_text", "Text"}, {"hdmv_pgs_subtitle", "PGS"}, {"pgssub", "PGS"},
        {"dvd_subtitle", "VobSub"}, {"dvdsub", "VobSub"}, {"webvtt", "WebVTT"}};
    // The underscore counts as part of a word; otherwise "mov_text" would be split into "mov" and
    // "text" and match nothing. The cast is needed because std::isalnum is undefined for negative
    // char values.
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        if (!isWordChar(name[i])) {
            out += name[i++];
            continue;
        }
        auto end = i;
        while (end < name.size() && isWordChar(name[end])) ++end;
        auto word = name.substr(i, end - i);
        auto folded = core::ToLowerAscii(word);
        for (const auto& [id, readable] : words)
            if (folded == id) {
                word = readable;
                break;
            }
        out += word;
        i = end;
    }
    return out;
}

TrackEntry TrackOf(const StreamFacts& stream) {
    if (!stream.Index) throw std::runtime_error("The media stream has no index.");
    TrackEntry entry;
    entry.Id = *stream.Index;
    entry.SourceIndex = stream.Index;
    entry.Name = stream.DisplayTitle;
    entry.Subtitle = stream.Title.value_or("");
    entry.Language = stream.Language;
    // The server's default stream starts out flagged, which makes it the selected track after a
    // reload unless an earlier stream is flagged too.
    entry.IsSelected = stream.IsDefault;
    return entry;
}

}  // namespace

DetailSourceSelection::DetailSourceSelection(LibraryContextPtr context, Scope scope, QObject* parent)
    : rz::kit::ViewModelBase(parent), _context(std::move(context)), _scope(std::move(scope)) {}

DetailSourceSelection::~DetailSourceSelection() {
    if (_resetCancel) _resetCancel->Cancel();
}

IServerMediaSource& DetailSourceSelection::Media() const {
    auto* media = _resolver ? _resolver->ServerMedia() : nullptr;
    if (!media) throw std::logic_error("Unsupported source resolver type.");
    return *media;
}

// The raised generation makes a resumed coroutine drop its result, and the token asks the server
// request to stop. Both are needed: a request may already have answered while its coroutine still
// waits to resume.
void DetailSourceSelection::Supersede() {
    ++_generation;
    if (_resetCancel && !_resetCancel->IsCancellationRequested()) _resetCancel->Cancel();
    _resetCancel.reset();
}

QCoro::Task<> DetailSourceSelection::ResetMediaAsync(std::optional<MediaItem> prepared, std::string name) {
    if (!prepared || (_lastResetMediaId && *_lastResetMediaId == prepared->Id)) co_return;
    Supersede();
    QPointer<DetailSourceSelection> self(this);
    auto cancel = std::make_shared<core::CancelSource>();
    const auto generation = _generation;
    // `self` is tested first because the other operand reads a member through it. The check
    // follows each wait, since a newer reset or the destructor may have run in between.
    auto superseded = [&] { return !self || generation != self->_generation; };
    const auto type = _context->ServerType();
    try {
        SetSources(std::nullopt);
        SetSelectedSource(nullptr);
        SetIsSourceOrTrackSelectable(false);
        // Recorded before the first wait, so that a second call for this id returns at the guard
        // and does not disturb the load already running.
        _lastResetMediaId = prepared->Id;
        _resetCancel = cancel;

        auto getServer = _context->RequireServerAsync();
        auto server = co_await getServer;
        if (superseded()) co_return;
        // The closure holds its own copies of the server, id and token, so the background work
        // does not touch this object, which may be destroyed meanwhile.
        auto fetch = [server, id = prepared->Id, token = cancel->Token()] {
            return server->GetPlaybackItem(id, token);
        };
        auto record = co_await kit::background(fetch);
        if (superseded()) co_return;

        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Config = _context->Config().value_or(ConnectorConfig{});
        snapshot->Type = type;
        snapshot->Data = std::move(record);
        snapshot->IsDataFresh = true;
        snapshot->Name = name.empty() ? prepared->Name : name;
        // The resolver is created once and then pointed at each new snapshot. A new one is checked
        // before it is stored, so a resolver without server media is not kept.
        if (_resolver) {
            Media().ResetSource(snapshot);
        } else {
            auto create = _context->CreateSourceResolverAsync(snapshot);
            auto resolver = co_await create;
            if (superseded()) co_return;
            if (!resolver || !resolver->ServerMedia())
                throw std::runtime_error("Unsupported connector type for source resolver.");
            _resolver = std::move(resolver);
        }

        auto load = LoadSourcesAsync();
        auto sources = co_await load;
        if (superseded()) co_return;
        if (!sources.empty()) SetSources(std::move(sources));
        SetIsPlayButtonEnabled(!_sources.empty());
        if (_sources.empty()) {
            // The previous item's tracks would otherwise stay and reach this item's playback.
            SetTracks(_subtitles, _hasSubtitles, std::nullopt, &DetailSourceSelection::subtitlesChanged);
            SetTracks(_audios, _hasAudios, std::nullopt, &DetailSourceSelection::audiosChanged);
            SetSelectedSubtitle(nullptr);
            SetSelectedAudio(nullptr);
        }

        // The flagged source is awaited, so the media information below is built after its tracks
        // have loaded. Without a flagged source the first one is activated through its command,
        // whose remaining work is not awaited here.
        if (auto* flagged = FirstFlagged(_sources)) {
            auto choose = UpdateSourceSelectionAsync(flagged);
            co_await choose;
            if (superseded()) co_return;
        } else if (!_sources.empty()) {
            // Runs up to its first wait; its track lists arrive when their loads end.
            _sources.front()->ActiveCommand()->execute();
            if (superseded()) co_return;
        }
        UpdateIsSourceOrTrackSelectable();
        ReloadMediaInformation();
        if (_resetCancel == cancel) _resetCancel.reset();
    } catch (const std::exception& error) {
        // A superseded run neither logs nor emits mediaResetEnded. Other failures are logged and
        // fall through to the signal.
        if (superseded()) co_return;
        core::LogException(spdlog::level::err, error,
                           "Failed to reset media information for " + std::string(core::EnumName(type)) + " item.");
    }
    emit mediaResetEnded();
}

// `_lastResetMediaId` stays, so a following ResetMediaAsync for that id returns at once unless
// ForgetLoadedItem was called first. The selected track entries survive the cleared lists, because
// SweepRetired spares them.
void DetailSourceSelection::Reset() {
    // A reset still loading belongs to the page's earlier item.
    Supersede();
    SetIsMediaInformationEmpty(true);
    ClearMedias();
    SetSources(std::nullopt);
    SetSelectedSource(nullptr);
    SetIsSourceOrTrackSelectable(false);
    SetTracks(_audios, _hasAudios, std::nullopt, &DetailSourceSelection::audiosChanged);
    SetTracks(_subtitles, _hasSubtitles, std::nullopt, &DetailSourceSelection::subtitlesChanged);
    SetIsPlayButtonEnabled(true);
}

void DetailSourceSelection::ApplyTo(MediaSnapshot& snapshot) const {
    if (auto* source = FirstFlagged(_sources)) snapshot.PreferSourceId = source->Id();
    if (auto* subtitle = FirstFlagged(_subtitles)) snapshot.PreferSubtitleIndex = subtitle->Id();
    if (auto* audio = FirstFlagged(_audios)) snapshot.PreferAudioIndex = audio->Id();
}

QCoro::Task<std::vector<SourceItemViewModel*>> DetailSourceSelection::LoadSourcesAsync() {
    QPointer<DetailSourceSelection> self(this);
    auto& media = Media();
    auto load = media.GetSourceEntriesAsync();
    auto entries = co_await load;
    std::vector<SourceItemViewModel*> sources;
    if (!self) co_return sources;
    // The resolver's chosen id decides the flag: with chosen id "b" among "a", "b" and "c", the
    // second entry is flagged. With no chosen id none is, and ResetMediaAsync activates the first.
    auto prefer = media.GetChosenSourceId();
    for (auto& entry : entries) {
        auto activate = [self](SourceItemViewModel* chosen) {
            return self ? self->UpdateSourceSelectionAsync(chosen) : Done();
        };
        auto* item = new SourceItemViewModel(entry.Id, entry.Name, entry.Subtitle, entry.Bitrate, activate, this);
        item->SetIsSelected(prefer && entry.Id == *prefer);
        sources.push_back(item);
    }
    co_return sources;
}

QCoro::Task<> DetailSourceSelection::UpdateSourceSelectionAsync(SourceItemViewModel* entry) {
    if (!entry || entry == _selectedSource) co_return;
    QPointer<DetailSourceSelection> self(this);
    const auto generation = _generation;
    SetSelectedSource(entry);
    for (auto* source : _sources) source->SetIsSelected(source->Id() == entry->Id());
    auto scope = _scope ? _scope() : DetailSourceScope{};
    // The source is remembered by name. For configuration "c1" and product "p9" the key is
    // "c1_p9_PreferSourceTitle"; unlike the track keys it ignores the season.
    _context->Settings().WriteLocalSetting<std::string>(
        _context->ConfigId() + "_" + scope.ProductId + "_PreferSourceTitle", entry->Name());
    Media().ResetPreferSourceId(entry->Id());
    auto subtitles = ReloadSubtitlesAsync();
    co_await subtitles;
    // A reset that ran during the load ends this method here; otherwise it would go on to load
    // audio for an item no longer shown.
    if (!self || generation != _generation) co_return;
    auto audios = ReloadAudiosAsync();
    co_await audios;
    if (!self || generation != _generation) co_return;
    ReloadMediaInformation();
    UpdateIsSourceOrTrackSelectable();
}

// Contains no wait, so the work is finished when the call returns. A null entry clears the
// selection but leaves the flags and the stored choice as they were.
QCoro::Task<> DetailSourceSelection::UpdateAudioSelectionAsync(AudioItemViewModel* entry) {
    if (entry == _selectedAudio) co_return;
    SetSelectedAudio(entry);
    if (!entry) co_return;
    for (auto* audio : _audios) audio->SetIsSelected(audio->Id() == entry->Id());
    auto prefix = TrackKeyPrefix();
    auto& settings = _context->Settings();
    Remember(settings, prefix + "_AudioLanguage", entry->Entry().Language);
    Remember(settings, prefix + "_AudioTitle", entry->Entry().Subtitle);
}

QCoro::Task<> DetailSourceSelection::UpdateSubtitleSelectionAsync(SubtitleItemViewModel* entry) {
    if (entry == _selectedSubtitle) co_return;
    SetSelectedSubtitle(entry);
    if (!entry) co_return;
    for (auto* subtitle : _subtitles) subtitle->SetIsSelected(subtitle->Id() == entry->Id());
    auto prefix = TrackKeyPrefix();
    auto& settings = _context->Settings();
    // Title and language are stored rather than the index, since the key covers a whole season or
    // product while an index belongs to the streams of one source.
    Remember(settings, prefix + "_SubtitleTitle", entry->Entry().Subtitle);
    Remember(settings, prefix + "_SubtitleLanguage", entry->Entry().Language);
}

std::string DetailSourceSelection::TrackKeyPrefix() const {
    auto scope = _scope ? _scope() : DetailSourceScope{};
    // With configuration "c1", product "p9" and season "s2" this gives "1_c1_s2", so an audio
    // language is stored under "1_c1_s2_AudioLanguage". Without a season it gives "1_c1_p9".
    return "1_" + _context->ConfigId() + "_" + (scope.SeasonId.empty() ? scope.ProductId : scope.SeasonId);
}

// The callback receives the base type; the cast to Entry holds because the callback is attached to
// the Entry created below and to nothing else.
template <class Entry>
Entry* DetailSourceSelection::MakeTrack(TrackEntry entry) {
    QPointer<DetailSourceSelection> self(this);
    auto activate = [self](TrackItemViewModel* chosen) {
        if (!self) return Done();
        if constexpr (std::is_same_v<Entry, AudioItemViewModel>)
            return self->UpdateAudioSelectionAsync(static_cast<AudioItemViewModel*>(chosen));
        else
            return self->UpdateSubtitleSelectionAsync(static_cast<SubtitleItemViewModel*>(chosen));
    };
    return new Entry(std::move(entry), activate, this);
}

QCoro::Task<> DetailSourceSelection::ReloadSubtitlesAsync() {
    // The list goes first and the selection second: a selected entry survives the first step and
    // is swept by the second.
    SetTracks(_subtitles, _hasSubtitles, std::nullopt, &DetailSourceSelection::subtitlesChanged);
    SetSelectedSubtitle(nullptr);
    QPointer<DetailSourceSelection> self(this);
    const auto generation = _generation;
    auto load = Media().GetSubtitleStreamsAsync();
    auto streams = co_await load;
    // Without streams the list stays null and gets no unset entry, so ApplyTo then has no subtitle
    // index to write.
    if (!self || generation != _generation || streams.empty()) co_return;
    const auto unnamed = _context->Dialect().UnnamedSubtitle;
    std::vector<SubtitleItemViewModel*> list;
    for (const auto& stream : streams) {
        auto entry = TrackOf(stream);
        if (entry.Name) entry.Name = ReadableSubtitleName(*entry.Name);
        if (!entry.Name && !unnamed.empty()) entry.Name = std::string(unnamed);
        // An untitled external file is named after its path, and the server's display title moves
        // to the subtitle text. A stream with a title or without a path keeps the name set above.
        if (stream.IsExternal && stream.Title.value_or("").empty() && !stream.Path.value_or("").empty()) {
            entry.Name = StreamFileName(*stream.Path, false);
            entry.Subtitle = ReadableSubtitleName(stream.DisplayTitle.value_or(""));
        }
        if (stream.IsExternalUrl) entry.ExternalUrl = stream.ExternalUrl;
        list.push_back(MakeTrack<SubtitleItemViewModel>(std::move(entry)));
    }
    ShowTracks(_subtitles, _hasSubtitles, std::move(list), StringNames::NotShowSubtitle,
               &DetailSourceSelection::subtitlesChanged);
    auto* selected = FirstFlagged(_subtitles);
    // ShowTracks has put the unset entry in front, so front() exists; it is selected when no
    // stream was flagged as default.
    SetSelectedSubtitle(selected ? selected : _subtitles.front());
}

QCoro::Task<> DetailSourceSelection::ReloadAudiosAsync() {
    SetTracks(_audios, _hasAudios, std::nullopt, &DetailSourceSelection::audiosChanged);
    SetSelectedAudio(nullptr);
    QPointer<DetailSourceSelection> self(this);
    const auto generation = _generation;
    auto load = Media().GetAudioStreamsAsync();
    auto streams = co_await load;
    if (!self || generation != _generation || streams.empty()) co_return;
    std::vector<AudioItemViewModel*> list;
    for (const auto& stream : streams) {
        auto entry = TrackOf(stream);
        if (!entry.Name) entry.Name = "--";
        list.push_back(MakeTrack<AudioItemViewModel>(std::move(entry)));
    }
    ShowTracks(_audios, _hasAudios, std::move(list), StringNames::NotLoadAudio, &DetailSourceSelection::audiosChanged);
    auto* selected = FirstFlagged(_audios);
    SetSelectedAudio(selected ? selected : _audios.front());
}

template <class Entry>
void DetailSourceSelection::ShowTracks(std::vector<Entry*>& field, bool& has, std::vector<Entry*> list,
                                       StringNames unsetText, void (DetailSourceSelection::*notify)()) {
    TrackEntry unset;
    unset.Id = -1;
    unset.Name = ResourceToolkit::GetLocalizedString(StringNames::Unset);
    unset.Subtitle = ResourceToolkit::GetLocalizedString(unsetText);
    list.insert(list.begin(), MakeTrack<Entry>(std::move(unset)));
    SetTracks(field, has, std::move(list), notify);
}

// type_identity_t keeps `list` out of template deduction: Entry comes from `field`, which lets
// callers pass std::nullopt.
template <class Entry>
void DetailSourceSelection::SetTracks(std::vector<Entry*>& field, bool& has,
                                      std::type_identity_t<std::optional<std::vector<Entry*>>> list,
                                      void (DetailSourceSelection::*notify)()) {
    // Null replaced by null changes nothing and emits nothing. An empty list over null does go
    // through and turns `has` true.
    if (!has && !list) return;
    Retire(field);
    has = list.has_value();
    field = std::move(list).value_or(std::vector<Entry*>{});
    (this->*notify)();
}

void DetailSourceSelection::SetSources(std::optional<std::vector<SourceItemViewModel*>> list) {
    SetTracks(_sources, _hasSources, std::move(list), &DetailSourceSelection::sourcesChanged);
}

template <class Entry>
void DetailSourceSelection::Retire(const std::vector<Entry*>& entries) {
    for (auto* entry : entries) _retired.emplace_back(entry);
    SweepRetired();
}

// Deletes replaced entries that no selection points to; a selected one waits in `_retired` for a
// later sweep. It uses deleteLater because the sweep can run inside a call that came from the
// entry itself.
void DetailSourceSelection::SweepRetired() {
    std::erase_if(_retired, [this](const QPointer<QObject>& entry) {
        if (!entry) return true;
        if (entry == _selectedSource || entry == _selectedAudio || entry == _selectedSubtitle) return false;
        entry->deleteLater();
        return true;
    });
}

void DetailSourceSelection::ReloadMediaInformation() {
    SetIsMediaInformationEmpty(true);
    ClearMedias();
    auto streams = Media().GetDescribedStreams();
    std::stable_sort(streams.begin(), streams.end(), [](const StreamFacts& a, const StreamFacts& b) {
        return CompareMediaTypes(a.TypeName.value_or(""), b.TypeName.value_or("")) < 0;
    });
    for (const auto& stream : streams) _medias.append(new MediaInformationViewModel(stream, this));
    if (!_medias.isEmpty()) emit mediasChanged();
    SetIsMediaInformationEmpty(_medias.isEmpty());
}

void DetailSourceSelection::ClearMedias() {
    if (_medias.isEmpty()) return;
    // The member is emptied before the old objects are scheduled for deletion, so medias() no
    // longer returns them.
    for (auto* media : std::exchange(_medias, {})) media->deleteLater();
    emit mediasChanged();
}

void DetailSourceSelection::UpdateIsSourceOrTrackSelectable() {
    // The audio list counts the unset entry: one audio stream gives a size of 2 and passes, while
    // no streams give 0.
    SetIsSourceOrTrackSelectable(!_sources.empty() || !_subtitles.empty() || _audios.size() > 1);
}

void DetailSourceSelection::SetIsSourceOrTrackSelectable(bool value) {
    SetProperty(_isSourceOrTrackSelectable, value, &DetailSourceSelection::isSourceOrTrackSelectableChanged);
}

void DetailSourceSelection::SetIsMediaInformationEmpty(bool value) {
    SetProperty(_isMediaInformationEmpty, value, &DetailSourceSelection::isMediaInformationEmptyChanged);
}

void DetailSourceSelection::SetSelectedSource(SourceItemViewModel* value) {
    // A different entry with the same id leaves the old object selected, and SweepRetired keeps it
    // alive. To have the new object selected, clear the selection first, as ResetMediaAsync does.
    if (_selectedSource == value || (_selectedSource && value && _selectedSource->Id() == value->Id())) return;
    _selectedSource = value;
    SweepRetired();
    emit selectedSourceChanged();
}

void DetailSourceSelection::SetSelectedAudio(AudioItemViewModel* value) {
    if (_selectedAudio == value || (_selectedAudio && value && _selectedAudio->Id() == value->Id())) return;
    // Must come before the sweep, which compares against the selection; in the other order the
    // entry just deselected would stay in `_retired` until a later sweep.
    _selectedAudio = value;
    SweepRetired();
    emit selectedAudioChanged();
}

void DetailSourceSelection::SetSelectedSubtitle(SubtitleItemViewModel* value) {
    if (_selectedSubtitle == value || (_selectedSubtitle && value && _selectedSubtitle->Id() == value->Id())) return;
    _selectedSubtitle = value;
    SweepRetired();
    emit selectedSubtitleChanged();
}

}  // namespace rz::app
