// Bilibili REST records: derived records, strict member kinds, value equality of the keyed records, the
// account gender, untyped members and the escaping of written text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clients/bilibili/rest/UserRecords.h"
#include "clients/bilibili/rest/VideoMediaRecords.h"

namespace rz::bilibili {
namespace {

using json::BiliContract;
using json::JsonError;

// Each test reads through this one path, so all of them use the same contract. Text that does not
// fit the record leaves as a JsonError, which the failure tests wait for.
template <class T>
T ReadAs(const std::string& text) {
    return json::Read<T>(text, BiliContract);
}

// The keys of a written object, in order.
std::vector<std::string> WrittenKeys(const std::string& json) {
    // This relies on the writer's layout: CRLF line ends and two spaces of indentation for the
    // outer object. Members of nested objects sit deeper, so a space stands where the pattern
    // wants the quote and they are left out.
    std::vector<std::string> keys;
    for (std::size_t at = json.find("\r\n  \""); at != std::string::npos; at = json.find("\r\n  \"", at + 1)) {
        // The pattern is five characters long (CR, LF, two spaces, a quote), so at + 5 is the
        // first letter of the key. For an object that opens with uid, the match is at 1, the key
        // starts at 6 and its closing quote is at 9, which gives a length of 3.
        std::size_t start = at + 5;
        keys.push_back(json.substr(start, json.find('"', start) - start));
    }
    return keys;
}

// A derived record must come out as one flat object, with its own members in front and those of
// the base behind them. The comparison is by order as well as by name, so moving a member in
// either record breaks it.
TEST(BiliRecords, DerivedRoomWritesItsOwnMembersThenTheBasesAsOneObject) {
    std::string text = json::Write(media::LiveFeedRoom{}, BiliContract);
    std::vector<std::string> expected{"roomid",
                                      "uname",
                                      "face",
                                      "live_time",
                                      "area_v2_id",
                                      "area_v2_name",
                                      "area_v2_parent_name",
                                      "area_v2_parent_id",
                                      "live_tag_name",
                                      "special_attention",
                                      "official_verify",
                                      "uid",
                                      "cover",
                                      "title",
                                      "quality_description",
                                      "session_id",
                                      "group_id",
                                      "online",
                                      "play_url",
                                      "play_url_h265",
                                      "current_quality",
                                      "pk_id",
                                      "link"};
    EXPECT_EQ(WrittenKeys(text), expected);
    // A default room still writes members that were not set: a plain number as 0 and an empty
    // optional as null.
    EXPECT_NE(text.find("\"roomid\": 0,"), std::string::npos);
    EXPECT_NE(text.find("\"uid\": null,"), std::string::npos);
    // The first eleven names belong to the derived room and uid, at index 11, is the first of the
    // base. A member added to the derived room has to move this offset too.
    EXPECT_EQ(WrittenKeys(json::Write(media::LiveRoomBase{}, BiliContract)),
              std::vector<std::string>(expected.begin() + 11, expected.end()));
}

TEST(BiliRecords, RoomsReadTheirOwnAndTheBaseMembers) {
    auto room = ReadAs<media::LiveFeedRoom>(R"({"roomid":7,"uid":5,"uname":"a"})");
    EXPECT_EQ(room.RoomId, 7);
    EXPECT_EQ(room.UserId, 5);
    EXPECT_EQ(room.UserName, "a");
    // The base has no roomid member, so this also shows that an unknown key is passed over instead
    // of failing the read.
    auto base = ReadAs<media::LiveRoomBase>(R"({"roomid":7,"uid":5})");
    EXPECT_EQ(base.UserId, 5);
    // These members are optional, so null reads as an empty value. The RoomId of the feed room
    // below is a plain number and the same null makes its read fail.
    auto card = ReadAs<media::LiveRoomCard>(R"({"id":null,"uname":"b","cover_left_style":null})");
    EXPECT_EQ(card.RoomId, std::nullopt);
    EXPECT_EQ(card.UpName, "b");
    EXPECT_EQ(card.CoverLeftContent, std::nullopt);
    EXPECT_THROW(ReadAs<media::LiveFeedRoom>(R"({"roomid":null})"), JsonError);
    EXPECT_THROW(ReadAs<media::LiveFeedRoom>(R"({"special_attention":1.5})"), JsonError);
}

// The order of the input does not matter: uri comes first in the text read here and last in the
// text written, because it belongs to the base farthest away.
TEST(BiliRecords, TwoLevelsOfBaseAreReadAndWrittenOwnFirst) {
    auto detail = ReadAs<user::ReplyMessageItemDetail>(
        R"({"uri":"u","desc":"d","source_id":3,"at_details":[{"mid":9}],"business_id":4})");
    EXPECT_EQ(detail.Description, "d");
    EXPECT_EQ(detail.SourceId, 3);
    // The assertion stops the test before the next line would dereference an empty optional or
    // index an empty list.
    ASSERT_TRUE(detail.AtDetails && detail.AtDetails->size() == 1);
    EXPECT_EQ((*detail.AtDetails)[0]->UserId, 9);
    EXPECT_EQ(detail.BusinessId, 4);
    EXPECT_EQ(detail.Uri, "u");
    // The parentheses around the vector are needed, since the preprocessor would otherwise take
    // the commas inside the braces as separators between macro arguments.
    EXPECT_EQ(WrittenKeys(json::Write(detail, BiliContract)),
              (std::vector<std::string>{"desc", "subject_id", "source_id", "source_content", "at_details", "type",
                                        "business", "business_id", "title", "image", "uri"}));
    auto chat = ReadAs<user::BiliChatUser>(R"({"mid":1,"name":"n","face":"f","level":null,"vip":{"status":1}})");
    EXPECT_EQ(chat.UserId, 1);
    EXPECT_EQ(chat.Publisher, "n");
    EXPECT_EQ(chat.Level, std::nullopt);
    ASSERT_TRUE(chat.Vip);
    EXPECT_EQ(chat.Vip->Status, 1);
}

// Each member text is read as one member of a PlayerInformation (int32, string, list of strings, list of int32,
// record, list of records), a VideoStatusInfo (int64, int64 or null) or a DashVideo (float).
struct KindCase {
    // Used as the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* Name;
    // One of player, stat, dash or author; ReadKindCase maps it to the record type and reports a
    // failure for other text.
    const char* Record;
    // The inside of a JSON object without its braces, which ReadKindCase puts around it.
    const char* Members;
    // False means that the read must end in a JsonError; another kind of exception fails the case.
    bool Reads;
};

// The record that is read gets dropped, since the cases ask just whether reading succeeds. The
// function has to return void because FAIL() leaves it with a plain return.
void ReadKindCase(const KindCase& c) {
    std::string text = std::string("{") + c.Members + "}";
    // As a string_view the name is compared by its characters. Comparing the raw pointer with a
    // literal would compare addresses.
    std::string_view record = c.Record;
    if (record == "player")
        json::Read<media::PlayerInformation>(text, BiliContract);
    else if (record == "stat")
        json::Read<media::VideoStatusInfo>(text, BiliContract);
    else if (record == "dash")
        json::Read<media::DashVideo>(text, BiliContract);
    else if (record == "author")
        json::Read<media::VideoPageAuthorDetail>(text, BiliContract);
    else
        FAIL() << record;
}

// An empty fixture is enough; it ties the parameter type to the suite name that TEST_P and the
// instantiation below share.
class BiliMemberKinds : public testing::TestWithParam<KindCase> {};

// One member of the wrong kind must fail the read of the record around it, not leave that member
// at its default.
TEST_P(BiliMemberKinds, ReadOrFailTheWholeRecord) {
    const KindCase& c = GetParam();
    if (c.Reads) {
        EXPECT_NO_THROW(ReadKindCase(c)) << c.Members;
    } else {
        EXPECT_THROW(ReadKindCase(c), JsonError) << c.Members;
    }
}

// The number limits are tested one step outside: 2147483648 is 2^31 and 9223372036854775808 is
// 2^63. 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, yet it must read. 1e3 is
// refused for its form although its value is whole. Null is accepted for strings, records, lists
// and optional numbers, but not for plain numbers or booleans, and the same holds for list
// elements. NestedFault shows that a fault two levels down still fails the outermost record.
INSTANTIATE_TEST_SUITE_P(Cases, BiliMemberKinds,
                         testing::Values(KindCase{"Int32", "player", R"("quality":-5)", true},
                                         KindCase{"Int32Fraction", "player", R"("quality":1.5)", false},
                                         KindCase{"Int32Exponent", "player", R"("quality":1e3)", false},
                                         KindCase{"Int32Text", "player", R"("quality":"1")", false},
                                         KindCase{"Int32Over", "player", R"("quality":2147483648)", false},
                                         KindCase{"Int32Null", "player", R"("quality":null)", false},
                                         KindCase{"Int32Bool", "player", R"("quality":true)", false},
                                         KindCase{"Int64Wide", "stat", R"("aid":9007199254740993)", true},
                                         KindCase{"Int64Over", "stat", R"("aid":9223372036854775808)", false},
                                         KindCase{"Int64Null", "stat", R"("aid":null)", false},
                                         KindCase{"NullableInt64Null", "stat", R"("favorite":null)", true},
                                         KindCase{"NullableInt64Text", "stat", R"("favorite":"1")", false},
                                         KindCase{"BoolTrue", "author", R"("approve":true)", true},
                                         KindCase{"BoolNumber", "author", R"("approve":1)", false},
                                         KindCase{"BoolText", "author", R"("approve":"true")", false},
                                         KindCase{"BoolNull", "author", R"("approve":null)", false},
                                         KindCase{"FloatNumber", "dash", R"("minBufferTime":1.5e-3)", true},
                                         KindCase{"FloatNull", "dash", R"("minBufferTime":null)", false},
                                         KindCase{"FloatText", "dash", R"("minBufferTime":"NaN")", false},
                                         KindCase{"StringNull", "player", R"("format":null)", true},
                                         KindCase{"StringNumber", "player", R"("format":1)", false},
                                         KindCase{"StringObject", "player", R"("format":{})", false},
                                         KindCase{"StringListWithNull", "player", R"("accept_description":["a",null])",
                                                  true},
                                         KindCase{"Int32ListWithNull", "player", R"("accept_quality":[1,null])", false},
                                         KindCase{"RecordNull", "player", R"("dash":null)", true},
                                         KindCase{"RecordArray", "player", R"("dash":[])", false},
                                         KindCase{"RecordNumber", "player", R"("dash":1)", false},
                                         KindCase{"ListNull", "player", R"("durl":null)", true},
                                         KindCase{"ListObject", "player", R"("durl":{})", false},
                                         KindCase{"ListElementWrongKind", "player", R"("durl":[{"size":1},2])", false},
                                         KindCase{"NestedFault", "player", R"("dash":{"video":[{"id":"1"}]})", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Members without a fixed type must survive reading, writing and reading again with their nesting
// intact, including nulls inside arrays.
TEST(BiliRecords, UntypedMembersHoldAnyValueWhole) {
    auto author = ReadAs<media::VideoPageAuthorDetail>(
        R"({"name_render":{"a":[1,"x",null]},"attentions":[1,{"b":true},null],"friend":3})");
    EXPECT_TRUE(author.name_render.IsJson());
    ASSERT_TRUE(author.attentions);
    EXPECT_EQ(author.attentions->size(), 3u);
    // The JSON key is friend, a C++ keyword, hence the underscore in the member's name.
    EXPECT_EQ(author.friend_, 3);
    auto back = ReadAs<media::VideoPageAuthorDetail>(json::Write(author, BiliContract));
    // The record was written with BiliContract, and the compact contract gives a form without
    // spacing, so the comparison does not depend on the layout in between.
    EXPECT_EQ(back.name_render.ToJson(json::CompactContract), R"({"a":[1,"x",null]})");
    EXPECT_EQ((*back.attentions)[1].ToJson(json::CompactContract), R"({"b":true})");
    auto none = ReadAs<media::VideoPageAuthorDetail>(R"({"name_render":null})");
    // A null is kept as a value of its own and written back as null, so the key does not disappear
    // from the object.
    EXPECT_TRUE(none.name_render.IsNull());
    EXPECT_NE(json::Write(none, BiliContract).find("\"name_render\": null"), std::string::npos);
}

TEST(BiliRecords, GenderKeepsAnyNumberAndFailsOnText) {
    EXPECT_EQ(ReadAs<user::MyInfo>(R"({"sex":2})").Gender, user::UserGender::Female);
    // The number goes into the enum as it is, without a check against the named values, so an
    // unexpected one from the service does not fail the whole record.
    EXPECT_EQ(ReadAs<user::MyInfo>(R"({"sex":5})").Gender, static_cast<user::UserGender>(5));
    // The two records differ here: Gender in Mine can be empty and takes null.
    EXPECT_EQ(ReadAs<user::Mine>(R"({"sex":null})").Gender, std::nullopt);
    // Neither digits in quotes nor the name of a value counts as a gender; the member must be a
    // JSON number.
    EXPECT_THROW(ReadAs<user::MyInfo>(R"({"sex":"1"})"), JsonError);
    EXPECT_THROW(ReadAs<user::MyInfo>(R"({"sex":"Male"})"), JsonError);
    user::Mine mine;
    mine.Gender = user::UserGender::Male;
    // Writing gives the number behind the enum, 1 for Male, and not its name.
    EXPECT_NE(json::Write(mine, BiliContract).find("\"sex\": 1,"), std::string::npos);
    // The chat user's "sex" is plain text.
    EXPECT_EQ(ReadAs<user::BiliChatUser>(R"({"sex":"x"})").Sex, "x");
}

TEST(BiliRecords, WrittenTextEscapesHtmlUnsafeAndNonAsciiCharacters) {
    media::PublisherInfo p;
    p.Publisher = "<a href=\"x\">&'+</a>\\\t\xE4\xB8\xAD";
    std::string text = json::Write(p, BiliContract);
    // Inside the raw string the backslashes are literal: the text must hold a doubled backslash
    // and then the two characters of the tab escape. The slash in the closing tag stays as it is.
    EXPECT_NE(text.find(R"("name": "\u003Ca href=\u0022x\u0022\u003E\u0026\u0027\u002B\u003C/a\u003E\\\t\u4E2D")"),
              std::string::npos)
        << text;
    // The escapes are just a matter of form: reading them back must give the same bytes.
    EXPECT_EQ(ReadAs<media::PublisherInfo>(text).Publisher, p.Publisher);
    media::DashVideo dash;
    // JSON has no notation for NaN, so the writer must throw instead of producing text that a
    // reader would reject.
    dash.MinBufferTime = NAN;
    EXPECT_THROW(json::Write(dash, BiliContract), JsonError);
    dash.MinBufferTime = 1.5f;
    EXPECT_NE(json::Write(dash, BiliContract).find("\"minBufferTime\": 1.5,"), std::string::npos);
}

// Keyed records compare and hash by one member alone.
template <class R>
void ExpectSameKey(const R& a, const R& b, bool equal) {
    // Both records are printed on a mismatch, which tells apart the several calls made from one
    // test.
    EXPECT_EQ(json::Equals(a, b), equal) << json::ToText(a) << " / " << json::ToText(b);
    if (equal) {
        // Equal records must hash alike or hashed containers would lose them. Unequal ones may
        // share a hash, so nothing is asked of them.
        EXPECT_EQ(json::Hash(a), json::Hash(b));
    }
}

TEST(BiliRecords, QualityDescriptionsCompareByQualityAlone) {
    media::LiveQualityDescription a, b;
    a.Quality = 80;
    a.Description = "HD";
    b.Quality = 80;
    b.Description = "high";
    ExpectSameKey(a, b, true);
    b.Quality = 150;
    ExpectSameKey(a, b, false);
    // With both keys empty the records still count as equal, although their descriptions differ.
    a.Quality.reset();
    b.Quality.reset();
    ExpectSameKey(a, b, true);
    // An empty quality and a quality of 0 are different keys; treating empty as 0 would merge the
    // two.
    b.Quality = 0;
    ExpectSameKey(a, b, false);
}

TEST(BiliRecords, PartitionVideosCompareByParameterWithCase) {
    media::PartitionVideo a, b;
    a.Title = "one";
    b.Title = "two";
    // Neither Parameter has been set yet, so the keys match and the different titles have no
    // effect.
    ExpectSameKey(a, b, true);
    // These two differ just in the case of their letters, and that must keep them apart.
    a.Parameter = "BV1x";
    b.Parameter = "bv1x";
    ExpectSameKey(a, b, false);
    b.Parameter = "BV1x";
    ExpectSameKey(a, b, true);
}

TEST(BiliRecords, IdKeyedRecordsIgnoreEveryOtherMember) {
    media::VideoPartition p1, p2;
    p1.Tid = p2.Tid = 1;
    p1.Name = "a";
    // Gives p2 a list with one default element while p1 has none, a difference that the comparison
    // must ignore.
    p2.Children.emplace(1);
    ExpectSameKey(p1, p2, true);
    p2.Tid = 2;
    ExpectSameKey(p1, p2, false);

    media::LiveAreaGroup g1, g2;
    g1.Id = g2.Id = 4;
    // An empty list that is present against one that is absent: still the same key.
    g2.AreaList.emplace();
    ExpectSameKey(g1, g2, true);
    media::LiveAreaDetailTag t1, t2;
    t1.Id = t2.Id = 4;
    t2.Type = 3;
    ExpectSameKey(t1, t2, true);

    user::RelatedTag r1, r2;
    // Ids may be negative, so -10 has to work as a key like others and stay distinct from the 0
    // tested below.
    r1.TagId = r2.TagId = -10;
    r1.Name = "special";
    r2.Count = 3;
    r2.Tip = "t";
    ExpectSameKey(r1, r2, true);
    r2.TagId = 0;
    ExpectSameKey(r1, r2, false);
}

// The counterpart of the keyed records: without a chosen key, a change in one member such as Name
// makes two records unequal.
TEST(BiliRecords, OtherRecordsCompareEveryMember) {
    media::PgcArea a, b;
    ExpectSameKey(a, b, true);
    b.Name = "x";
    ExpectSameKey(a, b, false);
    // A keyed record's text form still shows every member.
    media::LiveQualityDescription q;
    q.Quality = 80;
    // Description is not part of the key, yet it has to show up in the text; otherwise the
    // messages of ExpectSameKey would hide what differs.
    q.Description = "HD";
    EXPECT_NE(json::ToText(q).find("HD"), std::string::npos);
}

}  // namespace
}  // namespace rz::bilibili
