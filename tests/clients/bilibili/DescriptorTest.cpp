/*
 * Checks generated protobuf code against fixed facts about its schemas, using descriptors and a
 * few message objects, with no network or input data. Each schema file is reached through one of
 * its messages: descriptor() gives the message type and file() the file that declares it. From
 * there the tests compare element counts, message positions, field order, map and JSON names,
 * service methods and exact spellings. The last test compares the serialized size of four whole
 * file descriptors. The tests share no mutable state, so they can run in any order.
 */
#include "bilibili/account/service/v1/service.pb.h"
#include "bilibili/app/archive/middleware/v1/middleware.pb.h"
#include "bilibili/app/archive/v1/archive.pb.h"
#include "bilibili/app/dynamic/common/common.pb.h"
#include "bilibili/app/dynamic/v2/dynamic.pb.h"
#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/broadcast/message/main/main.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/dagw/component/avatar/common/common.pb.h"
#include "bilibili/dagw/component/avatar/v1/avatar.pb.h"
#include "bilibili/dagw/component/avatar/v1/plugin/plugin.pb.h"
#include "bilibili/metadata/device/device.pb.h"
#include "bilibili/metadata/fawkes/fawkes.pb.h"
#include "bilibili/metadata/locale/locale.pb.h"
#include "bilibili/metadata/metadata.pb.h"
#include "bilibili/metadata/network/network.pb.h"
#include "bilibili/metadata/restriction/restriction.pb.h"
#include "bilibili/pagination/pagination.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "bilibili/vas/garb/model/model.pb.h"
#include "bilibili/vas/garb/service/service.pb.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;
namespace view = bilibili::app::view::v1;
namespace dm = bilibili::community::service::dm::v1;
namespace dynamic = bilibili::app::dynamic::v2;
namespace broadcast = bilibili::broadcast::message::main;
namespace search = bilibili::polymer::app::search::v1;

// Member order matters, because the table of expected values fills this struct by position. For
// example {186, 3, 17, 0, 4, 3, 25} reads as 186 top-level messages, 3 nested ones, 17 enums, no
// nested enums, 4 oneofs, 3 maps and 25 methods. A member added in the middle would shift the
// meaning of each row.
struct Counts {
    int messages = 0;       // top level
    // Each map field makes protoc create one nested entry message, so this is at least as large as
    // maps. A row with 10 nested messages and 6 maps therefore has 4 nested messages written out
    // in the schema.
    int nestedMessages = 0; // map entries included
    int enums = 0;          // top level
    int nestedEnums = 0;
    int oneofs = 0;
    int maps = 0;
    int methods = 0;
};

// Adds what one message contains to counts and descends into its nested types. The message itself
// is not counted here: Count has already taken the top-level ones from the file, and the loop
// below counts each nested one before descending.
void CountMessage(const Descriptor* message, Counts& counts) {
    // The "real" count leaves out the synthetic oneofs that protoc makes for proto3 optional
    // fields, so those fields do not raise the number.
    counts.oneofs += message->real_oneof_decl_count();
    counts.nestedEnums += message->enum_type_count();
    for (int i = 0; i < message->field_count(); ++i) {
        counts.maps += message->field(i)->is_map() ? 1 : 0;
    }
    for (int i = 0; i < message->nested_type_count(); ++i) {
        ++counts.nestedMessages;
        // Recursion brings in the oneofs, enums and maps of messages nested at every depth. Map
        // entry types pass through here too, but add nothing beyond their own nested message
        // count.
        CountMessage(message->nested_type(i), counts);
    }
}

// Takes the top-level numbers straight from the file and leaves everything inside messages to
// CountMessage, which adds to the same struct. That works because its members start at zero.
Counts Count(const FileDescriptor* file) {
    Counts counts;
    counts.messages = file->message_type_count();
    counts.enums = file->enum_type_count();
    for (int i = 0; i < file->message_type_count(); ++i) {
        CountMessage(file->message_type(i), counts);
    }
    for (int i = 0; i < file->service_count(); ++i) {
        // Methods are summed over the services of the file. The view file shows it: 24 methods in
        // View and 1 in LegacyView give the 25 in its row.
        counts.methods += file->service(i)->method_count();
    }
    return counts;
}

