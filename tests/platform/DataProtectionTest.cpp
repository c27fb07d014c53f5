/*
 * Checks how DataProtection turns values into prefixed Base64 text and back, how it makes and
 * guards its key file, and what it refuses. Each test works in a temporary home, so it starts
 * without a key there. Several tests open one key file through more than one instance, which shows
 * that a value depends on the file and not on the object that protected it. Reading and protecting
 * are kept apart throughout, because only protecting may create a key.
 */
#include "platform/DataProtection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <thread>
#include <vector>

#include "core/Paths.h"
#include "support/TempHome.h"

namespace {
namespace fs = std::filesystem;
using rz::platform::DataProtection;
using rz::platform::DataProtectionError;
using rz::platform::DataProtectionKeyMissing;

TEST(DataProtection, ProtectedValuesRoundTrip) {
    rz::test::TempHome home;
    auto dp = DataProtection::ForCurrentUser();
    std::string large(1 << 20, '\0');
    // As 31 is odd, each run of 256 bytes holds every byte value once, so the megabyte includes
    // zeros and bytes that are not text.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31);
    // The length of 10 is given because the string would otherwise end at the zero byte, after
    // "nul".
    const std::string cases[] = {"", "s", "access-token-0123456789", "pässwörd 密码", std::string("nul\0inside", 10), large};
    for (const auto& plain : cases) {
        auto text = dp->Protect(plain);
        EXPECT_TRUE(DataProtection::IsProtected(text));
        EXPECT_THAT(text, ::testing::StartsWith("rzdp1:"));
        // The search starts behind the prefix, whose colon is not a Base64 character.
        EXPECT_EQ(text.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", DataProtection::Prefix.size()),
                  std::string::npos)
            << "printable Base64 text";
        // A value as short as "s" can turn up in the Base64 text by chance, and the empty string
        // is found in any text.
        if (plain.size() > 4) {
            EXPECT_EQ(text.find(plain), std::string::npos);
        }
        EXPECT_EQ(dp->Unprotect(text), plain) << plain.size();
    }
    EXPECT_NE(dp->Protect("same"), dp->Protect("same")) << "a fresh nonce each time";
}

TEST(DataProtection, PlainTextPassesThroughWithoutAKey) {
    rz::test::TempHome home;
    auto dp = DataProtection::ForCurrentUser();
    // The last two are near misses: one lacks the colon and the other has capitals, so the prefix
    // must match exactly.
    for (const std::string plain : {"", "token", "{\"Password\":\"x\"}", "rzdp1", "RZDP1:abc"}) {
        EXPECT_FALSE(DataProtection::IsProtected(plain)) << plain;
        EXPECT_EQ(dp->Unprotect(plain), plain);
    }
    EXPECT_FALSE(fs::exists(dp->KeyFile())) << "no key is made for plain values";
}

TEST(DataProtection, DamagedOrAlteredValuesAreRejected) {
    rz::test::TempHome home;
    auto dp = DataProtection::ForCurrentUser();
    auto good = dp->Protect("a secret of some length");
    auto body = good.substr(DataProtection::Prefix.size());

    // Replaces one character of the body by another Base64 character, so the text still decodes
    // but to other bytes. The result always differs, since 'A' becomes 'B' and anything else
    // becomes 'A'.
    auto flip = [&](std::size_t at) {
        auto copy = good;
        char& c = copy[DataProtection::Prefix.size() + at];
        c = c == 'A' ? 'B' : 'A';
        return copy;
    };
    const std::string cases[] = {
        flip(2),                                   // nonce
        flip(20),                                  // ciphertext
        flip(body.size() - 6),                     // tag
        good.substr(0, good.size() - 4),           // cut short
        good + "AAAA",                             // extra data
        "rzdp1:",                                  // empty
        "rzdp1:AAAA",                              // too short
        "rzdp1:@@@@" + body,                       // not Base64
        "rzdp1:" + body.substr(1),                 // bad length
        "rzdp1:" + body + "\n",                    // trailing white space
    };
    for (const auto& text : cases) EXPECT_THROW(dp->Unprotect(text), DataProtectionError) << text;
    try {
        // Here the reason counts: the text is well formed, so the failure must come from
        // authentication and not from decoding.
        dp->Unprotect(flip(20));
    } catch (const DataProtectionError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("authentication"));
    }
    // The refused values have not harmed the instance or its key.
    EXPECT_EQ(dp->Unprotect(good), "a secret of some length");
}

