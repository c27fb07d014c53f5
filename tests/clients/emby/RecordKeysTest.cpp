// Every Emby record's JSON keys, in wire order, with the kind of each member, against the table taken from the
// record definitions.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clients/emby/ProviderIds.h"
#include "clients/emby/RecordRegistry.h"
#include "core/json/Record.h"

namespace {

using rz::json::Kind;

struct KeyLine {
    std::string Record;
    std::vector<std::string> Members;  // "Key=kind"
};

std::vector<KeyLine> LoadKeyTable() {
    std::ifstream in(std::string(RZ_EMBY_TEST_DATA) + "/RecordKeys.txt");
    std::vector<KeyLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        KeyLine entry;
        std::size_t colon = line.find(':');
        entry.Record = line.substr(0, colon);
        std::istringstream members(line.substr(colon + 1));
        for (std::string member; members >> member;) entry.Members.push_back(member);
        lines.push_back(std::move(entry));
    }
    return lines;
}

// The kind of a member as the table names it: text, bool, int32, int64, float, double, date, guid, enum, object,
// map, ProviderIdDictionary, record:<Name> or list:<element kind>. Whether a value may be absent is not named:
// every member but an enumeration may be.
std::string KindName(const rz::json::Codec& codec) {
    if (&codec == &rz::emby::ProviderIdDictionaryConverter) return "ProviderIdDictionary";
    switch (codec.kind) {
        case Kind::Bool: return "bool";
        case Kind::Int32: return "int32";
        case Kind::Int64: return "int64";
        case Kind::Float: return "float";
        case Kind::Double: return "double";
        case Kind::Text: return "text";
        case Kind::DateTimeOffset: return "date";
        case Kind::Guid: return "guid";
        case Kind::Enum: return "enum";
        case Kind::Any: return "object";
        case Kind::Map: return "map";
        case Kind::Record: return "record:" + std::string(codec.label);
        case Kind::List: return "list:" + (codec.inner ? KindName(*codec.inner) : std::string("?"));
        case Kind::Nullable: return codec.inner ? KindName(*codec.inner) : std::string("?");
    }
    return "?";
}

TEST(EmbyRecordKeys, EveryRecordHasTheKeysOfTheTableInOrder) {
    auto table = LoadKeyTable();
    ASSERT_GT(table.size(), 80u);
    for (const auto& entry : table) {
        const rz::json::Codec* codec = rz::emby::FindRecordCodec(entry.Record);
        ASSERT_NE(codec, nullptr) << entry.Record;
        std::vector<std::string> members;
        for (const auto& field : codec->record().Fields)
            members.push_back(std::string(field.key) + "=" + KindName(*field.codec));
        EXPECT_EQ(members, entry.Members) << entry.Record;
    }
    EXPECT_EQ(rz::emby::AllRecordCodecs().size(), table.size()) << "records without a line in the table";
}

}  // namespace
