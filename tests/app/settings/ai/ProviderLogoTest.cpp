/*
 * Checks two lookups by provider name: the colour stops and direction of its background, and the
 * short text of its mark. An empty name gives an empty result from both.
 */
#include <gtest/gtest.h>

#include "app/settings/ai/ProviderLogo.h"

namespace rz::app::ai {
namespace {

// The whole name must match once lower-cased: "OPENAI" equals "OpenAI", but "Mistral" finds
// nothing where "mistralai" has five stops.
TEST(ProviderLogo, BackgroundsFollowTheLowerCasedIdentifier) {
    struct Case {
        const char* provider;
        std::size_t stops;
        const char* first;
        QPointF end;
    } cases[] = {
        {"OpenAI", 1, "#000000", {1, 0}},    {"OPENAI", 1, "#000000", {1, 0}},  {"AzureOpenAI", 1, "#ffffff", {1, 0}},
        {"Qwen", 2, "#00055f", {1, 1}},      {"mistralai", 5, "#f7d046", {0, 1}}, {"Mistral", 0, "", {}},
        {"Azure", 2, "#3ccbf4", {1, 0}},     {"azurespeech", 2, "#50e6ff", {1, 0}}, {"", 0, "", {}},
        {"unknown", 0, "", {}},
    };
    for (const auto& c : cases) {
        const auto brush = ProviderBackground(c.provider);
        ASSERT_EQ(brush.Stops.size(), c.stops) << c.provider;
        // Without stops there is no first colour to read.
        if (c.stops == 0) continue;
        EXPECT_EQ(brush.Stops.front().Color.name(), c.first) << c.provider;
        if (c.stops > 1) { EXPECT_EQ(brush.End, c.end) << c.provider; }
    }
    EXPECT_EQ(ProviderBackground("gemini").Start, QPointF(0, 1));
}

// At most two capitals are taken, so "XAI" gives "XA"; a name without capitals gives its first
// letter in upper case.
TEST(ProviderLogo, MarksAreTheNamesCapitals) {
    EXPECT_EQ(ProviderMarkText("AzureOpenAI"), "AO");
    EXPECT_EQ(ProviderMarkText("Qwen"), "Q");
    EXPECT_EQ(ProviderMarkText("XAI"), "XA");
    EXPECT_EQ(ProviderMarkText("ollama"), "O");
    EXPECT_EQ(ProviderMarkText(""), "");
}

}  // namespace
}  // namespace rz::app::ai
