/*
 * Pins how generated messages behave as values: when two are equal, how they hash, how they print,
 * and what the protobuf runtime does when it decodes, merges and encodes them. Inputs are mostly
 * hex strings that Bytes turns into wire data, and Encode or Hex turns results back into hex for
 * comparison. MessageEquals, MessageHash and MessageText are checked on messages built through
 * setters as well as on parsed ones. The later tests whose names start with Runtime record the
 * runtime's own choices, which the comparison rules have to live with.
 */
#include "Wire.h"

#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/dagw/component/avatar/common/common.pb.h"
#include "bilibili/pagination/pagination.pb.h"
#include "clients/bilibili/grpc/MessageValue.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using google::protobuf::Message;
using rz::bilibili::MessageEquals;
using rz::bilibili::MessageHash;
using rz::bilibili::MessageText;
using rz::test::Bytes;
using rz::test::Encode;
using rz::test::Hex;
namespace view = bilibili::app::view::v1;
namespace dm = bilibili::community::service::dm::v1;

template <typename T>
T Parse(std::string_view hex) {
    // A failed parse is recorded with its hex text and the message is still returned. ASSERT can't
    // be used here, since it needs a function that returns void.
    T message;
    EXPECT_TRUE(message.ParseFromString(Bytes(hex))) << hex;
    return message;
}

double NaNWithPayload(std::uint64_t payload) {
    // All exponent bits are set, so the payload decides the kind of value: nonzero gives a NaN, 0
    // would give infinity. It must stay below 2^52 to leave the exponent and sign alone. Bit 51
    // makes the NaN a quiet one.
    return std::bit_cast<double>(0x7ff0000000000000ull | payload);
}

TEST(BilibiliMessageContract, NewMessageIsEmptyAndHashesToOne) {
    const view::ViewReply reply;
    EXPECT_EQ(Encode(reply), "");
    // 1 is the hash of a message with nothing set; the unknown-field test below relies on it as
    // well.
    EXPECT_EQ(MessageHash(reply), 1);
    EXPECT_EQ(MessageText(reply), "{}");
    EXPECT_TRUE(MessageEquals(reply, Parse<view::ViewReply>("")));
}

TEST(BilibiliMessageContract, FloatingFieldsCompareByBitPattern) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double a;
        double b;
        bool equal;
        // Separate from equal because unequal values may share a hash, while equal ones must not
        // differ. Zero and negative zero are that case: unequal by bits, yet with the same hash.
        bool sameHash;
    } cases[] = {
        {"zero and negative zero", 0.0, -0.0, false, true},
        {"same NaN", nan, nan, true, true},
        {"NaNs with other payloads", NaNWithPayload(1ull << 51 | 1ull << 45), NaNWithPayload(1ull << 51 | 1ull << 46), false, false},
        {"equal numbers", 1.5, 1.5, true, true},
        {"other numbers", 1.5, 2.5, false, false},
    };
    for (const auto& c : cases) {
        view::Attention doubles[2];
        dm::PlayerDanmakuOpacity floats[2];
        doubles[0].set_pos_x(c.a);
        doubles[1].set_pos_x(c.b);
        // Narrowing to float drops the low 29 of the 52 fraction bits. The payload bits 45 and 46
        // land on bits 16 and 17, so the two NaNs stay different as floats too.
        floats[0].set_value(static_cast<float>(c.a));
        floats[1].set_value(static_cast<float>(c.b));
        EXPECT_EQ(MessageEquals(doubles[0], doubles[1]), c.equal) << c.name;
        EXPECT_EQ(MessageEquals(floats[0], floats[1]), c.equal) << c.name << " (float)";
        if (c.sameHash) {
            EXPECT_EQ(MessageHash(doubles[0]), MessageHash(doubles[1])) << c.name;
            EXPECT_EQ(MessageHash(floats[0]), MessageHash(floats[1])) << c.name << " (float)";
        } else {
            EXPECT_NE(MessageHash(doubles[0]), MessageHash(doubles[1])) << c.name;
        }
    }
}

