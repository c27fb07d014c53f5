/*
 * Keeps sample messages in three forms, a builder, the wire bytes in hex and the protobuf text,
 * and checks that the forms agree. Two tests compare the generated code with the bytes, one in
 * each direction. Two more run protoc as a separate process on the schema files and compare its
 * decoding and encoding with the same table. A new row is picked up by all four tests, so its
 * forms must match exactly, down to spaces and line ends. In the bytes a tag is the field number
 * times 8 plus the wire type: 08 is field 1 as a varint, 12 is field 2 with a length.
 */
#include "Wire.h"

#include "bilibili/account/service/v1/service.pb.h"
#include "bilibili/app/archive/v1/archive.pb.h"
#include "bilibili/app/dynamic/v2/dynamic.pb.h"
#include "bilibili/broadcast/message/main/main.pb.h"
#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/dagw/component/avatar/common/common.pb.h"
#include "bilibili/dagw/component/avatar/v1/avatar.pb.h"
#include "bilibili/metadata/device/device.pb.h"
#include "bilibili/pagination/pagination.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "clients/bilibili/grpc/MessageValue.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using google::protobuf::Message;
using rz::test::Bytes;
using rz::test::Encode;
namespace view = bilibili::app::view::v1;
namespace dm = bilibili::community::service::dm::v1;
namespace avatar = bilibili::dagw::component::avatar;
namespace dynamic = bilibili::app::dynamic::v2;
namespace search = bilibili::polymer::app::search::v1;

// One row of the table. build makes a new message on each call, so a test can't disturb another
// through a shared object. name is printed when a check fails, which is the only way to tell the
// rows apart inside the loops.
struct Fixture {
    const char* name;
    std::function<std::unique_ptr<Message>()> build;
    const char* bytes;
    // protoc's text for the bytes, read with nothing but the .proto files.
    const char* decoded;
};

// Hides the concrete message type behind Message, so rows of different types fit in one vector. T
// can't be deduced from a lambda, so a row names it, and that also fixes what auto& means in the
// row's lambda.
template <typename T>
std::function<std::unique_ptr<Message>()> Make(std::function<void(T&)> fill) {
    // fill is captured by copy because the returned function is stored in the table and runs long
    // after this call has ended.
    return [fill] {
        auto message = std::make_unique<T>();
        fill(*message);
        return message;
    };
}