struct FileCase {
    // Not owned. Generated descriptors belong to protobuf's global pool and stay valid until the
    // program ends.
    const FileDescriptor* file;
    const char* package;
    Counts expected;
};

TEST(BilibiliDescriptors, EveryFileHasTheMessagesEnumsOneofsMapsAndMethodsOfItsSchema) {
    // Which message leads to the file makes no difference to the counts, as long as that file
    // declares it.
    const FileCase cases[] = {
        {view::ViewReply::descriptor()->file(), "bilibili.app.view.v1", {186, 3, 17, 0, 4, 3, 25}},
        {dm::DanmakuElem::descriptor()->file(), "bilibili.community.service.dm.v1", {85, 3, 14, 0, 0, 3, 6}},
        {bilibili::pagination::Pagination::descriptor()->file(), "bilibili.pagination", {4, 0, 0, 0, 0, 0, 0}},
        {bilibili::metadata::Metadata::descriptor()->file(), "bilibili.metadata", {1, 0, 0, 0, 0, 0, 0}},
        {bilibili::metadata::restriction::Restriction::descriptor()->file(), "bilibili.metadata.restriction", {1, 0, 1, 0, 0, 0, 0}},
        {bilibili::metadata::network::Network::descriptor()->file(), "bilibili.metadata.network", {1, 0, 2, 0, 0, 0, 0}},
        {bilibili::metadata::locale::Locale::descriptor()->file(), "bilibili.metadata.locale", {2, 0, 0, 0, 0, 0, 0}},
        {bilibili::metadata::fawkes::FawkesReq::descriptor()->file(), "bilibili.metadata.fawkes", {2, 0, 0, 0, 0, 0, 0}},
        {bilibili::metadata::device::Device::descriptor()->file(), "bilibili.metadata.device", {4, 0, 0, 0, 0, 0, 0}},
        {bilibili::app::archive::v1::Arc::descriptor()->file(), "bilibili.app.archive.v1", {8, 0, 0, 0, 0, 0, 0}},
        {bilibili::app::archive::middleware::v1::PlayerArgs::descriptor()->file(), "bilibili.app.archive.middleware.v1", {1, 0, 1, 0, 0, 0, 0}},
        {bilibili::account::service::v1::NameRender::descriptor()->file(), "bilibili.account.service.v1", {3, 0, 1, 0, 0, 0, 0}},
        {bilibili::app::dynamic::common::ItemWHRatio::descriptor()->file(), "bilibili.app.dynamic.common", {1, 0, 1, 0, 0, 0, 0}},
        {bilibili::dagw::component::avatar::common::ResourceSource::descriptor()->file(), "bilibili.dagw.component.avatar.common", {10, 0, 0, 5, 1, 0, 0}},
        {bilibili::dagw::component::avatar::v1::plugin::GyroConfig::descriptor()->file(), "bilibili.dagw.component.avatar.v1.plugin", {15, 0, 0, 0, 0, 0, 0}},
        {bilibili::dagw::component::avatar::v1::AvatarItem::descriptor()->file(), "bilibili.dagw.component.avatar.v1", {10, 2, 0, 2, 2, 2, 0}},
        {bilibili::vas::garb::model::ImageGroup::descriptor()->file(), "bilibili.vas.garb.model", {6, 1, 0, 0, 0, 0, 0}},
        {bilibili::vas::garb::service::UserCard::descriptor()->file(), "bilibili.vas.garb.service", {5, 2, 0, 0, 0, 2, 0}},
        {dynamic::Paragraph::descriptor()->file(), "bilibili.app.dynamic.v2", {418, 10, 72, 7, 18, 6, 68}},
        {broadcast::ChatResult::descriptor()->file(), "bilibili.broadcast.message.main", {18, 0, 1, 0, 1, 0, 3}},
        {search::Item::descriptor()->file(), "bilibili.polymer.app.search.v1", {166, 6, 4, 0, 1, 4, 5}},
    };
    for (const FileCase& c : cases) {
        // The checks below run for each row from the same source lines, so without this trace a
        // failure would not say which package it belongs to.
        SCOPED_TRACE(c.package);
        EXPECT_EQ(c.file->package(), c.package);
        // Proto3 matters beyond the label: plain scalar fields there have no presence, so a value
        // of 0 is neither written nor told apart from an unset one.
        EXPECT_EQ(c.file->syntax(), FileDescriptor::SYNTAX_PROTO3);
        const Counts got = Count(c.file);
        // EXPECT rather than ASSERT lets one wrong number be reported along with the others of the
        // same file.
        EXPECT_EQ(got.messages, c.expected.messages);
        EXPECT_EQ(got.nestedMessages, c.expected.nestedMessages);
        EXPECT_EQ(got.enums, c.expected.enums);
        EXPECT_EQ(got.nestedEnums, c.expected.nestedEnums);
        EXPECT_EQ(got.oneofs, c.expected.oneofs);
        EXPECT_EQ(got.maps, c.expected.maps);
        EXPECT_EQ(got.methods, c.expected.methods);
    }
}