TEST(BilibiliMessageContract, AbsentAndEmptyMessageFieldsDiffer) {
    view::ViewReply withEmpty;
    withEmpty.mutable_history();
    // 4A is field 9 with a length, and 00 is that length. The accessor alone made the field
    // present, so it is written although it has no content.
    EXPECT_EQ(Encode(withEmpty), "4A 00");
    EXPECT_FALSE(MessageEquals(withEmpty, view::ViewReply()));
    EXPECT_NE(MessageHash(withEmpty), MessageHash(view::ViewReply()));
    EXPECT_TRUE(MessageEquals(withEmpty, Parse<view::ViewReply>("4A 00")));

    // Oneof: the same empty member under another case is another value.
    view::ClickActivitySeasonReq reserve;
    view::ClickActivitySeasonReq favSeason;
    reserve.mutable_reserve();
    favSeason.mutable_fav_season();
    EXPECT_FALSE(MessageEquals(reserve, favSeason));
    EXPECT_NE(MessageHash(reserve), MessageHash(favSeason));
}

// Iteration order of a protobuf map is unspecified, so equality has to look entries up by key, and
// the hash must come out the same for every order.
TEST(BilibiliMessageContract, MapsCompareWhateverTheirOrder) {
    view::ViewReply ab;
    view::ViewReply ba;
    (*ab.mutable_t_icon())["a"].set_icon("1");
    (*ab.mutable_t_icon())["b"].set_icon("2");
    (*ba.mutable_t_icon())["b"].set_icon("2");
    (*ba.mutable_t_icon())["a"].set_icon("1");
    EXPECT_TRUE(MessageEquals(ab, ba));
    EXPECT_EQ(MessageHash(ab), MessageHash(ba));

    // Entries arriving in the other order on the wire.
    const view::ArcsPlayer wire1 = Parse<view::ArcsPlayer>("12 05 08 01 12 01 78 12 05 08 02 12 01 79");
    // The same two entries swapped. In 12 05 08 01 12 01 78, field 2 holds 5 bytes: key 1 and the
    // text "x"; the other entry maps 2 to "y".
    const view::ArcsPlayer wire2 = Parse<view::ArcsPlayer>("12 05 08 02 12 01 79 12 05 08 01 12 01 78");
    EXPECT_TRUE(MessageEquals(wire1, wire2));
    EXPECT_EQ(MessageHash(wire1), MessageHash(wire2));

    (*ba.mutable_t_icon())["a"].set_icon("3");
    EXPECT_FALSE(MessageEquals(ab, ba));
    // Leaves one entry against two, so the sizes differ even though the remaining entry matches.
    ba.mutable_t_icon()->erase("a");
    EXPECT_FALSE(MessageEquals(ab, ba));
}

TEST(BilibiliMessageContract, RepeatedFieldsCompareInOrder) {
    view::GetUserReq a;
    view::GetUserReq b;
    a.add_mids(1);
    a.add_mids(2);
    b.add_mids(2);
    b.add_mids(1);
    EXPECT_FALSE(MessageEquals(a, b));
    // The hash has to depend on position; a plain sum over the elements would give [1, 2] and [2,
    // 1] the same result.
    EXPECT_NE(MessageHash(a), MessageHash(b));
}

TEST(BilibiliMessageContract, MessagesOfOtherTypesNeverCompareEqual) {
    // Both messages are empty and would encode to the same zero bytes, so the type itself has to
    // take part in the comparison.
    EXPECT_FALSE(MessageEquals(bilibili::pagination::Pagination(), bilibili::pagination::PaginationReply()));
}

// Unknown fields: 100 varint 1, 99 string "a", 100 string "b".
constexpr const char* kUnknown = "A0 06 01 9A 06 01 61 A2 06 01 62";

// Unknown fields are compared as groups: numbers in the order first met, each with its values in
// order. kUnknown gives 100 with 1 and "b", then 99 with "a". Moving "b" next to the 1 changes
// neither group nor order, but starting with 99 does.
TEST(BilibiliMessageContract, UnknownFieldsCompareByNumberNotByInterleaving) {
    const auto read = Parse<view::ViewReq>(kUnknown);
    const auto regrouped = Parse<view::ViewReq>("A0 06 01 A2 06 01 62 9A 06 01 61");
    const auto otherValue = Parse<view::ViewReq>("A0 06 02 9A 06 01 61 A2 06 01 62");
    const auto otherOrder = Parse<view::ViewReq>("9A 06 01 61 A0 06 01 A2 06 01 62");
    EXPECT_TRUE(MessageEquals(read, regrouped));
    EXPECT_EQ(MessageHash(read), MessageHash(regrouped));
    EXPECT_FALSE(MessageEquals(read, otherValue));
    EXPECT_FALSE(MessageEquals(read, otherOrder)) << "numbers count in the order first met";
    EXPECT_FALSE(MessageEquals(read, view::ViewReq()));
    EXPECT_NE(MessageHash(read), 1);
}

