/*
 * Checks that both Base64 forms encode and decode to exact values, and that a decoder returns no
 * value for text outside its own form.
 */
#include <gtest/gtest.h>

#include "core/Base64.h"

namespace rz::core {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // RFC 4648, section 10, and bytes that differ between the two alphabets.
    const struct {
        std::string Bytes, Standard, Url;
    } cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/", "-_-_"},
        {std::string("\0\x80\xff", 3), "AID/", "AID_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Standard);
        EXPECT_EQ(Base64Encode(c.Bytes), c.Standard);
        EXPECT_EQ(Base64Decode(c.Standard), c.Bytes);
        EXPECT_EQ(Base64UrlEncode(c.Bytes), c.Url);
        EXPECT_EQ(Base64UrlDecode(c.Url), c.Bytes);
    }
}

TEST(Base64, RefusesWhatIsNotItsForm) {
    // The standard form needs full padding, at the end only, and rejects blanks and the other
    // alphabet.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v!", "Zm 9v", "=Zm9", "Zm=v", "-_-_"})
        EXPECT_FALSE(Base64Decode(text).has_value()) << text;
    // The URL form takes no padding. A lone last character, as in "Zm9vY", carries six bits, too
    // few for a byte.
    for (const char* text : {"Z", "Zm9vY", "+/+/", "Zm=v"}) EXPECT_FALSE(Base64UrlDecode(text).has_value()) << text;
}

}  // namespace
}  // namespace rz::core
