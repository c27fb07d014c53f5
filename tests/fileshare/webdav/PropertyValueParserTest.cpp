/*
 * Checks how WebDAV property texts become dates, numbers and lock values, with an empty result for
 * text that does not parse. The date table runs twice, under the default locale and under a German
 * one, to show that the user's locale has no influence.
 */
#include "LocaleGuard.h"

#include "fileshare/webdav/PropertyValueParser.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace rz::webdav;

namespace {

// An empty UnixSeconds marks a text that must be rejected.
struct DateCase {
    const char* Text;
    std::optional<std::int64_t> UnixSeconds;
    int OffsetMinutes = 0;
};

// The accepted rows but one name the same instant, 1709212455. For example 14:14:15 +0100 is
// 13:14:15 UTC with an offset of 60 minutes, and the fraction in 15:14:15.5 does not show in whole
// seconds.
const std::vector<DateCase> DateCases = {
    {"Thu, 29 Feb 2024 13:14:15 GMT", 1709212455},
    {"  Thu, 29 Feb 2024 13:14:15 GMT \r\n", 1709212455},
    {"thu, 29 feb 2024 13:14:15 gmt", 1709212455},
    {"Thu, 29 Feb 2024 14:14:15 +0100", 1709212455, 60},
    {"Thu, 29 Feb 2024 08:14:15 -05:00", 1709212455, -300},
    {"Thu, 29 Feb 2024 13:14:15", 1709212455},
    {"Thursday, 29-Feb-24 13:14:15 GMT", 1709212455},
    {"Thu Feb 29 13:14:15 2024", 1709212455},
    {"2024-02-29T13:14:15Z", 1709212455},
    {"2024-02-29T15:14:15.5+02:00", 1709212455, 120},
    {"Sat, 01 Jan 0001 00:00:00 GMT", -62135596800},
    {"Fri, 30 Feb 2024 13:14:15 GMT", std::nullopt},
    {"Thu, 29 Foo 2024 13:14:15 GMT", std::nullopt},
    {"Thu, 29 Feb 2024 25:14:15 GMT", std::nullopt},
    {"Thu, 29 Feb 2024 13:14:15 GMT extra", std::nullopt},
    {"Do, 29 Feb. 2024 13:14:15 GMT", std::nullopt},
    {"", std::nullopt},
    {"yesterday", std::nullopt},
};

void CheckDates() {
    for (const auto& c : DateCases) {
        SCOPED_TRACE(c.Text);
        const auto parsed = PropertyValueParser::ParseDateTimeOffset(c.Text);
        // Stops at a mismatch, so the expected value read below exists whenever a date was parsed.
        ASSERT_EQ(parsed.has_value(), c.UnixSeconds.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->ToUnixSeconds(), *c.UnixSeconds);
        EXPECT_EQ(parsed->OffsetMinutes, c.OffsetMinutes);
    }
}

TEST(PropertyValueParser, Dates) { CheckDates(); }

TEST(PropertyValueParser, DatesAndNumbersIgnoreTheUserLocale) {
    rz::test::LocaleGuard locale;
    if (!locale.Use("de_DE")) GTEST_SKIP() << "cannot build the de_DE locale: " << locale.Error();
    // Without this check the test could pass without having left the default locale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale did not switch";
    CheckDates();
    EXPECT_EQ(PropertyValueParser::ParseLong("1234567"), 1234567);
    // German uses the point to group thousands, so a parser following the locale could read 1234
    // here.
    EXPECT_FALSE(PropertyValueParser::ParseLong("1.234"));
}

TEST(PropertyValueParser, Integers) {
    EXPECT_EQ(PropertyValueParser::ParseLong(" 12345 "), 12345);
    EXPECT_EQ(PropertyValueParser::ParseLong("+7"), 7);
    EXPECT_EQ(PropertyValueParser::ParseLong("-7"), -7);
    EXPECT_EQ(PropertyValueParser::ParseLong("9223372036854775807"), INT64_MAX);
    EXPECT_FALSE(PropertyValueParser::ParseLong("n/a"));
    EXPECT_FALSE(PropertyValueParser::ParseLong("12 34"));
    // Larger than the 32-bit maximum of 2147483647, so it is refused and not wrapped.
    EXPECT_FALSE(PropertyValueParser::ParseInteger("3000000000"));
}

TEST(PropertyValueParser, LockValues) {
    EXPECT_EQ(PropertyValueParser::ParseLockTimeout("Second-3600"), std::chrono::hours(1));
    EXPECT_EQ(PropertyValueParser::ParseLockTimeout("second-60"), std::chrono::minutes(1));
    // No time limit gives an empty result, the same as text that cannot be read.
    EXPECT_FALSE(PropertyValueParser::ParseLockTimeout("Infinite"));
    EXPECT_FALSE(PropertyValueParser::ParseLockTimeout("Second-"));
    EXPECT_FALSE(PropertyValueParser::ParseLockTimeout("Second-x"));
    EXPECT_EQ(PropertyValueParser::ParseLockDepth("0"), LockDepth::ResourceOnly);
    EXPECT_EQ(PropertyValueParser::ParseLockDepth("infinity"), LockDepth::ResourceAndDescendants);
}

}  // namespace