TEST(BilibiliMessageContract, DecodingFollowsTheWireRules) {
    const struct {
        const char* name;
        // Each row owns a new message of its own type, and the base class lets one loop parse and
        // encode all of them.
        std::unique_ptr<Message> message;
        const char* input;
        // What the decoded message is written back as. The int32 row shows the effect: FF FF FF FF
        // 0F is 2^32 - 1, whose low 32 bits mean -1, and a negative int32 is written as a ten-byte
        // varint. A number of the wrong wire type becomes an unknown field and is written after
        // the known ones.
        const char* encoded;
    } cases[] = {
        {"packed and unpacked int64 mixed", std::make_unique<view::GetUserReq>(), "0A 02 01 02 08 03 08 04", "0A 04 01 02 03 04"},
        {"last scalar wins, also when it is 0", std::make_unique<view::ViewReq>(), "08 05 08 00", ""},
        {"last string wins, also when empty", std::make_unique<view::ViewReq>(), "12 01 78 12 00", ""},
        {"message field twice is merged", std::make_unique<dm::PostPanel>(), "4A 05 0A 01 61 10 03 4A 02 10 05", "4A 05 0A 01 61 10 05"},
        {"oneof member twice is merged", std::make_unique<view::ClickActivitySeasonReq>(), "1A 02 08 01 1A 02 10 02", "1A 04 08 01 10 02"},
        {"another oneof member replaces", std::make_unique<view::ClickActivitySeasonReq>(), "1A 02 08 01 22 00", "22 00"},
        {"map entry without a value", std::make_unique<view::ViewReply>(), "32 03 0A 01 6B", "32 05 0A 01 6B 12 00"},
        {"map key read twice keeps the last value", std::make_unique<view::ArcsPlayer>(), "12 05 08 07 12 01 78 12 05 08 07 12 01 79", "12 05 08 07 12 01 79"},
        {"enum number without a name is kept", std::make_unique<view::ExposePlayerCardReq>(), "08 09", "08 09"},
        {"bool from varint 2", std::make_unique<dm::CheckBox>(), "20 02", "20 01"},
        {"int32 from a long varint keeps the low 32 bits", std::make_unique<dm::PlayerDanmakuSpeed>(), "08 FF FF FF FF 0F", "08 FF FF FF FF FF FF FF FF FF 01"},
        {"string sent as a varint goes to the unknown fields", std::make_unique<view::ActivityResource>(), "08 05 1A 01 78", "1A 01 78 08 05"},
    };
    for (const auto& c : cases) {
        // Stops at the first input that does not parse, because encoding a half-read message would
        // say nothing.
        ASSERT_TRUE(c.message->ParseFromString(Bytes(c.input))) << c.name;
        EXPECT_EQ(Encode(*c.message), c.encoded) << c.name;
    }
}

TEST(BilibiliMessageContract, MalformedInputFails) {
    const struct {
        const char* name;
        // A tag is the field number times 8 plus the wire type, so 0E is field 1 with type 6 and
        // 0C is field 1 with type 4, end of group. AB 06 opens group 101 and B4 06 closes group
        // 102, so the two do not match.
        const char* input;
    } cases[] = {
        {"input ends inside a varint", "08 FF"},
        {"input ends inside a length", "1A 05 61"},
        {"varint longer than ten bytes", "08 FF FF FF FF FF FF FF FF FF FF 01"},
        {"tag with field number 0", "00 01"},
        {"wire type 6", "0E"},
        {"wire type 7", "0F"},
        {"end-group tag ends the message", "0C"},
        {"end-group tag of another group", "AB 06 B4 06"},
    };
    for (const auto& c : cases) {
        // Fresh for each case; after a failed parse its contents are unspecified, so the return
        // value is all that is checked.
        view::ActivityResource message;
        EXPECT_FALSE(message.ParseFromString(Bytes(c.input))) << c.name;
    }
}

// Unknown groups nested n deep under field 1000 of a message.
std::string NestedGroups(int depth) {
    std::string bytes;
    // C3 3E is 8003, or 1000 * 8 + 3, which starts a group; C4 3E is 8004 and ends it. Writing all
    // starts before all ends is what nests them.
    for (int i = 0; i < depth; ++i) bytes += Bytes("C3 3E");
    for (int i = 0; i < depth; ++i) bytes += Bytes("C4 3E");
    return bytes;
}

