#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "TestRecords.h"
#include "support/TempHome.h"

namespace rz::json::test {
namespace {

ProfileCondition Condition() {
    ProfileCondition c;
    c.Condition = ProfileConditionType::Equals;
    c.Property = ProfileConditionValue::Width;
    return c;
}

TEST(JsonContract, EmbyWireLeavesOutAbsentMembersAndNamesEnums) {
    ProfileCondition fresh;
    EXPECT_EQ(Write(fresh, EmbyContract), "{\r\n  \"Condition\": 0,\r\n  \"Property\": 0\r\n}");
    ProfileCondition c = Condition();
    c.IsRequired = false;
    EXPECT_EQ(Write(c, EmbyContract),
              "{\r\n  \"Condition\": \"Equals\",\r\n  \"Property\": \"Width\",\r\n  \"IsRequired\": false\r\n}");
    EXPECT_TRUE(Equals(Read<ProfileCondition>(R"({"Condition": 1, "Property": 4})", EmbyContract), Condition()));
    EXPECT_TRUE(
        Equals(Read<ProfileCondition>(R"({"Condition": "Equals", "Property": "Width"})", EmbyContract), Condition()));
}

TEST(JsonContract, EmbyWireOmitsMembersButNotElementsOrMapValues) {
    Sample s;
    s.Tags = List<std::string>::value_type{"a", std::nullopt};
    s.Map = StringMap{{"k", std::nullopt}};
    s.Flag = false;
    s.Items.emplace();
    Contract compact = EmbyContract;
    compact.Indented = false;
    EXPECT_EQ(Write(s, compact),
              R"({"Count":0,"Big":0,"Ratio":0,"Rating":0,"Flag":false,"Kind":0,"Items":[],"Tags":["a",null],)"
              R"("Map":{"k":null}})");
    auto back = Read<Sample>(Write(s, EmbyContract), EmbyContract);
    EXPECT_TRUE(Equals(back, s));
}

TEST(JsonContract, ServerItemFormWritesNullsAndNumbers) {
    ProfileCondition c = Condition();
    EXPECT_EQ(Write(c, ServerItemContract),
              "{\r\n  \"Condition\": 1,\r\n  \"Property\": 4,\r\n  \"Value\": null,\r\n  \"IsRequired\": null\r\n}");
    // Text in the server's own form (names) cannot be read through the server-item form.
    EXPECT_THROW(Read<ProfileCondition>(R"({"Condition": "Equals"})", ServerItemContract), JsonError);
}

TEST(JsonContract, EnvelopeTemplateWritesPayloadFirstThenInheritedMembers) {
    DataEnvelope<ProfileCondition> e;
    e.Code = -101;
    e.Message = "account not signed in";
    EXPECT_EQ(Write(e, BiliContract),
              "{\r\n  \"data\": null,\r\n  \"code\": -101,\r\n  \"message\": \"account not signed in\",\r\n"
              "  \"ttl\": 0\r\n}");
    auto back = Read<DataEnvelope<ProfileCondition>>(
        R"({"code": 0, "message": "0", "ttl": 1, "data": {"Condition": 1, "Property": 4, "Extra": [1]}})", BiliContract);
    ASSERT_TRUE(back.Data);
    EXPECT_TRUE(Equals(*back.Data, Condition()));
    EXPECT_EQ(back.TTL, 1);
    EXPECT_EQ(RecordInfoOf<DataEnvelope<ProfileCondition>>().Name, "DataEnvelope");
}

TEST(JsonContract, UntypedValueWritesItsOwnRecordAndReadsRaw) {
    Sample s;
    s.Source = Any::From(Condition());
    std::string written = Write(s, CompactContract);
    EXPECT_NE(written.find(R"("Source":{"Condition":1,"Property":4,"Value":null,"IsRequired":null})"),
              std::string::npos);
    Sample back = Read<Sample>(written, CompactContract);
    EXPECT_TRUE(back.Source.IsJson());
    EXPECT_EQ(back.Source.Json(), R"({"Condition":1,"Property":4,"Value":null,"IsRequired":null})");
    EXPECT_TRUE(Equals(back.Source.As<ProfileCondition>(), Condition()));
    // Raw JSON is re-emitted in the writer's layout and escaping, its numbers unchanged.
    Sample raw;
    raw.Source = Any::FromJson(R"({ "a" : [1.50, "<"], "b": {} })");
    EXPECT_NE(Write(raw).find("  \"Source\": {\r\n    \"a\": [\r\n      1.50,\r\n      \"\\u003C\"\r\n    ],\r\n"
                              "    \"b\": {}\r\n  }"),
              std::string::npos)
        << Write(raw);
}

TEST(JsonContract, RecursiveRecordsRoundTrip) {
    Node n;
    n.Name = "a";
    n.Next = std::make_shared<Node>();
    n.Next->Name = "b";
    Node back = Read<Node>(Write(n));
    ASSERT_TRUE(back.Next);
    EXPECT_EQ(back.Next->Name, "b");
    EXPECT_FALSE(back.Next->Next);
    EXPECT_TRUE(Equals(n, back));
}

TEST(JsonContract, FieldsCanBeVisitedWithTypedAccess) {
    Sample s;
    s.Count = 3;
    std::vector<std::string> seen;
    VisitFields(s, [&](const Field& f, void*) { seen.push_back(std::string(f.key)); });
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(seen.front(), "Name");
    const auto& fields = RecordInfoOf<Sample>().Fields;
    EXPECT_EQ(fields[1].kind(), Kind::Int32);
    EXPECT_EQ(fields[3].kind(), Kind::Nullable);
    EXPECT_EQ(fields[3].codec->inner->kind, Kind::Int32);
    EXPECT_EQ(fields[7].kind(), Kind::Enum);
    fields[1].Get<std::int32_t>(&s) = 9;
    EXPECT_EQ(s.Count, 9);
    EXPECT_THROW(fields[1].Get<std::int64_t>(&s), std::logic_error);
    EXPECT_EQ(RecordInfoOf<Sample>().Find("Map"), &fields[13]);
    EXPECT_EQ(RecordInfoOf<Sample>().Find("map"), nullptr);
}

TEST(JsonContract, ConcurrentFirstUseIsSafe) {
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 50; ++k) {
                auto n = Read<NameLongIdPair>(R"({"Name": "x", "Id": "5"})");
                if (n.Id == 5 && Write(n, CompactContract) == R"({"Name":"x","Id":5})") ++ok;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), 400);
}

