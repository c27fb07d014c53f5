// Every Emby record's JSON keys, in wire order, against the table taken from the record definitions.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clients/emby/RecordRegistry.h"
#include "core/json/Record.h"

namespace {

struct KeyLine {
    std::string Record;
    std::vector<std::string> Keys;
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
        std::istringstream keys(line.substr(colon + 1));
        for (std::string key; keys >> key;) entry.Keys.push_back(key);
        lines.push_back(std::move(entry));
    }
    return lines;
}

TEST(EmbyRecordKeys, EveryRecordHasTheKeysOfTheTableInOrder) {
    auto table = LoadKeyTable();
    ASSERT_GT(table.size(), 80u);
    for (const auto& entry : table) {
        const rz::json::Codec* codec = rz::emby::FindRecordCodec(entry.Record);
        ASSERT_NE(codec, nullptr) << entry.Record;
        std::vector<std::string> keys;
        for (const auto& field : codec->record().Fields) keys.emplace_back(field.key);
        EXPECT_EQ(keys, entry.Keys) << entry.Record;
    }
    EXPECT_EQ(rz::emby::AllRecordCodecs().size(), table.size()) << "records without a line in the table";
}

}  // namespace
