/*
 * Finds the subtitle files that go with a local video and splits them into those within the size
 * limits and those left out, each with its reason. Names pass through one normal form, get a rank
 * and perhaps a language, and are then sorted, so that when the limits are applied the best
 * matches claim the shared byte budget first. Picking a track by language uses the same
 * place-in-"slang" measure as the sorting. Nothing is kept between calls: results depend on the
 * arguments, the folders on disk and HOME.
 */
#include "mpv/MpvSideSubtitles.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <set>
#include <system_error>

#include "core/Text.h"
#include "core/Url.h"

namespace rz::mpv {

namespace {

namespace fs = std::filesystem;

// The extensions libmpv 0.35 takes for subtitle files, compared without case.
constexpr std::array<const char*, 13> kExtensions{"idx", "sub", "srt", "rt",  "ssa", "ass", "mks",
                                                  "vtt", "sup", "scc", "smi", "lrc", "pgs"};

// libmpv's name of a file for matching: without its extension, lower case, trimmed.
std::string MatchName(const std::string& fileName) {
    // Only the last extension goes: "Clip.EN.srt" becomes "clip.en" and "Clip.2020.mkv" becomes
    // "clip.2020". Video and subtitle names both take this form, so they can be compared directly.
    auto dot = fileName.find_last_of('.');
    return std::string(core::Trim(core::ToLowerAscii(dot == std::string::npos ? fileName : fileName.substr(0, dot))));
}

bool IsSubtitle(const std::string& fileName) {
    auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos) return false;
    auto extension = core::ToLowerAscii(fileName.substr(dot + 1));
    return std::any_of(kExtensions.begin(), kExtensions.end(), [&](const char* e) { return extension == e; });
}

// What libmpv ranks a file by; 0 is not loaded. An exact name first, then the name and a language
// (two or three letters after a dot), then any name holding the video's, then the rest.
int Priority(const std::string& name, const std::string& video, const std::string& mode) {
    if (name == video) return 32;
    // With the video "clip", "clip.en" ranks 16 in every mode, "exact" included. "clip.engl" has
    // four letters after the dot, so it falls through to 2 in "fuzzy" and "all", and to 0 in
    // "exact".
    if (name.starts_with(video + ".")) {
        auto language = name.substr(video.size() + 1);
        if ((language.size() == 2 || language.size() == 3) &&
            std::all_of(language.begin(), language.end(), [](unsigned char c) { return std::isalpha(c); }))
            return 16;
    }
    if (mode == "exact") return 0;
    if (name.find(video) != std::string::npos) return 2;
    return mode == "all" ? 1 : 0;
}

struct Candidate {
    fs::path Path;
    int Rank = 0;
    std::size_t Folder = 0;
    std::uintmax_t Size = 0;
    std::string Language;
    std::size_t Preference = 0;  // the language's place in "slang"
};

// The place of a language in "slang", past its end when it is none of them.
std::size_t PlaceIn(const std::vector<std::string>& slang, const std::string& language) {
    // No language ranks the same as one not listed, so neither is preferred over the other. The
    // comparison is literal: "en" does not match an "eng" entry.
    if (language.empty()) return slang.size();
    return static_cast<std::size_t>(std::find(slang.begin(), slang.end(), language) - slang.begin());
}

}  // namespace

std::optional<fs::path> SideSubtitles::LocalPath(const std::string& url) {
    if (url.starts_with("/")) return fs::path(url);
    // libmpv reads a "file://" address as its path, escapes decoded.
    if (!url.starts_with("file:///")) return std::nullopt;
    return fs::path(core::PercentDecodeBytes(std::string_view(url).substr(7)));
}

std::string SideSubtitles::LanguageOf(const std::string& fileName) {
    const auto name = MatchName(fileName);
    std::size_t end = name.size();
    char opening = '.';
    // A closing bracket moves the end inside it and demands its own opening one, so "clip (fre)"
    // gives "fre" while a mixed pair such as "[fre)" gives nothing.
    if (end > 0 && (name[end - 1] == ')' || name[end - 1] == ']')) {
        opening = name[end - 1] == ')' ? '(' : '[';
        --end;
    }
    // For "clip.zh" the end is 7 and the scan stops at 5, with the dot at 4, giving "zh". It takes
    // at most four letters, enough to tell that a word is too long. A name that is all letters
    // reaches start 0 and has no language, which also keeps the read of start - 1 in bounds.
    std::size_t start = end;
    while (start > 0 && std::isalpha(static_cast<unsigned char>(name[start - 1])) && end - start <= 3) --start;
    const auto letters = end - start;
    if (letters < 2 || letters > 3 || start == 0 || name[start - 1] != opening) return {};
    return name.substr(start, letters);
}