const std::vector<Fixture>& Fixtures() {
    // Built on the first call and kept for the whole run, so the references handed to the tests
    // stay valid.
    static const std::vector<Fixture> fixtures = {
        {"view request for aid 1",
         Make<view::ViewReq>([](auto& m) { m.set_aid(1); m.set_fnval(16); }),
         "08 01 40 10", "aid: 1\nfnval: 16\n"},
        {"view request for a bvid",
         Make<view::ViewReq>([](auto& m) { m.set_bvid("BV1xy"); m.set_fnval(16); }),
         "12 05 42 56 31 78 79 40 10", "bvid: \"BV1xy\"\nfnval: 16\n"},
        {"view request with two-byte tags",
         Make<view::ViewReq>([](auto& m) { m.set_biz_extra("x"); m.set_refresh_num(1); m.mutable_pagination(); }),
         "82 01 01 78 B2 01 00 C0 01 01", "biz_extra: \"x\"\npagination {\n}\nrefresh_num: 1\n"},
        {"view reply, high fields and an empty Any",
         Make<view::ViewReply>([](auto& m) {
             // The setters run against the field numbers on purpose of the check: the bytes start
             // with cm_under_player, tag 82 03 = 2 + 3 * 128 = 386 = 48 * 8 + 2, and end with
             // argue_bar, tag C2 04 = 66 + 4 * 128 = 578 = 72 * 8 + 2. Output order comes from the
             // numbers, not from the calls.
             m.mutable_argue_bar();
             m.set_view_state(view::ViewHostOnlySelf);
             m.set_refresh_special_cell(true);
             m.set_notes_count(5);
             m.mutable_cm_under_player();
         }),
         "82 03 00 A0 03 01 B0 03 05 B8 04 01 C2 04 00",
         "cm_under_player {\n}\nrefresh_special_cell: true\nnotes_count: 5\nview_state: ViewHostOnlySelf\nargue_bar {\n}\n"},
        {"view reply map entry with an empty message value",
         Make<view::ViewReply>([](auto& m) { (*m.mutable_t_icon())["k"]; }),
         "32 05 0A 01 6B 12 00", "t_icon {\n  key: \"k\"\n  value {\n  }\n}\n"},
        {"view reply enum outside its values, negative",
         Make<view::ViewReply>([](auto& m) { m.set_ecode(static_cast<view::ECode>(-1)); }),
         "E0 01 FF FF FF FF FF FF FF FF FF 01", "ecode: -1\n"},
        {"activity resource colour",
         Make<view::ActivityResource>([](auto& m) { m.set_bg_color("#FFFFFF"); }),
         "1A 07 23 46 46 46 46 46 46", "bg_color: \"#FFFFFF\"\n"},
        {"packed mids",
         Make<view::GetUserReq>([](auto& m) { m.add_mids(1); m.add_mids(2); m.add_mids(300); m.set_only_fans(true); }),
         "0A 04 01 02 AC 02 20 01", "mids: 1\nmids: 2\nmids: 300\nonly_fans: true\n"},
        {"oneof member written in number order",
         Make<view::ClickActivitySeasonReq>([](auto& m) {
             m.set_order_type(view::BizTypeFavSeason);
             // Touching the member is enough to select it in the oneof, and an empty message is
             // still written, as 22 00: field 4 with length 0. It lands between order_type (field
             // 1) and action (field 5).
             m.mutable_fav_season();
             m.set_action(1);
         }),
         "08 04 22 00 28 01", "order_type: BizTypeFavSeason\nfav_season {\n}\naction: 1\n"},
        {"negative int32 takes ten bytes",
         Make<view::ContinuousPlayReq>([](auto& m) { m.set_autoplay(-1); }),
         "30 FF FF FF FF FF FF FF FF FF 01", "autoplay: -1\n"},
        {"bvid under its own number in the cache reply",
         Make<view::CacheViewReply>([](auto& m) { m.set_bvid("x"); }),
         "52 01 78", "bvid: \"x\"\n"},
        {"int64 to string map",
         Make<view::ArcsPlayer>([](auto& m) { m.set_aid(5); (*m.mutable_player_info())[7] = "x"; }),
         "08 05 12 05 08 07 12 01 78", "aid: 5\nplayer_info {\n  key: 7\n  value: \"x\"\n}\n"},
        {"danmaku segment request",
         Make<dm::DmSegMobileReq>([](auto& m) { m.set_pid(170001); m.set_oid(279786); m.set_type(1); m.set_segment_index(1); }),
         "08 91 B0 0A 10 EA 89 11 18 01 20 01", "pid: 170001\noid: 279786\ntype: 1\nsegment_index: 1\n"},
        {"danmaku element",
         Make<dm::DanmakuElem>([](auto& m) {
             m.set_id(1);
             // The value has no name in the enum, so the text form shows the number. Proto3 keeps
             // such values: 16777215 is 24 one bits, sent seven at a time as FF FF FF and a last
             // 07 for the remaining three.
             m.set_color(static_cast<dm::DmColorfulType>(16777215));
             m.set_content("abc");
             m.set_animation("x");
         }),
         "08 01 28 FF FF FF 07 3A 03 61 62 63 B2 01 01 78", "id: 1\ncolor: 16777215\ncontent: \"abc\"\nanimation: \"x\"\n"},
        {"packed segment rules",
         Make<dm::DmSegMobileReply>([](auto& m) { m.add_segment_rules(1); m.add_segment_rules(300); }),
         "22 03 01 AC 02", "segment_rules: 1\nsegment_rules: 300\n"},
        {"player configuration with a keyword field and a float",
         Make<dm::DmPlayerConfigReq>([](auto& m) {
             // The generated accessor ends in an underscore because switch is a C++ keyword; the
             // schema and the text form use the plain name.
             m.mutable_switch_()->set_value(true);
             m.mutable_switch_()->set_can_ignore(true);
             // A float is four little-endian bytes after a tag of wire type 5: 1.0f is 3F800000,
             // hence 0D 00 00 80 3F. With its tag that makes the length 05 of the enclosing field.
             m.mutable_opacity()->set_value(1.0f);
             // Reading through mutable_ marks the submessage as present although nothing in it is
             // set, so 82 01 00 is written: field 16, length 0.
             m.mutable_speed();
             m.mutable_people_proof()->set_value(true);
         }),
         "12 04 08 01 10 01 6A 05 0D 00 00 80 3F 82 01 00 D2 01 02 08 01",
         "switch {\n  value: true\n  can_ignore: true\n}\nopacity {\n  value: 1\n}\nspeed {\n}\npeople_proof {\n  value: true\n}\n"},
        {"repeated strings keep empty elements",
         Make<dm::ClickButton>([](auto& m) { m.add_portrait_text(""); m.add_portrait_text("x"); }),
         "0A 00 0A 01 78", "portrait_text: \"\"\nportrait_text: \"x\"\n"},
        {"danmaku response",
         Make<dm::Response>([](auto& m) { m.set_code(1); m.set_message("ok"); }),
         "08 01 12 02 6F 6B", "code: 1\nmessage: \"ok\"\n"},
        {"device field 16",
         Make<bilibili::metadata::device::Device>([](auto& m) { m.set_app_id(1); m.set_guest_id("x"); }),
         "08 01 82 01 01 78", "app_id: 1\nguest_id: \"x\"\n"},
        {"pagination",
         Make<bilibili::pagination::Pagination>([](auto& m) { m.set_page_size(20); m.set_next("abc"); }),
         "08 14 12 03 61 62 63", "page_size: 20\nnext: \"abc\"\n"},
        {"archive fields past 31",
         Make<bilibili::app::archive::v1::Arc>([](auto& m) { m.set_duration(60); m.set_short_link_v2("x"); m.set_up_from_v2(1); }),
         "80 01 3C C2 02 01 78 C8 02 01", "duration: 60\nshort_link_v2: \"x\"\nup_from_v2: 1\n"},
        {"name render",
         Make<bilibili::account::service::v1::NameRender>([](auto& m) {
             m.set_render_scheme(bilibili::account::service::v1::Colorful);
             // Even a single element is packed, so there are two lengths here: the outer 0C = 12
             // covers the tag 0A, the inner length 0A = 10 and the ten bytes of -1, which is
             // sign-extended to 64 bits before encoding.
             m.mutable_colors_info()->add_color_ids(-1);
         }),
         "08 01 12 0C 0A 0A FF FF FF FF FF FF FF FF FF 01",
         "render_scheme: Colorful\ncolors_info {\n  color_ids: -1\n}\n"},
        {"enum oneof member holding 0",
         Make<avatar::common::ResourceSource>([](auto& m) {
             m.set_src_type(avatar::common::ResourceSource::SRC_TYPE_URL);
             // A oneof member records that it was set, so its 0 is written as 20 00. An ordinary
             // proto3 field without presence would leave a 0 out.
             m.set_local(avatar::common::ResourceSource::LOCAL_RES_INVALID);
         }),
         "08 01 20 00", "src_type: SRC_TYPE_URL\nlocal: LOCAL_RES_INVALID\n"},
        {"tag configuration with a string map",
         Make<avatar::v1::LayerTagConfig>([](auto& m) {
             // A map entry travels as a small message with the key in field 1 and the value in
             // field 2. "k" and "v" take three bytes each, so the entry has length 06, and with
             // its own tag and length the configuration around it has 08.
             m.set_config_type(avatar::v1::LayerTagConfig::TAG_CFG_GENERAL);
             (*m.mutable_general_config()->mutable_web_css_style())["k"] = "v";
         }),
         "08 01 12 08 0A 06 0A 01 6B 12 01 76",
         "config_type: TAG_CFG_GENERAL\ngeneral_config {\n  web_css_style {\n    key: \"k\"\n    value: \"v\"\n  }\n}\n"},
        {"series search request",
         Make<search::SearchByTypeRequest>([](auto& m) {
             m.set_type(7);
             m.set_keyword("abc");
             // The nested page size 20 is 08 14, two bytes, which gives the 02 after tag 3A (field
             // 7).
             m.mutable_pagination()->set_page_size(20);
         }),
         "08 07 12 03 61 62 63 3A 02 08 14", "type: 7\nkeyword: \"abc\"\npagination {\n  page_size: 20\n}\n"},
        {"search item after its card members",
         Make<search::Item>([](auto& m) { m.set_spread_id(1); }),
         "C0 03 01", "spread_id: 1\n"},
        {"search item holding a question card down to a feed paragraph",
         Make<search::Item>([](auto& m) {
             // Five nested messages with nothing set in the innermost one. Each level adds a
             // one-byte tag and a one-byte length to the one inside it, so the lengths read 08,
             // 06, 04, 02, 00 from the outside in. Only the outermost tag, AA 03 for field 53,
             // needs two bytes.
             m.mutable_qa_card()->mutable_result()->add_bubbles()->add_paragraphs()->mutable_text();
         }),
         "AA 03 08 5A 06 1A 04 0A 02 1A 00",
         "qa_card {\n  result {\n    bubbles {\n      paragraphs {\n        text {\n        }\n      }\n    }\n  }\n}\n"},
        {"tips card field 134",
         Make<search::SearchTipsCard>([](auto& m) { m.set_cover_night("x"); }),
         "B2 08 01 78", "cover_night: \"x\"\n"},
        {"broadcast history report field 16",
         Make<bilibili::broadcast::message::main::HistoryReportEvent>([](auto& m) { m.set_start_ts(1); }),
         "80 01 01", "start_ts: 1\n"},
        {"feed bool in field 19",
         Make<dynamic::AdditionUP>([](auto& m) { m.set_is_premiere(true); }),
         "98 01 01", "is_premiere: true\n"},
        {"feed map with an empty message value",
         Make<dynamic::DynServerDetailsReply>([](auto& m) { (*m.mutable_items())[5]; }),
         "0A 04 08 05 12 00", "items {\n  key: 5\n  value {\n  }\n}\n"},
        {"feed oneof member written after the style",
         Make<dynamic::MdlDynSubscriptionNew>([](auto& m) {
             m.set_style(dynamic::mdl_dyn_subscription_new_style_live);
             // Selecting the member without filling it gives 1A 00, field 3 with length 0, so the
             // choice survives even though the card is empty.
             m.mutable_dyn_live_rcmd();
         }),
         "08 01 1A 00", "style: mdl_dyn_subscription_new_style_live\ndyn_live_rcmd {\n}\n"},
        {"feed packed int32 list",
         Make<dynamic::ModuleButtom>([](auto& m) {
             // The three numbers share one tag and one length, 22 03, followed by 01 02 04, since
             // repeated numbers are packed in proto3 by default.
             m.add_interaction_icons(1);
             m.add_interaction_icons(2);
             m.add_interaction_icons(4);
         }),
         "22 03 01 02 04", "interaction_icons: 1\ninteraction_icons: 2\ninteraction_icons: 4\n"},
    };
    return fixtures;
}

