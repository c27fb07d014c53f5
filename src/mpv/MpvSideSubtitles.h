#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mpv/MpvSubtitleFetcher.h"

namespace rz::mpv {

// libmpv loads the subtitle files beside a local video by itself ("sub-auto") and reads each whole,
// however large. This finds them as libmpv 0.35 does, so that a load where one is past
// MpvSubtitleLimits can add the others itself, with the languages their names give, and leave
// libmpv's own search off.
struct SideSubtitles {
    struct LeftOut {
        std::string Name;  // the file's name, without its folder
        std::string Reason;
    };
    // The files libmpv would load, in its order, those past the limits taken out, and the language
    // libmpv gives each (empty for none).
    std::vector<std::string> Files;
    std::vector<std::string> Languages;
    std::vector<LeftOut> Refused;
    // Some file was taken out: the load needs "sub-auto=no" and Files added by the client.
    bool Bounded() const { return !Refused.empty(); }

    // The path of a local file played ("/..." or "file://..."), none for any other address.
    static std::optional<std::filesystem::path> LocalPath(const std::string& url);
    // The language libmpv 0.35 reads from a subtitle file's name, empty when none: two or three
    // letters ending the name (without its extension, in lower case), after a dot or inside
    // brackets ("clip.zh.srt", "clip (fre).srt", "clip.[jpn].ass").
    static std::string LanguageOf(const std::string& fileName);
    // The subtitle libmpv would choose had it found the files itself: it prefers every file from
    // outside the video, in the order of the track list (id, language), and among them the first in
    // the earliest language of "slang", else the first. None when there is no such track.
    static std::optional<std::int64_t> Chosen(const std::vector<std::pair<std::int64_t, std::string>>& externalTracks,
                                              const std::vector<std::string>& slang);
    // The subtitle files beside `video` (and in `extraFolders`, libmpv's "sub-file-paths": relative
    // ones from the video's folder) under libmpv's mode ("no", "exact", "fuzzy", "all"), each within
    // MaxFileBytes and all together within MaxLoadBytes. Files in a language of `slang` come first
    // among those of one rank, as libmpv orders them. Folders that cannot be read give nothing.
    static SideSubtitles Find(const std::filesystem::path& video, const std::string& mode,
                              const std::vector<std::string>& extraFolders, const MpvSubtitleLimits& limits,
                              const std::vector<std::string>& slang = {});
};

}  // namespace rz::mpv