TEST(BilibiliMessageContract, NestingIsLimitedToOneHundredLevels) {
    view::ActivityResource message;
    // The runtime's default recursion limit is 100, and unknown groups use it up just as known
    // messages do. 100 and 101 test both sides of the boundary.
    EXPECT_TRUE(message.ParseFromString(NestedGroups(100)));
    EXPECT_FALSE(message.ParseFromString(NestedGroups(101)));
}

TEST(BilibiliMessageContract, MergeTakesOverWhatIsSet) {
    view::ViewReply target;
    target.set_bvid("BV1");
    target.add_pages()->set_download_title("1");
    (*target.mutable_t_icon())["k"].set_icon("old");
    // bvid stays unset here. Indexing the map with "k" inserts an empty entry, which counts as
    // present and takes part in the merge.
    view::ViewReply source;
    source.set_play_param(2);
    source.add_pages()->set_download_title("2");
    (*source.mutable_t_icon())["k"];
    source.mutable_history()->set_cid(3);
    target.MergeFrom(source);
    EXPECT_EQ(target.bvid(), "BV1") << "an empty text leaves the value";
    EXPECT_EQ(target.play_param(), 2);
    // Repeated fields are appended, so the source's page follows the target's own. The check must
    // stop the test on failure because pages(1) is read next.
    ASSERT_EQ(target.pages_size(), 2);
    EXPECT_EQ(target.pages(1).download_title(), "2");
    EXPECT_EQ(target.t_icon().at("k").icon(), "") << "a map value is replaced, not merged";
    EXPECT_EQ(target.history().cid(), 3);
}

TEST(BilibiliMessageContract, TextFormIsOneLineOfProto3Json) {
    view::ViewReq request;
    request.set_aid(1);
    request.set_fnval(16);
    // Proto3 JSON writes 64-bit integers as strings, since many readers hold numbers as doubles.
    // That is why aid is quoted and fnval is not.
    EXPECT_EQ(MessageText(request), R"({"aid":"1","fnval":16})");

    view::Tab tab;
    tab.set_otype(view::TopicNA);
    EXPECT_EQ(MessageText(tab), R"({"otype":"TopicNA"})");
    // Proto3 enums are open: a number without a name is kept, and then printed as the number.
    tab.set_otype(static_cast<view::TabOtype>(7));
    EXPECT_EQ(MessageText(tab), R"({"otype":7})");

    view::Attention attention;
    attention.set_pos_x(std::numeric_limits<double>::quiet_NaN());
    attention.set_pos_y(-std::numeric_limits<double>::infinity());
    attention.set_start_time(2);
    // JSON has no literals for NaN and infinity, so they become strings. The start time is set
    // last but printed first, so the order of the setter calls doesn't matter.
    EXPECT_EQ(MessageText(attention), R"({"startTime":2,"posX":"NaN","posY":"-Infinity"})");

    dm::PlayerDanmakuOpacity opacity;
    opacity.set_value(0.1f);
    // Floats print with the digits a float needs. Widened to double first, the same value would
    // show as 0.10000000149011612.
    EXPECT_EQ(MessageText(opacity), R"({"value":0.1})");

    dm::DmExpoReportReq report;
    report.set_dmids(std::string("\x01\x02", 2));
    EXPECT_EQ(MessageText(report), R"({"dmids":"AQI="})");

    view::ArcsPlayer player;
    (*player.mutable_player_info())[7] = "x";
    (*player.mutable_player_info())[2] = "y";
    player.set_aid(5);
    // Map keys are sorted, 2 before 7 although 7 was inserted first, which keeps the text the same
    // for equal maps. JSON keys are strings, hence the quotes.
    EXPECT_EQ(MessageText(player), R"({"aid":"5","playerInfo":{"2":"y","7":"x"}})");

    bilibili::dagw::component::avatar::common::ResourceSource source;
    source.set_local(bilibili::dagw::component::avatar::common::ResourceSource::LOCAL_RES_INVALID);
    EXPECT_EQ(MessageText(source), R"({"local":"LOCAL_RES_INVALID"})") << "a set oneof member shows at its default";

    view::ActivityResource resource;
    // The setter accepts the invalid byte FF, so the text form has to cope with it: it prints
    // U+FFFD, the bytes EF BF BD. The newline is escaped, which keeps the output on one line.
    resource.set_mod_pool_name(std::string("a\"\n\xFF", 4));
    EXPECT_EQ(MessageText(resource), "{\"modPoolName\":\"a\\\"\\n\xEF\xBF\xBD\"}");
}

