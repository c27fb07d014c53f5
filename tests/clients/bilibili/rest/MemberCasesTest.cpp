// Members whose kinds differ between records of similar shape, read from the wire; and the depth bound of
// the recursive partition tree.
#include <gtest/gtest.h>

#include <string>

#include "clients/bilibili/rest/Envelopes.h"
#include "clients/bilibili/rest/UserRecords.h"
#include "clients/bilibili/rest/VideoMediaRecords.h"

namespace rz::bilibili {
namespace {

using json::BiliContract;
using json::JsonError;

// Each instance has the same signature whatever R is, so one table can hold function pointers for
// many record types. The record read is dropped, as only success or JsonError matters.
template <class R>
void ReadOnly(const std::string& text) {
    json::Read<R>(text, BiliContract);
}

// Read selects the record type, Text is the input and Reads says whether it must succeed. Name
// ends up in the test's name and has to be unique within its table.
struct MemberCase {
    const char* Name;
    void (*Read)(const std::string&);
    const char* Text;
    bool Reads;
};

class BiliMemberCases : public testing::TestWithParam<MemberCase> {};

TEST_P(BiliMemberCases, ReadOrFail) {
    const MemberCase& c = GetParam();
    if (c.Reads) {
        EXPECT_NO_THROW(c.Read(c.Text)) << c.Text;
    } else {
        // Only JsonError satisfies this; an exception of another type fails the case too.
        EXPECT_THROW(c.Read(c.Text), JsonError) << c.Text;
    }
}

// Members that look alike differ on purpose of the contract: favorite takes 1 in
// EpisodeInteractionResponse but fails with it in ArchiveRelationResponse, where it is a bool.
// 2147483648 is one above the int32 maximum, so it reads into a 64-bit member and fails in a
// 32-bit one. Text and numbers are never swapped: score reads "9.5" and refuses 9.5. Making one
// record's member match its sibling's type turns a row here red.
INSTANTIATE_TEST_SUITE_P(
    Media, BiliMemberCases,
    testing::Values(
        MemberCase{"RelationFlagIsBool", &ReadOnly<media::ArchiveRelationResponse>, R"({"favorite":1})", false},
        MemberCase{"InteractionFlagIsNumber", &ReadOnly<media::EpisodeInteractionResponse>, R"({"favorite":1})", true},
        MemberCase{"InteractionFlagNotBool", &ReadOnly<media::EpisodeInteractionResponse>, R"({"favorite":true})",
                   false},
        MemberCase{"LiveRoomIdIs32Bit", &ReadOnly<media::LiveAppPlayResponse>, R"({"room_id":2147483648})", false},
        MemberCase{"LiveUidIs64Bit", &ReadOnly<media::LiveAppPlayResponse>, R"({"uid":2147483648})", true},
        MemberCase{"AcceptQualityNullElement", &ReadOnly<media::LiveAppPlayCodec>, R"({"accept_qn":[1,null]})", false},
        MemberCase{"AreaIsNewNotNumber", &ReadOnly<media::LiveArea>, R"({"is_new":1})", false},
        MemberCase{"RowFactorIsFloat", &ReadOnly<media::LiveDanmakuResponse>, R"({"refresh_row_factor":0.5})", true},
        MemberCase{"RefreshRateIsInt", &ReadOnly<media::LiveDanmakuResponse>, R"({"refresh_rate":0.5})", false},
        MemberCase{"LastPlayTimeIs32Bit", &ReadOnly<media::PlayerWbiResponse>, R"({"last_play_time":2147483648})",
                   false},
        MemberCase{"LastPlayCidIs64Bit", &ReadOnly<media::PlayerWbiResponse>, R"({"last_play_cid":2147483648})", true},
        MemberCase{"CardMidIsText", &ReadOnly<media::VideoPageAuthorDetail>, R"({"mid":"42"})", true},
        MemberCase{"CardMidNotNumber", &ReadOnly<media::VideoPageAuthorDetail>, R"({"mid":42})", false},
        MemberCase{"SteinGateIsNumber", &ReadOnly<media::Rights>, R"({"is_stein_gate":true})", false},
        MemberCase{"TimelineTodayIsNumber", &ReadOnly<media::PgcTimeLineItem>, R"({"is_today":false})", false},
        MemberCase{"IndexScoreIsText", &ReadOnly<media::PgcIndexItem>, R"({"score":"9.5"})", true},
        MemberCase{"IndexScoreNotNumber", &ReadOnly<media::PgcIndexItem>, R"({"score":9.5})", false},
        MemberCase{"CardIndexNotNull", &ReadOnly<media::RecommendCard>, R"({"idx":null})", false},
        MemberCase{"TagRidNotNull", &ReadOnly<media::PartitionTag>, R"({"rid":null})", false},
        MemberCase{"VideoRidNullable", &ReadOnly<media::PartitionVideo>, R"({"rid":null})", true},
        MemberCase{"SubtitleAllowSubmitNotNull", &ReadOnly<media::SubtitleIndexResponse>, R"({"allow_submit":null})",
                   false}),
    [](const auto& info) { return std::string(info.param.Name); });

// This runs the same test body over a second table, kept apart by the prefix User. Null is the
// other dividing line here: level may be null in Mine but not in MyInfo, and special may be null
// in UserRelationResponse but not in RelatedUser. An integer member refuses any fraction, so
// msg_key 1.0 fails although its value is whole.
INSTANTIATE_TEST_SUITE_P(
    User, BiliMemberCases,
    testing::Values(
        MemberCase{"FansIsNumber", &ReadOnly<user::MessageUser>, R"({"fans":true})", false},
        MemberCase{"FollowIsBool", &ReadOnly<user::MessageUser>, R"({"follow":1})", false},
        MemberCase{"LatestViewIs32Bit", &ReadOnly<user::LikeMesageLatest>, R"({"last_view_at":2147483648})", false},
        MemberCase{"ReplyViewIs64Bit", &ReadOnly<user::ReplyMessageResponse>, R"({"last_view_at":2147483648})", true},
        MemberCase{"MessageKeyWhole", &ReadOnly<user::BiliChatMsg>, R"({"msg_key":9007199254740993})", true},
        MemberCase{"MessageKeyNoFraction", &ReadOnly<user::BiliChatMsg>, R"({"msg_key":1.0})", false},
        MemberCase{"RelatedSpecialNotNull", &ReadOnly<user::RelatedUser>, R"({"special":null})", false},
        MemberCase{"RelationSpecialNullable", &ReadOnly<user::UserRelationResponse>, R"({"special":null})", true},
        MemberCase{"MediaTimeNotNull", &ReadOnly<user::FavoriteMedia>, R"({"ctime":null})", false},
        MemberCase{"FolderTimeNullable", &ReadOnly<user::FavoriteListDetail>, R"({"ctime":null})", true},
        MemberCase{"ArchiveInteractiveIsBool", &ReadOnly<user::UgcSeasonArchive>, R"({"interactive_video":0})", false},
        MemberCase{"ShowUpIsBool", &ReadOnly<user::ViewLaterVideo>, R"({"show_up":1})", false},
        MemberCase{"ShowUpNullable", &ReadOnly<user::ViewLaterVideo>, R"({"show_up":null,"forbid_fav":null})", true},
        MemberCase{"InfoLevelNotNull", &ReadOnly<user::MyInfo>, R"({"level":null})", false},
        MemberCase{"MineLevelNullable", &ReadOnly<user::Mine>, R"({"level":null})", true},
        MemberCase{"CoinsAreDouble", &ReadOnly<user::MyInfo>, R"({"coins":12.5})", true},
        MemberCase{"CoinsNotText", &ReadOnly<user::MyInfo>, R"({"coins":"12.5"})", false},
        MemberCase{"BangumiSeasonIs32Bit", &ReadOnly<user::FavoritePgcItem>, R"({"season_id":2147483648})", false},
        MemberCase{"BangumiTimeIs64Bit", &ReadOnly<user::FavoritePgcItem>, R"({"mtime":2147483648})", true}),
    [](const auto& info) { return std::string(info.param.Name); });

using Partitions = BiliDataResponse<std::vector<media::VideoPartition>>;

// A chain of partitions `levels` deep in the data list; the deepest carries an empty children array.
std::string PartitionChain(int levels) {
    // Each level opens an object and its children array, and the second loop closes both.
    // PartitionChain(2) gives {"data":[{"tid":1,"children":[{"tid":2,"children":[]}]}]}.
    std::string text = R"({"data":[)";
    for (int i = 1; i <= levels; ++i) text += R"({"tid":)" + std::to_string(i) + R"(,"children":[)";
    for (int i = 1; i <= levels; ++i) text += "]}";
    return text + "]}";
}

// The envelope and its data array take two nesting levels and each partition two more, for its
// object and its children array. So 31 partitions make 2 + 62 = 64 levels, which still read, and
// 32 make 66, which fail. Another container around the tree would lower the number of partitions
// that fit.
TEST(BiliPartitionTree, ThirtyOneLevelsReadAndWriteBackAndThirtyTwoFail) {
    auto tree = json::Read<Partitions>(PartitionChain(31), BiliContract);
    // The pointer goes into the tree itself and not to a copy, so the child added through it at
    // the end changes what is written. Elements are optional, hence the dereference before taking
    // the address.
    media::VideoPartition* p = &*(*tree.Data)[0];
    // Thirty steps lead from the partition with tid 1 to the one with tid 31.
    for (int level = 1; level < 31; ++level) p = &*(*p->Children)[0];
    EXPECT_EQ(p->Tid, 31);
    // The deepest children array was sent empty, so the list is present with size 0. The
    // emplace_back below needs it to be present.
    ASSERT_TRUE(p->Children);
    EXPECT_TRUE(p->Children->empty());
    // The round trip has to come before the tree is changed below, since the writer must still
    // accept it at exactly 64 levels.
    auto again = json::Read<Partitions>(json::Write(tree, BiliContract), BiliContract);
    EXPECT_TRUE(json::Equals(tree, again));

    EXPECT_THROW(json::Read<Partitions>(PartitionChain(32), BiliContract), JsonError);
    // One more child below the deepest partition cannot be written either.
    p->Children->emplace_back(media::VideoPartition{});
    // The added partition's object alone is level 65: the envelope, the data array, 62 levels for
    // the 31 partitions above it, and itself. The writer thus refuses what the reader could not
    // take back.
    EXPECT_THROW(json::Write(tree, BiliContract), JsonError);
}

// The input names is_bangumi before children, yet the output has it after them: the writer follows
// the order of the record's declaration and not that of the text it read.
TEST(BiliPartitionTree, SubtreesAreWrittenBeforeTheParentsLastMember) {
    auto tree = json::Read<media::VideoPartition>(
        R"({"tid":1,"is_bangumi":1,"children":[{"tid":2,"children":[{"tid":3}]},{"tid":4}]})", BiliContract);
    std::string text = json::Write(tree, BiliContract);
    auto at = [&](const std::string& s) { return text.find(s); };
    // Writing goes depth first, so the whole subtree of tid 2, with tid 3 in it, is finished
    // before its sibling tid 4 starts.
    EXPECT_LT(at("\"tid\": 3"), at("\"tid\": 4"));
    EXPECT_LT(at("\"tid\": 4"), text.rfind("\"is_bangumi\": 1"));
    // The first and the last position are the same, so the value 1 is not repeated for a child;
    // only the root was sent it.
    EXPECT_EQ(text.find("\"is_bangumi\": 1"), text.rfind("\"is_bangumi\": 1"));
}

}  // namespace
}  // namespace rz::bilibili
