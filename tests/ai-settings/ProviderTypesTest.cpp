/*
 * Checks how the provider enumerations turn into JSON strings and back. The tables call
 * ProviderFromIdentifier directly, while WriteWith and ReadWith drive the codecs through
 * json::Writer and json::ReadInto; the round trip ties both routes to the identifiers from
 * ProviderIdentifier. One test replaces the global locale and puts the earlier one back before it
 * checks its results. The last test uses a codec on a record's member, which needs the record
 * registered at global scope between the two namespace blocks.
 */
#include "ai-settings/ProviderTypes.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "core/Text.h"
#include "core/json/Json.h"

namespace rz::ai {
namespace {

// Expected members are given as numbers so that one table type serves the four enumerations; this
// also pins the numeric value of each member listed.
struct ReadCase {
    const char* text;
    int expected;  // -1: not read
};

// E cannot be deduced from the table, so callers name it.
template <class E>
void ExpectReads(const std::vector<ReadCase>& cases) {
    for (const auto& c : cases) {
        auto member = ProviderFromIdentifier<E>(c.text);
        // The message is built only when the check fails, so *member is read only when there is a
        // value.
        if (c.expected < 0)
            EXPECT_FALSE(member) << '"' << c.text << "\" read as " << static_cast<int>(*member);
        else
            EXPECT_EQ(member, static_cast<E>(c.expected)) << '"' << c.text << '"';
    }
}

TEST(ProviderIdentifiers, ChatAcceptsItsSpellingsInAnyAsciiCase) {
    // Alternates belong to single members; underscores are not simply ignored. "TogetherAI" reads
    // as 15 beside "together_ai", yet "openrouter" is refused beside "open_router". Padding,
    // digits and hyphens are refused too.
    ExpectReads<ChatProviderType>({
        {"openai", 0}, {"OpenAI", 0}, {"OPENAI", 0},
        {"azure_openai", 1}, {"AzureOpenAI", 1}, {"azure_ai", 2}, {"AZUREAI", 2},
        {"deepseek", 8}, {"Deep_Seek", 8}, {"open_router", 14}, {"Open_Router", 14}, {"openrouter", -1},
        {"together_ai", 15}, {"TogetherAI", 15}, {"siliconflow", 19}, {"silicon_flow", 19},
        {"xai", 21}, {"windows", 23},
        {" openai", -1}, {"openai ", -1}, {"", -1}, {"0", -1}, {"open-ai", -1}, {"gemini\n", -1},
    });
}

TEST(ProviderIdentifiers, AudioDrawAndTranslateAcceptOnlyTheirOwnAlternates) {
    ExpectReads<AudioProviderType>({
        {"AZUREOPENAI", 1}, {"azure_openai", 1}, {"azure", 2}, {"azure_speech", 2}, {"AzureSpeech", 2},
        {"edge", 3}, {"edgespeech", 3}, {"Edge_Speech", 3}, {"windows_speech", 4}, {"WindowsSpeech", 4},
        {"volcano", 5}, {"tencent", 6}, {"azure_ai", -1}, {"deep_seek", -1}, {"google", -1},
    });
    // The draw list has no spelling without the underscore: "azureopenai" is refused here, though
    // chat and audio read it as 1.
    ExpectReads<DrawProviderType>({
        {"azure_openai", 1}, {"azureopenai", -1}, {"AzureOpenAI", -1}, {"ERNIE", 2}, {"zhipu", 6},
        {"edge", -1}, {"azure", -1},
    });
    ExpectReads<TranslateProviderType>({
        {"Ali", 0}, {"baidu", 1}, {"YOUDAO", 2}, {"azure", 3}, {"google", 6},
        {"azure_speech", -1}, {"openai", -1},
    });
}

// The Codec type does not name an enumeration, so the caller must pass the converter that belongs
// to E.
template <class E>
std::string WriteWith(const json::Codec& converter, E value) {
    std::string out;
    json::Writer w(out, json::AppContract);
    converter.write(w, &value);
    return out;
}

template <class E>
E ReadWith(const json::Codec& converter, std::string_view text) {
    // Starts as the member numbered 0 and is returned only if the read does not throw.
    E value{};
    json::ReadInto(text, &value, converter, json::AppContract);
    return value;
}

// A ctype facet that lower-cases I to the dotless i, as a Turkish locale does.
struct DotlessICtype : std::ctype<char> {
    // '\x01' serves as any result other than 'i'; a plain char has no dotless i to return.
    char do_tolower(char c) const override { return c == 'I' ? '\x01' : std::ctype<char>::do_tolower(c); }
    // The range overload is a separate virtual function, so it is overridden as well; otherwise
    // lower-casing a whole buffer could still give 'i'. It works in place and returns high, as the
    // facet's contract asks.
    const char* do_tolower(char* low, const char* high) const override {
        for (char* p = low; p != high; ++p) *p = do_tolower(*p);
        return high;
    }
};

TEST(ProviderIdentifiers, ReadingDoesNotDependOnTheUsersLocale) {
    // The locale owns the facet and deletes it with its last reference.
    std::locale turkish(std::locale::classic(), new DotlessICtype);
    // Proves that the facet is in force, without which the test would show nothing. It runs before
    // the global locale changes, so stopping here leaves nothing to restore.
    ASSERT_NE(std::tolower('I', turkish), 'i');
    std::locale previous = std::locale::global(turkish);
    // Both spellings contain a capital I, the letter this locale lowers differently. Results are
    // only collected here and compared after the restore.
    auto chat = ProviderFromIdentifier<ChatProviderType>("OPENAI");
    auto audio = ProviderFromIdentifier<AudioProviderType>("WINDOWS_SPEECH");
    auto read = ReadWith<ChatProviderType>(ChatProviderTypeConverter, "\"OPENAI\"");
    std::locale::global(previous);
    EXPECT_EQ(chat, ChatProviderType::OpenAI);
    EXPECT_EQ(audio, AudioProviderType::Windows);
    EXPECT_EQ(read, ChatProviderType::OpenAI);
}

template <class E>
void ExpectEveryMemberRoundTrips(const json::Codec& converter) {
    // Walks the enumeration's own member list, so a member added there is covered without a change
    // here.
    for (const auto& [member, name] : core::EnumMembers<E>()) {
        std::string text = WriteWith(converter, member);
        auto id = ProviderIdentifier(member);
        ASSERT_TRUE(id) << name;
        EXPECT_EQ(text, "\"" + std::string(*id) + "\"") << name;
        // Lower-casing must leave the text as it is, which means that no capital was written.
        EXPECT_EQ(core::ToLowerAscii(text), text) << name;
        EXPECT_EQ(ReadWith<E>(converter, text), member) << name;
    }
}

TEST(ProviderConverters, WriteLowerCaseIdentifiersThatReadBack) {
    ExpectEveryMemberRoundTrips<ChatProviderType>(ChatProviderTypeConverter);
    ExpectEveryMemberRoundTrips<AudioProviderType>(AudioProviderTypeConverter);
    ExpectEveryMemberRoundTrips<DrawProviderType>(DrawProviderTypeConverter);
    ExpectEveryMemberRoundTrips<TranslateProviderType>(TranslateProviderTypeConverter);
    // Literal spellings pin the stored form, which the round trip compares only with
    // ProviderIdentifier. SiliconFlow is written without an underscore although "silicon_flow" is
    // read as well.
    EXPECT_EQ(WriteWith(ChatProviderTypeConverter, ChatProviderType::SiliconFlow), "\"siliconflow\"");
    EXPECT_EQ(WriteWith(ChatProviderTypeConverter, ChatProviderType::OpenRouter), "\"open_router\"");
    EXPECT_EQ(WriteWith(AudioProviderTypeConverter, AudioProviderType::AzureOpenAI), "\"azure_openai\"");
    EXPECT_EQ(ReadWith<ChatProviderType>(ChatProviderTypeConverter, "\"Silicon_Flow\""),
              ChatProviderType::SiliconFlow);
}

TEST(ProviderConverters, RefuseValuesOutsideTheEnumerationOnWriting) {
    // 24 lies just past the chat member 23 that the table above reads, and 7 just past member 6 of
    // the audio and translate tables; -1 tries the lower side.
    EXPECT_THROW(WriteWith(ChatProviderTypeConverter, static_cast<ChatProviderType>(24)), json::JsonError);
    EXPECT_THROW(WriteWith(AudioProviderTypeConverter, static_cast<AudioProviderType>(7)), json::JsonError);
    EXPECT_THROW(WriteWith(DrawProviderTypeConverter, static_cast<DrawProviderType>(-1)), json::JsonError);
    EXPECT_THROW(WriteWith(TranslateProviderTypeConverter, static_cast<TranslateProviderType>(7)), json::JsonError);
}

TEST(ProviderConverters, ReadOnlyKnownStrings) {
    // 0 and 1 are values of members, but a JSON number is refused all the same, and so is the
    // number in quotes.
    for (const char* text : {"0", "1", "\"0\"", "null", "true", "[]", "{}", "\"openrouter\"", "\" openai\"",
                             "\"azure_openai \"", "\"nope\""}) {
        EXPECT_THROW(ReadWith<ChatProviderType>(ChatProviderTypeConverter, text), json::JsonError) << text;
    }
    EXPECT_THROW(ReadWith<DrawProviderType>(DrawProviderTypeConverter, "\"azureopenai\""), json::JsonError);
    EXPECT_EQ(ReadWith<AudioProviderType>(AudioProviderTypeConverter, "\"AzureOpenAI\""),
              AudioProviderType::AzureOpenAI);
}

// A provider as a member of a record travels through the converter.
struct ServiceLine {
    ChatProviderType Provider = ChatProviderType::OpenAI;
};

}  // namespace
}  // namespace rz::ai

// Stands outside both namespaces and names the type in full; members of the unnamed namespace are
// visible through rz::ai.
RZ_RECORD(rz::ai::ServiceLine, RZ_FIELD_AS(Provider, "provider", rz::ai::ChatProviderTypeConverter))

namespace rz::ai {
namespace {

TEST(ProviderConverters, ServeAsRecordMemberCodecs) {
    ServiceLine line{ChatProviderType::TogetherAI};
    std::string text = json::Write(line);
    EXPECT_NE(text.find(R"("provider": "together_ai")"), std::string::npos) << text;
    // TogetherAI differs from the member's default, OpenAI, so a field that was skipped would
    // show.
    EXPECT_EQ(json::Read<ServiceLine>(R"({"provider":"TOGETHERAI"})").Provider, ChatProviderType::TogetherAI);
    EXPECT_THROW(json::Read<ServiceLine>(R"({"provider":15})"), json::JsonError);
}

}  // namespace
}  // namespace rz::ai