// An index is the position among the file's top-level messages in declaration order; nested types
// take none. Inserting or removing a message shifts those after it, so sampled names reveal a
// change in between. Both ends are sampled for the view file: index 0 and index 185, the last of
// its 186 messages. The sampled names rise in byte order, where capitals sort before small
// letters, which puts subTFPanel last.
TEST(BilibiliDescriptors, MessagesStandAtTheirIndices) {
    const FileDescriptor* viewFile = view::ViewReply::descriptor()->file();
    const FileDescriptor* dmFile = dm::DanmakuElem::descriptor()->file();
    const FileDescriptor* dynamicFile = dynamic::Paragraph::descriptor()->file();
    const FileDescriptor* broadcastFile = broadcast::ChatResult::descriptor()->file();
    const FileDescriptor* searchFile = search::Item::descriptor()->file();
    const struct {
        const FileDescriptor* file;
        // Must be below the file's message count, since message_type() expects a valid index.
        int index;
        const char* name;
    } cases[] = {
        {viewFile, 0, "ActivityResource"}, {viewFile, 19, "Button"},      {viewFile, 22, "CM"},
        {viewFile, 24, "CacheViewReply"},  {viewFile, 90, "OnwerExt"},    {viewFile, 156, "UgcSeason"},
        {viewFile, 178, "ViewReply"},      {viewFile, 179, "ViewReq"},    {viewFile, 185, "subTFPanel"},
        {dmFile, 0, "Avatar"},             {dmFile, 13, "DanmakuElem"},   {dmFile, 30, "DmSegMobileReply"},
        {dmFile, 31, "DmSegMobileReq"},    {dmFile, 84, "ViewHerdDmElem"},
        {dynamicFile, 0, "AdParam"},       {dynamicFile, 3, "AdditionEsport"}, {dynamicFile, 89, "Config"},
        {dynamicFile, 285, "NoReply"},     {dynamicFile, 286, "NoReq"},   {dynamicFile, 316, "Paragraph"},
        {dynamicFile, 417, "WordNode"},    {broadcastFile, 3, "CardItem"}, {broadcastFile, 7, "DanmukuEvent"},
        {broadcastFile, 17, "ViewPush"},   {searchFile, 0, "Args"},       {searchFile, 39, "Item"},
        {searchFile, 116, "SearchPurchaseCard"}, {searchFile, 117, "SearchQACard"}, {searchFile, 165, "WatchedShow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.file->message_type(c.index)->name(), c.name) << c.file->package() << " " << c.index;
    }
    EXPECT_EQ(dm::DanmakuElem::descriptor()->field_count(), 18);
    // The reverse lookup: the descriptor reports its own position, which has to agree with the
    // table entry for DanmakuElem.
    EXPECT_EQ(dm::DanmakuElem::descriptor()->index(), 13);
    EXPECT_EQ(view::UgcSeason::descriptor()->index(), 156);
    // Comparing pointers is enough, because the pool holds exactly one Descriptor per type. The
    // C++ class of a nested message is named Outer_Inner at namespace scope.
    EXPECT_EQ(dynamic::Paragraph::descriptor()->nested_type(1), dynamic::Paragraph_ParagraphFormat::descriptor());
    EXPECT_EQ(dynamic::WordNode::descriptor()->nested_type(0), dynamic::WordNode_UnderlineStyle::descriptor());
    EXPECT_EQ(search::Disclaimer::descriptor()->nested_type(0), search::Disclaimer_Item::descriptor());
}

TEST(BilibiliDescriptors, OneofMembersComeFirstInDeclarationOrder) {
    // Descriptor order is declaration order, not number order.
    const Descriptor* click = view::ClickActivitySeasonReq::descriptor();
    // Has to stop the test on a mismatch, because the loop below asks for fields 0 to 4 by index.
    ASSERT_EQ(click->field_count(), 5);
    const char* expected[] = {"reserve", "fav_season", "order_type", "spmid", "action"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(click->field(i)->name(), expected[i]);
    }
    const Descriptor* card = view::OperationCardNew::descriptor();
    ASSERT_EQ(card->real_oneof_decl_count(), 1);
    EXPECT_EQ(card->oneof_decl(0)->name(), "param");
    EXPECT_EQ(card->oneof_decl(0)->field_count(), 4);
    // Members 0 and 3 carry the numbers 9 and 12, which fix the two ends of the four-member oneof.
    EXPECT_EQ(card->oneof_decl(0)->field(0)->number(), 9);
    EXPECT_EQ(card->oneof_decl(0)->field(3)->number(), 12);

    view::OperationCardNew message;
    // Calling the mutable accessor is enough to select the member, even though nothing is written
    // into it.
    message.mutable_jump();
    EXPECT_EQ(message.param_case(), view::OperationCardNew::kJump);
    // The case enumerators have the value of the field number, so kJump is 11 and lies within the
    // 9 to 12 checked above.
    EXPECT_EQ(static_cast<int>(message.param_case()), 11);

    const Descriptor* cardItem = broadcast::CardItem::descriptor();
    const char* cardFields[] = {"article", "av", "uri", "param", "goto"};
    ASSERT_EQ(cardItem->field_count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cardItem->field(i)->name(), cardFields[i]);
    }
    // Field number 1 is uri, yet it stands at index 2 in the list above. Code that takes an index
    // for a number would pick article instead.
    EXPECT_EQ(cardItem->FindFieldByNumber(1)->name(), "uri");

    // The search result item: 54 card members declared ahead of its other fields.
    const Descriptor* item = search::Item::descriptor();
    ASSERT_EQ(item->real_oneof_decl_count(), 1);
    EXPECT_EQ(item->oneof_decl(0)->name(), "card_item");
    EXPECT_EQ(item->oneof_decl(0)->field_count(), 54);
    // The first field declared belongs to the oneof, which shows that the cards come ahead of the
    // plain fields.
    EXPECT_EQ(item->field(0)->containing_oneof(), item->oneof_decl(0));
    EXPECT_EQ(item->FindFieldByName("qa_card")->number(), 53);

    const Descriptor* esport = dynamic::AdditionEsport::descriptor();
    EXPECT_EQ(esport->field(0)->name(), "addition_esport_moba");
    // Index 0 holds number 2 here, another case where position and number part ways.
    EXPECT_EQ(esport->field(0)->number(), 2);
}