// Compares the serialized bytes exactly. Protobuf doesn't promise an order for map entries, so the
// map rows hold a single entry; a second one could make this comparison unstable.
TEST(BilibiliWire, FixturesEncodeToTheSchemaBytes) {
    for (const Fixture& fixture : Fixtures()) {
        EXPECT_EQ(Encode(*fixture.build()), fixture.bytes) << fixture.name;
    }
}

TEST(BilibiliWire, FixtureBytesDecodeToTheBuiltMessage) {
    for (const Fixture& fixture : Fixtures()) {
        const auto built = fixture.build();
        // New() makes an empty message of the same concrete type as built, which is known only at
        // run time here, and the caller owns it.
        std::unique_ptr<Message> parsed(built->New());
        // A failed parse ends the whole test, because comparing a half-read message would only add
        // misleading failures.
        ASSERT_TRUE(parsed->ParseFromString(Bytes(fixture.bytes))) << fixture.name;
        EXPECT_TRUE(rz::bilibili::MessageEquals(*parsed, *built)) << fixture.name;
        // Equal messages must also hash alike, even when one was parsed and the other was built by
        // setters.
        EXPECT_EQ(rz::bilibili::MessageHash(*parsed), rz::bilibili::MessageHash(*built)) << fixture.name;
    }
}