std::optional<std::int64_t> SideSubtitles::Chosen(
    const std::vector<std::pair<std::int64_t, std::string>>& externalTracks, const std::vector<std::string>& slang) {
    std::optional<std::int64_t> pick;
    std::size_t pickRank = slang.size();
    for (const auto& [id, language] : externalTracks) {
        const auto rank = PlaceIn(slang, language);
        // The first track is taken whatever its language, and later ones must be strictly better,
        // so ties keep list order. With "slang" of jpn, eng and tracks 3 (none), 4 (eng), 5 (eng),
        // the ranks are 2, 1, 1 and the result is 4.
        if (!pick || rank < pickRank) {
            pick = id;
            pickRank = rank;
        }
    }
    return pick;
}

SideSubtitles SideSubtitles::Find(const fs::path& video, const std::string& mode,
                                  const std::vector<std::string>& extraFolders, const MpvSubtitleLimits& limits,
                                  const std::vector<std::string>& slang) {
    SideSubtitles found;
    if (mode != "exact" && mode != "fuzzy" && mode != "all") return found;
    const auto videoName = MatchName(video.filename().string());
    const auto home = video.parent_path();
    // The video's folder must stay first: its index 0 makes it win over the extra folders when
    // rank and language are equal.
    std::vector<fs::path> folders{home};
    for (const auto& folder : extraFolders) {
        if (folder.empty() || folder.starts_with("~~")) continue;
        const char* user = std::getenv("HOME");
        // The slash is cut along with the tilde, because joining a path that starts with a slash
        // would replace the home folder instead of extending it.
        fs::path path = folder.starts_with("~/") && user ? fs::path(user) / folder.substr(2) : fs::path(folder);
        folders.push_back(path.is_absolute() ? path : home / path);
    }
    std::vector<Candidate> candidates;
    std::set<fs::path> seen;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // The error code overloads keep an unreadable folder from throwing; an error midway ends
        // that folder's scan and keeps what it has found.
        std::error_code error;
        fs::directory_iterator it(folders[i], error), end;
        for (; !error && it != end; it.increment(error)) {
            auto fileName = it->path().filename().string();
            if (!IsSubtitle(fileName)) continue;
            int rank = Priority(MatchName(fileName), videoName, mode);
            std::error_code statError;
            if (rank == 0 || !it->is_regular_file(statError)) continue;
            auto path = fs::weakly_canonical(it->path(), statError);
            // Resolved paths are remembered, so a file reached twice, through a link or a folder
            // listed again, counts once, with the folder it was first found in.
            if (statError || !seen.insert(path).second) continue;
            // Only a name that holds the video's gives a language.
            auto language = rank >= 2 ? LanguageOf(fileName) : std::string();
            auto preference = PlaceIn(slang, language);
            // A size that cannot be read comes back as the largest uintmax_t, so the file ends up
            // refused by a smaller per-file limit rather than counted as empty.
            candidates.push_back({it->path(), rank, i, it->file_size(statError), std::move(language), preference});
        }
    }
    // libmpv drops a VobSub ".sub" that has its ".idx".
    std::erase_if(candidates, [&](const Candidate& c) {
        auto extension = core::ToLowerAscii(c.Path.extension().string());
        if (extension != ".sub") return false;
        return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& other) {
            return core::ToLowerAscii(other.Path.extension().string()) == ".idx" &&
                   other.Path.parent_path() == c.Path.parent_path() && other.Path.stem() == c.Path.stem();
        });
    });
    // Higher rank wins, then the earlier "slang" place, the earlier folder and last the file name.
    // The name settles the order within a folder, as directory iteration promises none.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.Rank != b.Rank) return a.Rank > b.Rank;
        if (a.Preference != b.Preference) return a.Preference < b.Preference;
        if (a.Folder != b.Folder) return a.Folder < b.Folder;
        return a.Path.filename() < b.Path.filename();
    });
    std::uintmax_t total = 0;
    for (const auto& c : candidates) {
        auto name = c.Path.filename().string();
        if (c.Size > limits.MaxFileBytes) {
            // Refused files add nothing to the total, so a smaller one further on may still fit:
            // with 100 bytes for all, sizes 60, 50 and 30 load the first and third.
            found.Refused.push_back(
                {name, fmt::format("{} bytes, more than the limit of {}", c.Size, limits.MaxFileBytes)});
        } else if (total + c.Size > limits.MaxLoadBytes) {
            found.Refused.push_back(
                {name, fmt::format("the subtitle files of the video pass the limit of {} bytes together",
                                   limits.MaxLoadBytes)});
        } else {
            total += c.Size;
            found.Files.push_back(c.Path.string());
            // Pushed together with the path, so that an index means the same file in both lists.
            found.Languages.push_back(c.Language);
        }
    }
    return found;
}

}  // namespace rz::mpv