// On the descriptor level a map is a repeated field of a generated entry message, whose two fields
// are the key and the value. message_type() therefore returns the entry, and the value's own type
// is one step further, through map_value().
TEST(BilibiliDescriptors, MapFieldsAndJsonNames) {
    const auto* tIcon = view::ViewReply::descriptor()->FindFieldByName("t_icon");
    ASSERT_NE(tIcon, nullptr);
    EXPECT_TRUE(tIcon->is_map());
    // The default JSON name drops each underscore and capitalizes the letter after it: t_icon
    // becomes tIcon, and desc_v2 becomes descV2.
    EXPECT_EQ(tIcon->json_name(), "tIcon");
    EXPECT_EQ(tIcon->message_type()->map_key()->type(), google::protobuf::FieldDescriptor::TYPE_STRING);
    EXPECT_EQ(tIcon->message_type()->map_value()->message_type(), view::TIcon::descriptor());
    const auto* playerInfo = view::ArcsPlayer::descriptor()->FindFieldByName("player_info");
    ASSERT_NE(playerInfo, nullptr);
    EXPECT_TRUE(playerInfo->is_map());
    EXPECT_EQ(playerInfo->message_type()->map_key()->type(), google::protobuf::FieldDescriptor::TYPE_INT64);
    EXPECT_EQ(view::ViewReply::descriptor()->FindFieldByName("desc_v2")->json_name(), "descV2");
    // protoc names the entry type after its field in camel case with Entry appended, and marks it
    // with the map_entry option. That option tells it apart from a nested message written by hand.
    EXPECT_EQ(dm::DanmuWebPlayerConfig::descriptor()->nested_type(0)->name(), "AiLevelV2MapEntry");
    EXPECT_TRUE(dm::DanmuWebPlayerConfig::descriptor()->nested_type(0)->options().map_entry());
    // No nested types also means no map fields, as each map would have brought an entry type.
    EXPECT_EQ(dm::DmSegMobileReply::descriptor()->nested_type_count(), 0);
}