TEST(JsonContract, OutputParsesWithPython) {
    if (std::system("python3 -c 'import json' > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    Sample s;
    s.Name = "quote \" backslash \\ html <&'+`> tab \t cr \r nul " + std::string(1, '\0') +
             " del \x7F e\xC3\xA9 zh\xE4\xB8\xAD emoji \xF0\x9F\x98\x80";
    s.Ratio = 0.30000000000000004;
    s.Rating = 7.9f;
    s.Big = INT64_MIN;
    s.When = DateTimeOffset::FromParts(2024, 5, 1, 10, 20, 30, 5'000'000, -90);
    s.Tags = List<std::string>::value_type{"a", std::nullopt};
    s.Map = StringMap{{"k<", "v>"}};
    rz::test::TempDir dir;
    auto jsonPath = dir.Path() / "out.json";
    auto expectedPath = dir.Path() / "expected.txt";
    rz::test::WriteFile(jsonPath, Write(s));
    rz::test::WriteFile(expectedPath, *s.Name);
    std::string script =
        "import json,sys\n"
        "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
        "e=open(sys.argv[2],'rb').read().decode('utf-8')\n"
        "assert d['Name']==e, (d['Name'],e)\n"
        "assert d['Ratio']==0.30000000000000004 and d['Big']==-9223372036854775808\n"
        "assert d['Tags']==['a',None] and d['Map']=={'k<':'v>'}\n"
        "assert d['When']=='2024-05-01T10:20:30.5-01:30'\n";
    auto scriptPath = dir.Path() / "check.py";
    rz::test::WriteFile(scriptPath, script);
    std::string cmd = "python3 " + scriptPath.string() + " " + jsonPath.string() + " " + expectedPath.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
}  // namespace rz::json::test
