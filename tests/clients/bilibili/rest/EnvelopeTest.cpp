// Reading and writing the Bilibili REST envelopes, and the strict reading rules every record follows.
#include <gtest/gtest.h>

#include <string>

#include "clients/bilibili/rest/Envelopes.h"
#include "clients/bilibili/rest/UserRecords.h"
#include "clients/bilibili/rest/VideoMediaRecords.h"

namespace rz::bilibili {
namespace {

using json::BiliContract;
using json::JsonError;
using PgcReply = BiliDataResponse<media::PgcDetailResponse>;
using PartitionVideos = BiliDataResponse<std::vector<media::PartitionVideo>>;

// The optional around T lets the text null come back as an empty optional, while any fault in the
// text throws JsonError. A test can so tell three outcomes apart: no envelope, an envelope without
// a payload, and a failed read.
template <class T>
std::optional<T> ReadReply(const std::string& text) {
    return json::Read<std::optional<T>>(text, BiliContract);
}

// Both texts hold the same four members in a different order, so the equality at the end holds
// only if the reader assigns members by key and not by position.
TEST(BiliEnvelope, ReadsStatusAndPayloadInAnyOrder) {
    auto ordered = ReadReply<PgcReply>(R"({"code":-101,"message":"not signed in","ttl":1,"data":{"season_id":7}})");
    auto shuffled = ReadReply<PgcReply>(R"({"ttl":1,"data":{"season_id":7},"message":"not signed in","code":-101})");
    ASSERT_TRUE(ordered && ordered->Data);
    EXPECT_EQ(ordered->Code, -101);
    EXPECT_EQ(ordered->Message, "not signed in");
    EXPECT_EQ(ordered->TTL, 1);
    EXPECT_EQ(ordered->Data->SeasonId, 7);
    EXPECT_TRUE(json::Equals(*ordered, *shuffled));
}

// Name becomes the suffix of the test's name, so it has to be unique in its table and made of
// letters, digits or underscores. HasPayload is the expected state of Data after the read, not
// whether the text has some payload member.
struct PayloadCase {
    const char* Name;
    const char* Text;
    bool HasPayload;
};

class BiliEnvelopePayload : public testing::TestWithParam<PayloadCase> {};

// Every case has to give an envelope; only the presence of Data differs. A missing or null payload
// is thus a normal reply here and not an error.
TEST_P(BiliEnvelopePayload, ReadsWithoutFailing) {
    auto reply = ReadReply<PgcReply>(GetParam().Text);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->Data.has_value(), GetParam().HasPayload);
}

// Keys match by exact case, so DATA is an unknown member and is skipped, as is result in a data
// envelope. An empty object still counts as a payload: the record is present with its members at
// their defaults. Unknown members are skipped at any place around the known ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, BiliEnvelopePayload,
    testing::Values(
        PayloadCase{"DataNull", R"({"code":0,"data":null})", false},
        PayloadCase{"DataMissing", R"({"code":0,"message":"0"})", false},
        PayloadCase{"ResultInADataEnvelope", R"({"code":0,"result":{"season_id":1}})", false},
        PayloadCase{"KeyInOtherCase", R"({"Code":5,"DATA":{"season_id":1}})", false},
        PayloadCase{"EmptyObject", R"({"data":{}})", true},
        PayloadCase{"UndeclaredMembersAround",
                    R"({"x":{"a":[1,{"b":null}]},"data":{"y":[[]],"season_id":2},"z":[{"c":"d"}],"code":0})", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Code with a capital is not the declared key, so the 5 is dropped and Code stays 0. The empty
// data object makes the payload present, which lets the test look at the defaults inside it: 0 for
// numbers, no value for optional members.
TEST(BiliEnvelope, MissingMembersKeepTheirDefaults) {
    auto reply = ReadReply<PgcReply>(R"({"Code":5,"data":{}})");
    ASSERT_TRUE(reply && reply->Data);
    EXPECT_EQ(reply->Code, 0);
    EXPECT_EQ(reply->Message, std::nullopt);
    EXPECT_EQ(reply->TTL, 0);
    EXPECT_EQ(reply->Data->SeasonId, 0);
    EXPECT_EQ(reply->Data->Title, std::nullopt);
    EXPECT_EQ(reply->Data->Modules, std::nullopt);
}

// The second data object replaces the first as a whole and is not merged into it. Title "a" came
// only with the first one, so it is gone after the second is read.
TEST(BiliEnvelope, AMemberSentTwiceKeepsTheLaterValue) {
    auto reply =
        ReadReply<PgcReply>(R"({"code":1,"data":{"season_id":1,"title":"a"},"code":2,"data":{"season_id":3}})");
    ASSERT_TRUE(reply && reply->Data);
    EXPECT_EQ(reply->Code, 2);
    EXPECT_EQ(reply->Data->SeasonId, 3);
    EXPECT_EQ(reply->Data->Title, std::nullopt);
}

// BiliResponse declares no payload, so data is skipped like any unknown member and the status can
// be read without knowing the payload's type.
TEST(BiliEnvelope, TheStatusPartAloneReadsAnyReply) {
    auto status = json::Read<BiliResponse>(R"({"data":{"x":[1]},"ttl":1,"code":-400,"message":"bad"})", BiliContract);
    EXPECT_EQ(status.Code, -400);
    EXPECT_EQ(status.Message, "bad");
    EXPECT_EQ(status.TTL, 1);
    // Default members are written too, an unset message as null, so the output has the same keys
    // whatever was read.
    EXPECT_EQ(json::Write(BiliResponse{}, BiliContract),
              "{\r\n  \"code\": 0,\r\n  \"message\": null,\r\n  \"ttl\": 0\r\n}");
}

// Blanks around the value are allowed. An empty optional is written as null again, so null
// survives both directions.
TEST(BiliEnvelope, TheTextNullIsNoEnvelope) {
    EXPECT_EQ(ReadReply<PgcReply>(" null "), std::nullopt);
    EXPECT_EQ(json::Write(std::optional<PgcReply>{}, BiliContract), "null");
}

// Both members carry a value under the same inner key, so "y" can only come from result. The
// second read shows that data is no fallback when result is missing.
TEST(BiliEnvelope, ResultEnvelopeReadsResultAndSkipsData) {
    using Timeline = BiliResultResponse<media::PgcTimeLineResponse>;
    auto reply =
        ReadReply<Timeline>(R"({"code":0,"data":{"current_time_text":"x"},"result":{"current_time_text":"y"}})");
    ASSERT_TRUE(reply && reply->Result);
    EXPECT_EQ(reply->Result->Subtitle, "y");
    EXPECT_EQ(ReadReply<Timeline>(R"({"data":{}})")->Result, std::nullopt);
}

TEST(BiliEnvelope, ListPayloads) {
    auto empty = ReadReply<PartitionVideos>(R"({"data":[]})");
    ASSERT_TRUE(empty && empty->Data);
    EXPECT_TRUE(empty->Data->empty());
    // A null element keeps its place in the list as an empty optional, so the size is 2 and a
    // caller has to check each element before using it.
    auto two = ReadReply<PartitionVideos>(R"({"data":[{"param":"a"},null]})");
    ASSERT_TRUE(two && two->Data);
    ASSERT_EQ(two->Data->size(), 2u);
    EXPECT_EQ((*two->Data)[0]->Parameter, "a");
    EXPECT_EQ((*two->Data)[1], std::nullopt);
    EXPECT_THROW(ReadReply<PartitionVideos>(R"({"data":{}})"), JsonError);
}

struct FailCase {
    const char* Name;
    const char* Text;
};

class BiliEnvelopeFails : public testing::TestWithParam<FailCase> {};

TEST_P(BiliEnvelopeFails, TheWholeReadFails) {
    EXPECT_THROW(ReadReply<PgcReply>(GetParam().Text), JsonError) << GetParam().Text;
}

// Each text breaks one rule. Values are not converted: "0" in quotes is no number, and 1e3 is
// refused although it equals 1000. 2147483648 is one above the largest int32. The syntax rules
// also hold inside members that are skipped, as the trailing comma in x shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BiliEnvelopeFails,
    testing::Values(FailCase{"CodeAsDigitText", R"({"code":"0"})"}, FailCase{"CodeWithFraction", R"({"code":1.5})"},
                    FailCase{"CodeWithExponent", R"({"code":1e3})"},
                    FailCase{"CodeOverInt32", R"({"code":2147483648})"}, FailCase{"CodeNull", R"({"code":null})"},
                    FailCase{"TtlNull", R"({"ttl":null})"}, FailCase{"CodeTrue", R"({"code":true})"},
                    FailCase{"MessageNumber", R"({"message":5})"}, FailCase{"DataString", R"({"data":"x"})"},
                    FailCase{"DataNumber", R"({"data":1})"}, FailCase{"DataArray", R"({"data":[]})"},
                    FailCase{"TopLevelArray", "[]"}, FailCase{"TopLevelNumber", "0"},
                    FailCase{"Comment", "{\"code\":0 /* c */}"}, FailCase{"TrailingComma", R"({"code":0,})"},
                    FailCase{"TrailingCommaInSkipped", R"({"x":[1,]})"},
                    FailCase{"TextAfterTheValue", R"({"code":0} {})"},
                    // A fault deep inside the payload fails the reply, with no partial record.
                    FailCase{"DeepFault", R"({"code":0,"data":{"modules":[{"data":{"episodes":[{"aid":"1"}]}}]}})"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The lowest int32 is still in range; the table above has the first value past the upper end.
TEST(BiliEnvelope, CodeInRangeReads) {
    EXPECT_EQ(ReadReply<PgcReply>(R"({"code":-2147483648})")->Code, INT32_MIN);
    EXPECT_EQ(ReadReply<PgcReply>(R"({"code":-101})")->Code, -101);
}

// depth counts the envelope object itself.
std::string Nested(int depth) {
    // The member x is undeclared, so everything below it is skipped text. Nested(4) gives
    // {"x":[{"y":[]}]}: the envelope, an array, an object and an array.
    std::string text = R"({"x":)";
    for (int i = 1; i < depth; ++i) text += i % 2 ? "[" : R"({"y":)";
    // Closing runs from the last opened level back to the first with the same odd and even rule,
    // so each bracket meets its own kind.
    for (int i = depth - 1; i >= 1; --i) text += i % 2 ? "]" : "}";
    return text + "}";
}

TEST(BiliEnvelope, NestingOf64LevelsReadsAnd65Fails) {
    EXPECT_NO_THROW(ReadReply<PgcReply>(Nested(64)));
    EXPECT_THROW(ReadReply<PgcReply>(Nested(65)), JsonError);
}

// The payload comes before the status members, whatever its key is called. A consumer that
// compares the text sees any change of order, indentation or line ending.
TEST(BiliEnvelope, WritesEveryMemberPayloadFirstIndentedWithCrLf) {
    EXPECT_EQ(json::Write(PgcReply{}, BiliContract),
              "{\r\n  \"data\": null,\r\n  \"code\": 0,\r\n  \"message\": null,\r\n  \"ttl\": 0\r\n}");
    BiliResultResponse<media::PlayerInformation> result;
    result.Code = -404;
    EXPECT_EQ(json::Write(result, BiliContract),
              "{\r\n  \"result\": null,\r\n  \"code\": -404,\r\n  \"message\": null,\r\n  \"ttl\": 0\r\n}");
    PartitionVideos list;
    // An emplaced empty list is written as [], while an unset one would be null; the two states
    // stay apart in the text.
    list.Data.emplace();
    EXPECT_EQ(json::Write(list, BiliContract),
              "{\r\n  \"data\": [],\r\n  \"code\": 0,\r\n  \"message\": null,\r\n  \"ttl\": 0\r\n}");
}

// A bool payload is not nullable, unlike a record payload: a missing data leaves it false, but
// null throws. The number 1 is not taken for true.
TEST(BiliEnvelope, BooleanPayload) {
    using Flag = BiliDataResponse<bool>;
    Flag f;
    f.Data = true;
    f.TTL = 1;
    EXPECT_EQ(json::Write(f, BiliContract),
              "{\r\n  \"data\": true,\r\n  \"code\": 0,\r\n  \"message\": null,\r\n  \"ttl\": 1\r\n}");
    EXPECT_FALSE(ReadReply<Flag>(R"({"code":0})")->Data);
    EXPECT_THROW(ReadReply<Flag>(R"({"data":null})"), JsonError);
    EXPECT_THROW(ReadReply<Flag>(R"({"data":1})"), JsonError);
}

// Members that the text leaves out must come back equal as well, so whatever the writer puts out
// for an unset member has to be something the reader accepts.
TEST(BiliEnvelope, RoundTripsAUserPayload) {
    auto reply = ReadReply<BiliDataResponse<user::MyInfo>>(
        R"({"code":0,"message":"0","ttl":1,"data":{"mid":42,"name":"n","sex":1,"vip":{"status":1}}})");
    ASSERT_TRUE(reply && reply->Data);
    auto again = ReadReply<BiliDataResponse<user::MyInfo>>(json::Write(*reply, BiliContract));
    ASSERT_TRUE(again);
    EXPECT_TRUE(json::Equals(*reply, *again));
    EXPECT_EQ(again->Data->Mid, 42);
}

}  // namespace
}  // namespace rz::bilibili