TEST(DataProtection, KeyFileIsPrivateAndStableAcrossInstances) {
    rz::test::TempHome home;
    auto text = DataProtection::ForCurrentUser()->Protect("token");
    auto keyFile = rz::core::LocalFolder() / "DataProtection.key";
    EXPECT_EQ(DataProtection::ForCurrentUser()->KeyFile(), keyFile);
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    // The mask leaves out the bits for the file type and keeps the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    auto key = rz::test::ReadFile(keyFile);

    DataProtection again(keyFile);
    EXPECT_EQ(again.Unprotect(text), "token");
    EXPECT_EQ(DataProtection(keyFile).Unprotect(again.Protect("other")), "other");
    EXPECT_EQ(rz::test::ReadFile(keyFile), key);
    // Making the key must not leave a temporary file beside it.
    for (const auto& e : fs::directory_iterator(keyFile.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // The second home takes the place of the first, so ForCurrentUser no longer finds the key that
    // protected the text.
    rz::test::TempHome otherUser;
    EXPECT_THROW(DataProtection::ForCurrentUser()->Unprotect(text), DataProtectionError) << "another key";
}

TEST(DataProtection, AMissingKeyOpensNothingAndIsOnlyMadeToProtect) {
    rz::test::TempHome home;
    // Protected with a key file of its own, so the text is well formed and only the key is wanting
    // below.
    auto text = DataProtection(home.Path() / "lost.key").Protect("token");
    auto keyFile = home.Path() / "new.key";
    DataProtection dp(keyFile);
    // A missing key has an error type of its own, so a caller can tell it from a damaged value.
    EXPECT_THROW(dp.Unprotect(text), DataProtectionKeyMissing);
    EXPECT_FALSE(fs::exists(keyFile)) << "reading makes no key";
    EXPECT_EQ(dp.Unprotect("plain"), "plain");
    auto fresh = dp.Protect("new token");
    EXPECT_TRUE(fs::exists(keyFile));
    EXPECT_EQ(dp.Unprotect(fresh), "new token");
    // Now there is a key, but not the one that protected this text, so the general error is
    // expected.
    EXPECT_THROW(dp.Unprotect(text), DataProtectionError) << "the old value stays closed";
}

TEST(DataProtection, KeyFileOfTheWrongSizeIsAnErrorAndKept) {
    rz::test::TempHome home;
    // The sizes lie on both sides of the 32 bytes a key has. An empty file counts as a bad key,
    // not as a missing one.
    for (const std::string& content : {std::string(), std::string(31, 'k'), std::string(33, 'k')}) {
        auto keyFile = home.Path() / "bad.key";
        rz::test::WriteFile(keyFile, content);
        DataProtection dp(keyFile);
        EXPECT_THROW(dp.Protect("x"), DataProtectionError) << content.size();
        // The text comes from the home's own good key, so the failure is due to the bad file
        // alone.
        EXPECT_THROW(dp.Unprotect(DataProtection::ForCurrentUser()->Protect("x")), DataProtectionError);
        EXPECT_EQ(rz::test::ReadFile(keyFile), content) << "never replaced";
    }
}

TEST(DataProtection, LooseKeyFileModeIsTightened) {
    rz::test::TempHome home;
    auto keyFile = home.Path() / "loose.key";
    // Any 32 bytes will do as a key. The mode is set by a separate call, so the umask has no say
    // in it.
    rz::test::WriteFile(keyFile, std::string(32, 'k'));
    ::chmod(keyFile.c_str(), 0644);
    DataProtection dp(keyFile);
    // The mode is looked at only after the key has been used, so the test does not fix the step at
    // which it is tightened.
    EXPECT_EQ(dp.Unprotect(dp.Protect("x")), "x");
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DataProtection, RacingFirstUsesAgreeOnOneKey) {
    rz::test::TempHome home;
    auto keyFile = home.Path() / "race.key";
    constexpr int kThreads = 8;
    // Sized before the threads start, so each one writes to its own element and no lock is needed.
    std::vector<std::string> texts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { texts[i] = DataProtection(keyFile).Protect("value " + std::to_string(i)); });
    for (auto& t : threads) t.join();
    // A thread that had gone on with a key of its own, and not the one in the file, would have
    // left a value this reader cannot open.
    DataProtection reader(keyFile);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(reader.Unprotect(texts[i]), "value " + std::to_string(i));
}

}  // namespace
