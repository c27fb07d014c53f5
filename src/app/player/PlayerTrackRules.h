#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/common/IServerMediaSource.h"
#include "mpv/MpvModels.h"

namespace rz::app {

// The list rules of the player's audio and subtitle tracks, free of libmpv and of the view model.
class PlayerTrackRules {
public:
    // Whether a language tag matches the reference culture of the language rule.
    using LanguageMatch = std::function<bool(const std::string& language)>;
    // Display text of a libmpv track's language tag ("und" and empty included).
    using LanguageText = std::function<std::string(const std::optional<std::string>& language)>;

    // Rebuilds the subtitle list from libmpv's subtitle tracks: libmpv's entries in order, the kept
    // entries (the server's files, those with an address; libmpv's earlier entries are dropped) in
    // front in reverse order with raised ids. Returns whether the choice changed.
    // `firstUpdate` applies the language rule when nothing is selected.
    static bool MergeSubtitles(std::vector<TrackEntry>& entries, const std::vector<mpv::MpvTrackInfo>& tracks,
                               bool firstUpdate, const std::optional<LanguageMatch>& rule,
                               const LanguageText& languageText);
    // Rebuilds the audio list from libmpv's audio tracks. Returns whether the choice changed.
    static bool BuildAudios(std::vector<TrackEntry>& entries, const std::vector<mpv::MpvTrackInfo>& tracks,
                            bool firstUpdate, const std::optional<LanguageMatch>& rule,
                            const LanguageText& languageText);
    // The language rule: selects the entry matching the reference culture (libmpv's own choice when
    // it matches). Returns false, leaving the list alone, when no entry matches.
    static bool ApplyLanguageRule(std::vector<TrackEntry>& entries, const LanguageMatch& matches,
                                  const std::optional<mpv::MpvTrackInfo>& libmpvChoice);
};

}  // namespace rz::app