// Runs protoc over the .proto files with `input` on its standard input and returns its output.
std::string Protoc(const rz::test::TempDir& dir, const std::string& mode, const Message& type, const std::string& input) {
    // The file name is fixed, so every call in one directory overwrites the previous input. Calls
    // that share a directory must therefore run one after another, as the loops below do.
    const auto inputFile = dir.Path() / "input";
    rz::test::WriteFile(inputFile, input);
    // The three macros must be string literals for the pieces to join. The type's descriptor
    // supplies the message name and the schema path relative to an -I directory, so a ViewReq
    // gives --decode=bilibili.app.view.v1.ViewReq; the field values of type are not used.
    const std::string command = std::string(RZ_PROTOC) + " -I" RZ_BILIBILI_PROTO_DIR " -I" RZ_PROTOBUF_INCLUDE_DIR " --" +
                                mode + "=" + type.GetDescriptor()->full_name() + " " +
                                type.GetDescriptor()->file()->name() + " < " + inputFile.string();
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    // The fatal ASSERT macros can't be used in a function that returns a value, so the failure is
    // recorded above and the null pipe is kept from fread by hand.
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        // Appends by count and not as a C string, since encoded output may contain zero bytes.
        output.append(buffer, n);
    }
    // pclose waits for the process and gives its exit status, so a run of protoc that reports an
    // error fails here even if the output looks plausible.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

