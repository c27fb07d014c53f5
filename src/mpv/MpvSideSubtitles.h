#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mpv/MpvSubtitleFetcher.h"

namespace rz::mpv {

// libmpv loads the subtitle files beside a local video by itself ("sub-auto") and reads each whole,
// however large. This finds them as libmpv 0.35 does, so that a load where one is past
// MpvSubtitleLimits can name the others itself ("sub-files") and leave libmpv's own search off.
struct SideSubtitles {
    struct LeftOut {
        std::string Name;  // the file's name, without its folder
        std::string Reason;
    };
    // The files libmpv would load, in its order, those past the limits taken out.
    std::vector<std::string> Files;
    std::vector<LeftOut> Refused;
    // Some file was taken out: the load needs "sub-auto=no" and Files as its "sub-files".
    bool Bounded() const { return !Refused.empty(); }

    // The path of a local file played ("/..." or "file://..."), none for any other address.
    static std::optional<std::filesystem::path> LocalPath(const std::string& url);
    // The subtitle files beside `video` (and in `extraFolders`, libmpv's "sub-file-paths": relative
    // ones from the video's folder) under libmpv's mode ("no", "exact", "fuzzy", "all"), each within
    // MaxFileBytes and all together within MaxLoadBytes. Folders that cannot be read give nothing.
    static SideSubtitles Find(const std::filesystem::path& video, const std::string& mode,
                              const std::vector<std::string>& extraFolders, const MpvSubtitleLimits& limits);
};

}  // namespace rz::mpv