TEST(BilibiliDescriptors, ServicesDeclareTheCallPaths) {
    const auto* viewService = view::ViewReply::descriptor()->file()->FindServiceByName("View");
    ASSERT_NE(viewService, nullptr);
    EXPECT_EQ(viewService->method_count(), 24);
    const auto* call = viewService->FindMethodByName("View");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->full_name(), "bilibili.app.view.v1.View.View");
    // A gRPC path is a slash, the full service name, a slash and the method name. The method's
    // full_name() joins the same parts with a dot, so it can't be used as the path directly.
    EXPECT_EQ("/" + viewService->full_name() + "/" + call->name(), "/bilibili.app.view.v1.View/View");
    EXPECT_EQ(call->input_type(), view::ViewReq::descriptor());
    EXPECT_EQ(call->output_type(), view::ViewReply::descriptor());
    // Both versions of the call take the same request type, so one request message serves either.
    EXPECT_EQ(viewService->FindMethodByName("ClickPlayerCard")->input_type(),
              viewService->FindMethodByName("ClickPlayerCardV2")->input_type());
    EXPECT_EQ(view::ViewReply::descriptor()->file()->FindServiceByName("LegacyView")->method_count(), 1);

    const auto* dmService = dm::DanmakuElem::descriptor()->file()->FindServiceByName("DM");
    ASSERT_NE(dmService, nullptr);
    const char* methods[] = {"DmExpoReport", "DmPlayerConfig", "DmSegMobile", "DmSegOtt", "DmSegSDK", "DmView"};
    // Guards the loop, which reads methods 0 to 5 by index and also pins their order.
    ASSERT_EQ(dmService->method_count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dmService->method(i)->name(), methods[i]);
        // Neither side streams, so each of these calls is one request followed by one reply.
        EXPECT_FALSE(dmService->method(i)->client_streaming() || dmService->method(i)->server_streaming());
    }
    EXPECT_EQ(dmService->FindMethodByName("DmSegMobile")->input_type(), dm::DmSegMobileReq::descriptor());
}

// Binary messages identify fields by number, so a corrected spelling would still decode. Full type
// names, however, appear in Any type URLs, and field names determine the JSON keys, so odd
// spellings have to be kept as they are.
TEST(BilibiliDescriptors, NamesKeepTheSpellingsTheWireNeeds) {
    EXPECT_EQ(view::OnwerExt::descriptor()->full_name(), "bilibili.app.view.v1.OnwerExt");
    EXPECT_EQ(view::subTFPanel::descriptor()->full_name(), "bilibili.app.view.v1.subTFPanel");
    EXPECT_EQ(view::ViewReply::descriptor()->FindFieldByName("owner_ext")->message_type(), view::OnwerExt::descriptor());
    EXPECT_EQ(broadcast::DanmukuEvent::descriptor()->full_name(), "bilibili.broadcast.message.main.DanmukuEvent");
    // The split changes the default JSON name: item_i_d becomes itemID, whereas item_id would
    // become itemId.
    EXPECT_NE(broadcast::EventItem::descriptor()->FindFieldByName("item_i_d"), nullptr);
    EXPECT_EQ(broadcast::EventItem::descriptor()->FindFieldByName("item_id"), nullptr);
    // Accessor names that would clash with their message's name.
    EXPECT_NE(dynamic::RcmdReason::descriptor()->FindFieldByName("rcmd_reason"), nullptr);
    EXPECT_NE(dynamic::SortType::descriptor()->FindFieldByName("sort_type"), nullptr);
    // A C++ keyword as a field name gets protoc's trailing underscore; the wire name stays.
    dm::DmPlayerConfigReq request;
    request.mutable_switch_()->set_value(true);
    EXPECT_EQ(dm::DmPlayerConfigReq::descriptor()->field(1)->name(), "switch");
    EXPECT_TRUE(request.switch_().value());
}