// protoc reads the bytes with the .proto files alone, so a field whose number or type the
// generated code and the schema disagree on shows here.
TEST(BilibiliWire, ProtocDecodesTheFixturesFromTheSchemaFiles) {
    rz::test::TempDir dir;
    for (const Fixture& fixture : Fixtures()) {
        EXPECT_EQ(Protoc(dir, "decode", *fixture.build(), Bytes(fixture.bytes)), fixture.decoded) << fixture.name;
    }
}

// And back: protoc encodes the text to the bytes our code writes and reads.
TEST(BilibiliWire, ProtocEncodesTheFixtureTextsToTheSameBytes) {
    rz::test::TempDir dir;
    for (const Fixture& fixture : Fixtures()) {
        // Serves twice: its descriptor tells protoc which type to encode, and its content is what
        // the resulting bytes must parse back to.
        const auto built = fixture.build();
        const std::string bytes = Protoc(dir, "encode", *built, fixture.decoded);
        EXPECT_EQ(rz::test::Hex(bytes), fixture.bytes) << fixture.name;
        std::unique_ptr<Message> parsed(built->New());
        // The comparison runs only if the parse succeeded. A failure is recorded and the loop goes
        // on to the next row.
        EXPECT_TRUE(parsed->ParseFromString(bytes) && rz::bilibili::MessageEquals(*parsed, *built)) << fixture.name;
    }
}

}  // namespace
