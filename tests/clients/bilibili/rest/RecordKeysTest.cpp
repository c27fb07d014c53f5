// Every Bilibili REST record's JSON keys and value kinds, in contract order, against tables taken from the
// record definitions; and the registries hold exactly the tabled records and the envelopes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clients/bilibili/rest/RecordRegistry.h"
#include "clients/bilibili/rest/UserGender.h"
#include "core/json/Record.h"

namespace {

using rz::json::Codec;
using rz::json::Kind;

// Kind is spelled in the words of the table files. The defaulted equality compares both strings,
// and a vector of members compares in sequence, so a changed order counts as a difference too.
struct Member {
    std::string Key;
    std::string Kind;
    bool operator==(const Member&) const = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in Member's namespace. A mismatch
// then prints as key:kind pairs.
void PrintTo(const Member& m, std::ostream* os) {
    *os << m.Key << ':' << m.Kind;
}

// record -> members in order
std::map<std::string, std::vector<Member>> LoadTable(const std::string& file) {
    // A file that cannot be opened leaves the table empty, which the record count in the test then
    // reports.
    std::ifstream in(std::string(RZ_BILI_REST_TEST_DATA) + "/" + file);
    std::map<std::string, std::vector<Member>> table;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A line is record, tab, key, tab, kind. The map sorts the records, but the members of
        // each keep the order of their lines, which is the order under test.
        std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        table[line.substr(0, a)].push_back({line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return table;
}

// KindOf and ElementKind call each other for lists, so one of them needs declaring first.
std::string ElementKind(const Codec& c);

// The value kind of a member, in the words of the tables.
std::string KindOf(const Codec& c) {
    switch (c.kind) {
        case Kind::Bool:
            return "bool";
        case Kind::Int32:
            return "int32";
        case Kind::Int64:
            return "int64";
        case Kind::Float:
            return "float";
        case Kind::Double:
            return "double";
        case Kind::Any:
            return "any";
        // Text, records and lists are expected to be nullable, so their words carry no question
        // mark; a nullable Int32 becomes "int32?". One of the three that is not nullable falls to
        // the default branch and shows up as "unexpected".
        case Kind::Nullable: {
            const Codec& inner = *c.inner;
            if (inner.kind == Kind::Text) return "string";
            if (inner.kind == Kind::Record) return "record " + std::string(inner.label);
            if (inner.kind == Kind::List) return "list " + ElementKind(*inner.inner);
            // The enum is recognised by the address of its type tag, and this has to come before
            // the general return, which would describe it by its codec kind alone.
            if (inner.type == &rz::json::TypeTag<rz::bilibili::user::UserGender>) return "UserGender?";
            return KindOf(inner) + "?";
        }
        default:
            return "unexpected " + std::string(c.label);
    }
}

// Inside a list a record goes by its bare name: a member holding X is "record X", a list of
// nullable X is "list X". Other elements use the member words, as in "list int32".
std::string ElementKind(const Codec& c) {
    if (c.kind == Kind::Nullable && c.inner->kind == Kind::Record) return std::string(c.inner->label);
    if (c.kind == Kind::Nullable && c.inner->kind == Kind::Text) return "string";
    return KindOf(c);
}

// The counts are fixed by hand, so adding or removing a record or an envelope means changing them
// along with the table.
struct ContractCase {
    const char* File;
    std::size_t Records;
    std::size_t Envelopes;
    const rz::bilibili::RecordRegistry& (*Registry)();
};

void PrintTo(const ContractCase& c, std::ostream* os) {
    *os << c.File;
}

class BiliRecordKeys : public testing::TestWithParam<ContractCase> {};

// The check runs both ways: each tabled record must be registered with the same members, and each
// registered record must be in the table.
TEST_P(BiliRecordKeys, EveryRecordHasTheKeysAndKindsOfTheTableInOrder) {
    const ContractCase& c = GetParam();
    auto table = LoadTable(c.File);
    ASSERT_EQ(table.size(), c.Records);
    for (const auto& [record, members] : table) {
        const Codec* codec = c.Registry().Find(record);
        // The assertion ends the test here, because the codec is dereferenced right after.
        ASSERT_NE(codec, nullptr) << record;
        ASSERT_EQ(codec->kind, Kind::Record) << record;
        std::vector<Member> declared;
        for (const auto& field : codec->record().Fields)
            declared.push_back({std::string(field.key), KindOf(*field.codec)});
        EXPECT_EQ(declared, members) << record;
    }
    std::set<std::string> registered;
    for (const auto& e : c.Registry().Records) {
        EXPECT_TRUE(table.contains(std::string(e.Name))) << "registered without a table: " << e.Name;
        // KindOf prints a nested record by its codec label, so the label has to equal the
        // registered name for the tables to match.
        EXPECT_EQ(e.Name, e.Codec->label);
        registered.emplace(e.Name);
    }
    EXPECT_EQ(registered.size(), table.size());
}

TEST_P(BiliRecordKeys, EnvelopesPutThePayloadFirstAndAreFoundByName) {
    const ContractCase& c = GetParam();
    const auto& registry = c.Registry();
    ASSERT_EQ(registry.Envelopes.size(), c.Envelopes);
    std::set<std::string_view> names;
    for (const auto& e : registry.Envelopes) {
        names.insert(e.Name);
        const auto& fields = e.Codec->record().Fields;
        // Stops before the four indexed reads below, which need exactly this many fields.
        ASSERT_EQ(fields.size(), 4u) << e.Name;
        // The payload key follows from the envelope's name: result for names starting with
        // BiliResultResponse, data for the others.
        bool result = e.Name.starts_with("BiliResultResponse");
        EXPECT_EQ(fields[0].key, result ? "result" : "data") << e.Name;
        EXPECT_EQ(fields[1].key, "code");
        EXPECT_EQ(fields[2].key, "message");
        EXPECT_EQ(fields[3].key, "ttl");
        EXPECT_EQ(registry.Find(e.Name), e.Codec);
    }
    EXPECT_EQ(names.size(), c.Envelopes) << "two envelopes share a name";
    // The envelope's bare name without a payload finds nothing, and neither does a plain value
    // type.
    EXPECT_EQ(registry.Find("BiliDataResponse"), nullptr);
    EXPECT_EQ(registry.Find("Int32"), nullptr);
}

// The test names depend on the position in this list: the first case is Media and any later one
// User. A third case would need its own name here.
INSTANTIATE_TEST_SUITE_P(Contracts, BiliRecordKeys,
                         testing::Values(ContractCase{"media-keys.tsv", 108, 23, &rz::bilibili::media::Registry},
                                         ContractCase{"user-keys.tsv", 61, 24, &rz::bilibili::user::Registry}),
                         [](const auto& info) { return info.index == 0 ? "Media" : "User"; });

// A name alone does not identify a record: the same name leads to a different type in each
// registry, so a lookup has to go to the registry of its own contract.
TEST(BiliRecordKeys, NamesakesAreDistinctRecordsOfEachContract) {
    for (const char* name : {"Vip", "PublisherInfo", "VideoStatusInfo", "PgcArea", "PgcProgress", "PgcSeries"}) {
        const Codec* media = rz::bilibili::media::Registry().Find(name);
        const Codec* user = rz::bilibili::user::Registry().Find(name);
        ASSERT_NE(media, nullptr) << name;
        ASSERT_NE(user, nullptr) << name;
        EXPECT_NE(media->type, user->type) << name;
    }
}

}  // namespace
