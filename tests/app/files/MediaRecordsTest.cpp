/*
 * Checks the rules that turn stored media records and local folders into lists: the order, which
 * entries are dropped, which can be opened, and how a file's path leads to its parent folder. The
 * sorting and path tests work on plain records and strings. The local ones build a real temporary
 * folder with pipes, sockets and links, because the answers depend on what kind of entry is on
 * disk. Tests share the small builders but no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/files/FileFailure.h"
#include "app/files/LocalFileSource.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "fileshare/smb2/ListingBounds.h"
#include "support/TempHome.h"

namespace rz::app::mediatest {
namespace {

// The name is optional so that a test can build a record without one, which sorts differently from
// a named record.
data::MediaMaterial Material(const std::string& mediaId, std::optional<std::string> fileName) {
    data::MediaMaterial record;
    record.Id = "c_" + mediaId;
    record.ConfigId = "c";
    record.MediaId = mediaId;
    record.FileName = std::move(fileName);
    return record;
}

// Without an id the record gets one derived from its link, so two calls with the same link make
// two records with the same id. The test of duplicates is built on that.
data::MediaHistory History(const std::string& link, std::int64_t unixSeconds, std::string id = {}) {
    data::MediaHistory record;
    record.Id = id.empty() ? "c_" + link : id;
    record.Link = link;
    record.LastUpdateTime = json::DateTimeOffset::FromUnixSeconds(unixSeconds);
    return record;
}

// A record without a media id shows up as a marker in the compared list, where reading an empty
// optional would be undefined.
std::vector<std::string> MediaIds(const std::vector<data::MediaMaterial>& records) {
    std::vector<std::string> ids;
    for (const auto& r : records) ids.push_back(r.MediaId.value_or("<none>"));
    return ids;
}

TEST(MediaRecordsTest, MaterialsListFoldersFirstThenByNameAndKeepTheStoreOrderOfTies) {
    std::vector<data::MediaMaterial> records = {
        Material("Movies\\b.mkv", "b.mkv"),     Material("Movies\\Shows", "Shows"),
        Material("Movies\\a.mkv", "a.mkv"),     Material("Movies\\Anime", "Anime"),
        Material("Movies\\nameless", std::nullopt), Material("Other\\a.mkv", "a.mkv"),
        Material("", "empty.mkv"),
    };
    // The predicate decides what counts as a folder: no name, or a name without an extension. That
    // puts nameless, Anime and Shows in front, with the nameless record ahead of the named ones.
    // Among the files the two called a.mkv tie, and Movies stays before Other because it came
    // first in the input; b.mkv follows. The record named empty.mkv is dropped by the second call.
    SortMaterials(records, [](const data::MediaMaterial& r) { return !r.FileName || HasNoExtension(*r.FileName); });
    auto kept = MaterialsWithMediaId(std::move(records));
    EXPECT_EQ(MediaIds(kept), (std::vector<std::string>{"Movies\\nameless", "Movies\\Anime", "Movies\\Shows",
                                                        "Movies\\a.mkv", "Other\\a.mkv", "Movies\\b.mkv"}));
}

// A path or URL and whether its last segment counts as having no extension.
struct ExtensionCase {
    const char* Path;
    bool NoExtension;
};

class HasNoExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(HasNoExtensionTest, LooksAtTheLastSegmentOnly) {
    EXPECT_EQ(HasNoExtension(GetParam().Path), GetParam().NoExtension) << GetParam().Path;
}

// Both kinds of slash separate segments, so the dot in Movies.2020\Shows belongs to an earlier
// segment and does not count. The dot in Movies\Show.2020 does count, although a folder may well
// bear such a name. A dot with nothing after it makes no extension.
INSTANTIATE_TEST_SUITE_P(Paths, HasNoExtensionTest,
                         ::testing::Values(ExtensionCase{"Movies", true}, ExtensionCase{"Movies\\Shows", true},
                                           ExtensionCase{"Movies.2020\\Shows", true},
                                           ExtensionCase{"Movies\\Show.2020", false},
                                           ExtensionCase{"Movies\\a.mkv", false},
                                           ExtensionCase{"http://h:80/dav/Films/", true},
                                           ExtensionCase{"http://h:80/dav/Films.2020", false},
                                           ExtensionCase{"trailing.", true}, ExtensionCase{"", true}));

TEST(MediaRecordsTest, RecentRecordsAreNewestFirstStableWithALinkAndEachIdOnce) {
    // The record of 900 is the newest but does not come out at all. The two at 300 keep their
    // input order, tie-1 before tie-2, which an unstable sort would not ensure.
    std::vector<data::MediaHistory> records = {
        History("old", 100), History("tie-1", 300), History("", 900), History("new", 500),
        History("tie-2", 300), History("new", 400),  // same id as "new": the newer stays
    };
    auto listed = ListRecentRecords(records);
    std::vector<std::string> links;
    for (const auto& r : listed) links.push_back(*r.Link);
    EXPECT_EQ(links, (std::vector<std::string>{"new", "tie-1", "tie-2", "old"}));
    // The links alone cannot tell which of the two records called new was kept; the time can, 500
    // and not 400.
    EXPECT_EQ(listed[0].LastUpdateTime, json::DateTimeOffset::FromUnixSeconds(500));
}

// A path that exists but that no one can open for reading (a socket).
std::filesystem::path MakeSocket(const std::filesystem::path& path) {
    // Binding creates the entry in the file system, and closing the descriptor does not remove it,
    // so the path stays behind with nobody listening. The path has to fit into sun_path, as
    // snprintf cuts a longer one.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    return path;
}

TEST(MediaRecordsTest, LocalListsLookAtTheFileSystem) {
    rz::test::TempDir dir;
    const auto root = dir.Path();
    std::filesystem::create_directories(root / "Shows");
    rz::test::WriteFile(root / "b.mkv", "x");
    rz::test::WriteFile(root / "a.mkv", "x");
    auto socket = MakeSocket(root / "s.mkv");
    // Opening a named pipe waits for a writer: a list that opened one would never come.
    const auto pipe = root / "p.mkv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string gone = (root / "gone.mkv").string();

    auto materials = ListLocalMaterials({Material((root / "b.mkv").string(), "b.mkv"), Material(gone, "gone.mkv"),
                                         Material((root / "Shows").string(), "Shows"),
                                         Material((root / "a.mkv").string(), "a.mkv"),
                                         Material(socket.string(), "s.mkv"), Material(pipe.string(), "p.mkv")});
    // Six records go in and the deleted file is dropped, which leaves five: Shows, a.mkv, b.mkv,
    // p.mkv, s.mkv. The size is asserted because the indexes below depend on it.
    ASSERT_EQ(materials.size(), 5u);
    EXPECT_EQ(*materials[3].Record.MediaId, pipe.string());
    EXPECT_FALSE(materials[3].CanOpen) << "a pipe exists but is no file to play";
    // With the pipe taken out, the socket moves from index 4 to index 3, where the last check of
    // this block looks for it.
    materials.erase(materials.begin() + 3);
    EXPECT_EQ(*materials[0].Record.MediaId, (root / "Shows").string());
    EXPECT_TRUE(materials[0].IsDirectory);
    EXPECT_EQ(*materials[1].Record.MediaId, (root / "a.mkv").string());
    EXPECT_EQ(*materials[2].Record.MediaId, (root / "b.mkv").string());
    EXPECT_TRUE(materials[0].CanOpen && materials[1].CanOpen && materials[2].CanOpen);
    EXPECT_FALSE(materials[3].CanOpen) << "a socket exists but cannot be opened";

    // The deleted file (900) and the folder (800) are the newest but are left out. The rest come
    // by time: the socket at 700, b.mkv at 600, a.mkv at 100 and the pipe at 50. An entry that
    // exists but cannot be opened stays in the list, marked as such.
    auto recent = ListLocalRecent({History((root / "a.mkv").string(), 100), History(gone, 900),
                                   History((root / "Shows").string(), 800), History(socket.string(), 700),
                                   History((root / "b.mkv").string(), 600), History(pipe.string(), 50)});
    ASSERT_EQ(recent.size(), 4u) << "a deleted file and a folder are not listed";
    EXPECT_EQ(recent[3].Path, pipe.string());
    EXPECT_FALSE(recent[3].CanOpen);
    EXPECT_EQ(recent[0].Path, socket.string());
    EXPECT_FALSE(recent[0].CanOpen);
    EXPECT_EQ(recent[1].Path, (root / "b.mkv").string());
    EXPECT_EQ(recent[2].Path, (root / "a.mkv").string());
}

// A folder lists its folders and its regular media files; a pipe, a socket or a device named like a
// video is no media file (reading one would block or never end), nor is a link to one.
TEST(MediaRecordsTest, AFolderListsOnlyRegularMediaFiles) {
    rz::test::TempDir dir;
    const auto root = dir.Path();
    // A folder named like a video: it must be listed as a folder and must not get into the
    // playlist.
    std::filesystem::create_directories(root / "Shows.mkv");
    rz::test::WriteFile(root / "b.mkv", "x");
    rz::test::WriteFile(root / "notes.txt", "x");
    // A link to a regular file counts as a media file under its own name. The next links lead to a
    // pipe and to a device and are left out, so it is the target's kind that decides.
    std::filesystem::create_symlink(root / "b.mkv", root / "a.mp4");
    ASSERT_EQ(::mkfifo((root / "pipe.mkv").c_str(), 0600), 0);
    std::filesystem::create_symlink(root / "pipe.mkv", root / "pipe link.mp4");
    std::filesystem::create_symlink("/dev/zero", root / "zero.mkv");
    MakeSocket(root / "s.mkv");

    std::vector<std::string> listed;
    for (const auto& entry : LocalFileSource::ListFolder(root))
        listed.push_back(entry.Path.filename().string() + (entry.IsFolder ? "/" : ""));
    EXPECT_EQ(listed, (std::vector<std::string>{"Shows.mkv/", "a.mp4", "b.mkv"}));
    std::vector<std::string> playlist;
    for (const auto& file : LocalFileSource::MediaFilesIn(root)) playlist.push_back(file.filename().string());
    EXPECT_EQ(playlist, (std::vector<std::string>{"a.mp4", "b.mkv"}));
}

// A folder on a mounted share can list entries without end: both roads through a local folder stop
// at the bound of a share's listing, hidden entries counted, and say so in a sentence.
TEST(MediaRecordsTest, AFolderOfMoreEntriesThanAListingHoldsIsRefused) {
    rz::test::TempDir dir;
    const auto root = dir.Path();
    constexpr std::size_t bound = smb2::DirectoryListingGatherer::MaxEntries;
    rz::test::WriteFile(root / "a.mkv", "x");
    // Counting starts at 1 because a.mkv is already there, so the folder ends up with exactly the
    // bound. The names begin with a dot: the entries are hidden from the result but still counted.
    for (std::size_t i = 1; i < bound; ++i) rz::test::WriteFile(root / ("." + std::to_string(i)), "");
    EXPECT_EQ(LocalFileSource::ListFolder(root).size(), 1u) << "as many entries as the bound";
    EXPECT_EQ(LocalFileSource::MediaFilesIn(root).size(), 1u);

    // One entry over the bound. It is hidden too, so the visible content is the same as before and
    // the count alone makes the difference.
    rz::test::WriteFile(root / ".one more", "");
    const std::vector<std::pair<const char*, std::function<void()>>> roads = {
        {"listing", [&] { LocalFileSource::ListFolder(root); }},
        {"playlist", [&] { LocalFileSource::MediaFilesIn(root); }},
    };
    for (const auto& [road, list] : roads) {
        SCOPED_TRACE(road);
        try {
            list();
            // Reached when the call returns normally, which would mean that the folder was listed
            // in spite of the bound.
            ADD_FAILURE() << "listed";
        } catch (const std::exception& error) {
            const auto failure = FileFailure::FromException(error);
            EXPECT_EQ(failure.Kind, FileFailureKind::ListingLimit);
            // Asserted before it is read: a failure need not carry a limit, and the next line
            // dereferences it.
            ASSERT_TRUE(failure.Limit);
            EXPECT_EQ(failure.Limit->Value, bound);
        }
    }
}

struct FolderCase {
    const char* FullPath;
    const char* Root;
    const char* Folder;
};

class WebDavParentFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WebDavParentFolderTest, StaysPercentEscaped) {
    EXPECT_EQ(WebDavParentFolderOf(GetParam().FullPath, GetParam().Root), GetParam().Folder);
}

// The result is what lies between the root and the file name. A root without a final slash leaves
// the slash on the folder, as in /Films; a root that ends in one takes it away, as in
// Films/Season%201. A file directly under the root gives a single slash. Escapes stay as they are:
// a decoded %23 or %3F would be # or ?, which end the path of a URL.
INSTANTIATE_TEST_SUITE_P(
    Urls, WebDavParentFolderTest,
    ::testing::Values(FolderCase{"http://h:80/a.mkv", "http://h:80/", "/"},
                      FolderCase{"http://h:80/dav/a.mkv", "http://h:80/dav", "/"},
                      FolderCase{"http://h:80/dav/a.mkv", "http://h:80/dav/", "/"},
                      FolderCase{"http://h:80/dav/Films/a.mkv", "http://h:80/dav", "/Films"},
                      FolderCase{"http://h:80/Films/Season%201/a.mkv", "http://h:80/", "Films/Season%201"},
                      FolderCase{"http://h:80/50%25%20%231%20%3Fx/a%23.mkv", "http://h:80/", "50%25%20%231%20%3Fx"},
                      FolderCase{"http://h:80/", "http://h:80/", "/"}));

TEST(MediaRecordsTest, AWebDavUrlOutsideTheRootIsAnError) {
    // The host differs from the root's, so there is no folder to name relative to it, and the call
    // throws instead of returning a wrong one.
    EXPECT_THROW(WebDavParentFolderOf("http://other:80/a.mkv", "http://h:80/"), std::invalid_argument);
}

struct SmbFolderCase {
    const char* Path;
    const char* Share;
    const char* Folder;
};

class SmbParentFolderTest : public ::testing::TestWithParam<SmbFolderCase> {};

// The first segment is the share, the last is the file, and what lies between is the folder.
// Movies\Shows\S1\a.mkv therefore gives the share Movies and the folder Shows\S1. A path that is
// just a share still gives that share.
TEST_P(SmbParentFolderTest, SplitsShareAndFolder) {
    auto location = SmbParentFolderOf(GetParam().Path);
    EXPECT_EQ(location.Share, GetParam().Share);
    EXPECT_EQ(location.Folder, GetParam().Folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, SmbParentFolderTest,
                         ::testing::Values(SmbFolderCase{"Movies\\a.mkv", "Movies", ""},
                                           SmbFolderCase{"Movies\\Shows\\S1\\a.mkv", "Movies", "Shows\\S1"},
                                           SmbFolderCase{"Movies", "Movies", ""}));

TEST(MediaRecordsTest, RemoveAllDropsEveryOccurrence) {
    // The root stands at the start and again in the middle. Taking out both leaves /x/ and /y,
    // which join to /x//y; the double slash is not merged.
    EXPECT_EQ(RemoveAll("http://h:80/dav/x/http://h:80/dav/y", "http://h:80/dav"), "/x//y");
    EXPECT_EQ(RemoveAll("abc", ""), "abc");
}

}  // namespace
}  // namespace rz::app::mediatest