// The serialized file descriptor, with the schema's own file names, has the size the schema gives:
// a check that every message, field, number, type, enum value and method is there and in order.
TEST(BilibiliDescriptors, SerializedDescriptorsHaveTheSchemaSize) {
    // Maps the names of the .proto files in this build to the names the schema uses. Names are
    // stored inside the serialized descriptor, so they affect its size: view.proto's path has 31
    // characters here and 26 in the schema, a difference of 5 bytes. Some entries are needed just
    // for imports.
    const std::map<std::string, std::string> schemaNames = {
        {"bilibili/app/view/v1/view.proto", "bilibili/app/view/v1.proto"},
        {"bilibili/community/service/dm/v1/dm.proto", "bilibili/community/service/dm/v1.proto"},
        {"bilibili/account/service/v1/service.proto", "bilibili/account/service/v1.proto"},
        {"bilibili/app/archive/middleware/v1/middleware.proto", "bilibili/app/archive/middleware/v1.proto"},
        {"bilibili/app/archive/v1/archive.proto", "bilibili/app/archive/v1.proto"},
        {"bilibili/pagination/pagination.proto", "bilibili/pagination.proto"},
        {"bilibili/app/dynamic/v2/dynamic.proto", "bilibili/app/dynamic/v2.proto"},
        {"bilibili/app/dynamic/common/common.proto", "bilibili/app/dynamic/common.proto"},
        {"bilibili/dagw/component/avatar/v1/avatar.proto", "bilibili/dagw/component/avatar/v1.proto"},
        {"bilibili/vas/garb/service/service.proto", "bilibili/vas/garb/service.proto"},
        {"bilibili/broadcast/message/main/main.proto", "bilibili/broadcast/message/main.proto"},
    };
    const struct {
        const FileDescriptor* file;
        // Bytes of the serialized FileDescriptorProto after the adjustments in the loop below.
        std::size_t size;
    } cases[] = {
        {view::ViewReply::descriptor()->file(), 36936},
        {dm::DanmakuElem::descriptor()->file(), 17913},
        {dynamic::Paragraph::descriptor()->file(), 95472},
        {broadcast::ChatResult::descriptor()->file(), 3331},
    };
    for (const auto& c : cases) {
        google::protobuf::FileDescriptorProto proto;
        // Fills a separate copy, so the edits below leave the shared descriptor alone. CopyTo
        // omits source locations and JSON names, and neither counts towards the size.
        c.file->CopyTo(&proto);
        // The build generates some schemas for size: that option is ours, not the schema's.
        proto.mutable_options()->clear_optimize_for();
        // mutable_options() creates the options message even if the file had none. Left set but
        // empty, it would still add two bytes, a tag and a zero length. Files with other options
        // keep them.
        if (proto.options().ByteSizeLong() == 0) proto.clear_options();
        // at() throws for a name without an entry, so a file added to the cases above needs one in
        // schemaNames as well.
        proto.set_name(schemaNames.at(proto.name()));
        for (std::string& dependency : *proto.mutable_dependency()) {
            // Imports are looked up with find() instead, because names that are the same on both
            // sides, such as google/protobuf/any.proto, have no entry and stay as they are.
            if (auto it = schemaNames.find(dependency); it != schemaNames.end()) dependency = it->second;
        }
        // Reports the build's file name, taken from the descriptor, since the copy has been
        // renamed by now.
        EXPECT_EQ(proto.ByteSizeLong(), c.size) << c.file->name();
    }
}

}  // namespace