// An Any whose type nobody here knows still prints, as its type URL and its bytes; the runtime's
// own JSON printer refuses such a message.
TEST(BilibiliMessageContract, TextFormOfAnUnresolvableAnyKeepsTypeAndBytes) {
    view::CM cm;
    cm.mutable_source_content()->set_type_url("type.googleapis.com/bilibili.ad.v1.SourceContentDto");
    cm.mutable_source_content()->set_value(std::string("\x08\x01", 2));
    EXPECT_EQ(MessageText(cm),
              R"({"sourceContent":{"@type":"type.googleapis.com/bilibili.ad.v1.SourceContentDto","@value":"CAE="}})");
    std::string json;
    EXPECT_FALSE(google::protobuf::util::MessageToJsonString(cm, &json).ok());

    view::ViewReply reply;
    reply.mutable_cm_under_player();
    // A present but empty Any keeps both keys, so it can be told apart from an absent one.
    EXPECT_EQ(MessageText(reply), R"({"cmUnderPlayer":{"@type":"","@value":""}})");
}

// Where the C++ runtime differs from the message rules we follow the runtime; these pin what it does.
TEST(BilibiliMessageContract, RuntimeWritesNegativeZero) {
    view::Attention attention;
    attention.set_pos_x(-0.0);
    // 19 is field 3 as a 64-bit value in little-endian order, so the sign bit ends up in the last
    // byte, 80. Negative zero is written because its bits are not all zero.
    EXPECT_EQ(Encode(attention), "19 00 00 00 00 00 00 00 80");
    const auto back = Parse<view::Attention>("19 00 00 00 00 00 00 00 80");
    // signbit is needed because -0.0 == 0.0 is true and would not show a lost sign.
    EXPECT_TRUE(std::signbit(back.pos_x()));
    EXPECT_TRUE(MessageEquals(back, attention));

    dm::DmPlayerConfigReq request;
    request.mutable_opacity()->set_value(-0.0f);
    EXPECT_EQ(Encode(request), "6A 05 0D 00 00 00 80");

    view::Attention target;
    target.set_pos_x(2.0);
    target.MergeFrom(attention);
    EXPECT_TRUE(std::signbit(target.pos_x())) << "merge takes over -0.0";
}

TEST(BilibiliMessageContract, RuntimeWritesUnknownFieldsInTheOrderRead) {
    // Gives back the interleaving as read, so two messages that MessageEquals treats as equal may
    // still encode to different bytes.
    EXPECT_EQ(Encode(Parse<view::ViewReq>(kUnknown)), kUnknown);
}

TEST(BilibiliMessageContract, RuntimeWritesMapsInKeyOrderWhenDeterministic) {
    view::ArcsPlayer player;
    (*player.mutable_player_info())[7] = "x";
    (*player.mutable_player_info())[2] = "y";
    std::string bytes;
    {
        // The streams live in their own block because the coded stream hands over its last
        // buffered bytes when destroyed. Reading the string before that could show incomplete
        // output.
        google::protobuf::io::StringOutputStream stream(&bytes);
        google::protobuf::io::CodedOutputStream output(&stream);
        // Without this setting the order of map entries in the output is unspecified.
        output.SetSerializationDeterministic(true);
        ASSERT_TRUE(player.SerializeToCodedStream(&output));
    }
    EXPECT_EQ(Hex(bytes), "12 05 08 02 12 01 79 12 05 08 07 12 01 78");
}

TEST(BilibiliMessageContract, RuntimeRefusesInvalidUtf8InStringFields) {
    dm::DanmakuElem element;
    // 3A is field 7 with a length. FF and FE never occur in valid UTF-8, and for a proto3 string
    // field that makes the whole parse fail.
    EXPECT_FALSE(element.ParseFromString(Bytes("3A 02 FF FE")));
    dm::DmExpoReportReq report;
    EXPECT_TRUE(report.ParseFromString(Bytes("1A 02 FF FE"))) << "bytes fields take any bytes";
}

}  // namespace
