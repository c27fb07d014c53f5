/*
 * Turns libmpv's track list into the entries the player shows and settles which one is selected.
 * The subtitle and audio builders filter the tracks by type, copy them into entries, apply the
 * language rule on the first update, and fall back to the first entry when nothing is selected.
 * They work on the caller's vector and send nothing to libmpv; the caller does that when the
 * result is true.
 */
#include "app/player/PlayerTrackRules.h"

#include <algorithm>

namespace rz::app {

namespace {

std::vector<mpv::MpvTrackInfo> OfType(const std::vector<mpv::MpvTrackInfo>& tracks, mpv::MpvTrackType type) {
    std::vector<mpv::MpvTrackInfo> result;
    for (const auto& track : tracks)
        if (track.Type == type) result.push_back(track);
    return result;
}

std::optional<mpv::MpvTrackInfo> SelectedOf(const std::vector<mpv::MpvTrackInfo>& tracks) {
    for (const auto& track : tracks)
        if (track.IsSelected) return track;
    return std::nullopt;
}

bool AnySelected(const std::vector<TrackEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const TrackEntry& e) { return e.IsSelected; });
}

}  // namespace

bool PlayerTrackRules::ApplyLanguageRule(std::vector<TrackEntry>& entries, const LanguageMatch& matches,
                                         const std::optional<mpv::MpvTrackInfo>& libmpvChoice) {
    auto entryMatches = [&](const TrackEntry& e) { return e.Language && matches(*e.Language); };
    if (std::none_of(entries.begin(), entries.end(), entryMatches)) return false;
    // libmpv's choice wins over list order when its language fits. With tracks 1 en, 2 ja, 3 ja
    // and a rule for ja, a choice of 3 selects 3; a choice of 1, or none, falls through to the
    // loop below, which selects 2.
    if (libmpvChoice && !libmpvChoice->Language.empty() && matches(libmpvChoice->Language)) {
        for (auto& e : entries) e.IsSelected = e.Id == libmpvChoice->Id;
        return true;
    }
    bool taken = false;
    for (auto& e : entries) {
        e.IsSelected = !taken && entryMatches(e);
        taken = taken || e.IsSelected;
    }
    return true;
}

bool PlayerTrackRules::MergeSubtitles(std::vector<TrackEntry>& entries, const std::vector<mpv::MpvTrackInfo>& tracks,
                                      bool firstUpdate, const std::optional<LanguageMatch>& rule,
                                      const LanguageText& languageText) {
    auto subtitles = OfType(tracks, mpv::MpvTrackType::Subtitle);
    // With no subtitle track from libmpv the list stays untouched, so server files already in it
    // survive.
    if (subtitles.empty()) return false;
    auto libmpvChoice = SelectedOf(subtitles);
    // Only the server's files are kept: what libmpv listed before is in its list again (a file
    // added to it, the user's own subtitle, comes as one more track).
    std::vector<TrackEntry> kept;
    for (auto& e : entries)
        if (e.ExternalUrl && !e.ExternalUrl->empty()) kept.push_back(std::move(e));
    // A selected server file outranks libmpv's own selection: the new entries then get no mark, so
    // that two are not selected at once.
    bool previousSelected = AnySelected(kept);
    entries.clear();
    for (const auto& track : subtitles) {
        TrackEntry e;
        e.Id = track.Id;
        e.SourceIndex = track.Id;
        e.Name = track.Title.empty() ? std::to_string(track.Id) : track.Title;
        e.Subtitle = languageText(track.Language.empty() ? std::nullopt : std::optional(track.Language));
        if (!track.Language.empty()) e.Language = track.Language;
        e.IsSelected = track.IsSelected && !previousSelected;
        entries.push_back(std::move(e));
    }
    bool changed = true;
    for (auto& e : kept) {
        // The size grows with each insert: with two libmpv entries, kept ids 5 and 6 become 7 and
        // 9.
        e.Id += static_cast<std::int32_t>(entries.size());
        entries.insert(entries.begin(), std::move(e));
    }
    // The rule runs only when neither a server file nor libmpv has a selection. Later updates skip
    // it and go straight to the first entry.
    if (firstUpdate && !AnySelected(entries) && rule) ApplyLanguageRule(entries, *rule, libmpvChoice);
    if (!AnySelected(entries)) entries.front().IsSelected = true;
    return changed;
}

bool PlayerTrackRules::BuildAudios(std::vector<TrackEntry>& entries, const std::vector<mpv::MpvTrackInfo>& tracks,
                                   bool firstUpdate, const std::optional<LanguageMatch>& rule,
                                   const LanguageText& languageText) {
    entries.clear();
    auto audios = OfType(tracks, mpv::MpvTrackType::Audio);
    // Unlike the subtitle list, this one is emptied before the check, so a file without audio ends
    // with an empty list.
    if (audios.empty()) return false;
    auto libmpvChoice = SelectedOf(audios);
    for (const auto& track : audios) {
        TrackEntry e;
        e.Id = track.Id;
        e.SourceIndex = track.Id;
        e.Name = track.Title.empty() ? std::to_string(track.Id) : track.Title;
        e.Subtitle = languageText(track.Language.empty() ? std::nullopt : std::optional(track.Language));
        if (!track.Language.empty()) e.Language = track.Language;
        e.IsSelected = track.IsSelected;
        entries.push_back(std::move(e));
    }
    bool changed = false;
    // Here the rule runs even when libmpv has selected a track, so a preferred language can
    // replace that choice. If no language matches, libmpv's selection stands and the result stays
    // false.
    if (firstUpdate && rule && ApplyLanguageRule(entries, *rule, libmpvChoice)) changed = true;
    if (!AnySelected(entries)) {
        entries.front().IsSelected = true;
        changed = true;
    }
    return changed;
}

}  // namespace rz::app
