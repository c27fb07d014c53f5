/*
 * Checks the way from an exception or an SMB status to a failure kind, and from there to the
 * sentence the user reads. The tests walk tables of cases and name the current one with
 * SCOPED_TRACE, so a failed check tells which row it belongs to. The exceptions of the first and
 * the last test are really thrown and caught as std::exception, which is all a caller knows of
 * them. The tests that read sentences build a FilesFixture first; those that compare kinds alone
 * do without it.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "FilesTestSupport.h"
#include "app/files/FileFailure.h"
#include "app/common/ResourceToolkit.h"
#include "core/HttpClient.h"
#include "core/json/JsonError.h"
#include "fileshare/smb2/ListingBounds.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileReader.h"
#include "fileshare/webdav/ListingBounds.h"

namespace rz::app::test {
namespace {

using smb2::NTStatus;
using K = FileFailureKind;

// Throw is a function rather than a stored exception, so that the exception is in flight while the
// test looks at it. An empty Status means the failure must carry no HTTP status at all, which is
// more than a status of 0.
struct ExceptionCase {
    const char* Name;
    std::function<void()> Throw;
    K Kind;
    std::optional<int> Status;
};

TEST(FileFailureTest, FailuresOfEveryClientBecomeTheReasonTheUserActsOn) {
    // Without a status the flag of HttpException tells a timeout from a server that can't be
    // reached. With one, 401, 403, 404 and 504 have kinds of their own, while 500 and 405 both
    // count as a server error and keep their number for the sentence.
    const ExceptionCase cases[] = {
        {"curl could not connect", [] { throw core::HttpException("HTTP request to http://h failed: refused"); },
         K::Unreachable, std::nullopt},
        {"curl timed out", [] { throw core::HttpException("timed out", true); }, K::TimedOut, std::nullopt},
        {"401", [] { throw core::HttpException("refused", false, 401); }, K::LoginRefused, 401},
        {"403", [] { throw core::HttpException("forbidden", false, 403); }, K::AccessDenied, 403},
        {"404", [] { throw core::HttpException("missing", false, 404); }, K::FolderNotFound, 404},
        {"504", [] { throw core::HttpException("gateway", false, 504); }, K::TimedOut, 504},
        {"500", [] { throw core::HttpException("broken", false, 500); }, K::ServerError, 500},
        {"405", [] { throw core::HttpException("no PROPFIND", false, 405); }, K::ServerError, 405},
        {"SMB error with a status",
         [] { throw smb2::SMB2Error("read failed", NTStatus::STATUS_ACCESS_DENIED); }, K::AccessDenied, std::nullopt},
        {"SMB error without a status", [] { throw smb2::SMB2Error("odd"); }, K::Unknown, std::nullopt},
        {"SMB session gone",
         [] { throw smb2::InvalidOperation("A login session must be successfully established before connecting"); },
         K::ConnectionLost, std::nullopt},
        {"missing folder",
         [] { throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::no_such_file_or_directory)); },
         K::FolderNotFound, std::nullopt},
        {"a file, not a folder",
         [] { throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::not_a_directory)); },
         K::FolderNotFound, std::nullopt},
        {"no permission",
         [] { throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::permission_denied)); },
         K::AccessDenied, std::nullopt},
        {"a listing past its bound",
         [] {
             throw smb2::ListingLimitExceeded(smb2::ListingLimitExceeded::Kind::DirectoryReplies, 10000, "endless");
         },
         K::ListingLimit, std::nullopt},
        {"a listing that cannot be read",
         [] {
             throw smb2::MalformedListingError("The SMB2 directory entry at offset 0 runs past the end of the reply");
         },
         K::MalformedListing, std::nullopt},
        {"anything else", [] { throw std::runtime_error("A WebDAV reply holds an entry without an href."); }, K::Unknown,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Throw();
            // FAIL returns from the test, so a case that throws nothing also stops the cases after
            // it.
            FAIL() << "nothing thrown";
        } catch (const std::exception& error) {
            // The static type here is std::exception, so FromException has to find the concrete
            // type at run time. A handler for a derived type would not test that.
            auto failure = FileFailure::FromException(error);
            EXPECT_EQ(failure.Kind, c.Kind);
            EXPECT_EQ(failure.HttpStatus, c.Status);
            // current_exception is set only inside the handler, so this check can't move below the
            // catch block. Both overloads must give equal failures.
            EXPECT_EQ(FileFailure::FromException(std::current_exception()), failure);
        }
    }
}

TEST(FileFailureTest, SmbStatusesOfSignInShareAndListingHaveTheirReason) {
    // Several statuses share one reason: a wrong password, a locked account and an expired
    // password all end in LoginRefused. STATUS_DISK_FULL stands in for the statuses without a
    // reason of their own, which become Unknown.
    const std::pair<NTStatus, K> cases[] = {
        {NTStatus::STATUS_LOGON_FAILURE, K::LoginRefused},
        {NTStatus::STATUS_ACCOUNT_LOCKED_OUT, K::LoginRefused},
        {NTStatus::STATUS_PASSWORD_EXPIRED, K::LoginRefused},
        {NTStatus::STATUS_ACCESS_DENIED, K::AccessDenied},
        {NTStatus::STATUS_BAD_NETWORK_NAME, K::ShareNotFound},
        {NTStatus::STATUS_OBJECT_NAME_NOT_FOUND, K::FolderNotFound},
        {NTStatus::STATUS_OBJECT_PATH_NOT_FOUND, K::FolderNotFound},
        {NTStatus::STATUS_NOT_A_DIRECTORY, K::FolderNotFound},
        {NTStatus::STATUS_IO_TIMEOUT, K::TimedOut},
        {NTStatus::STATUS_INVALID_SMB, K::ConnectionLost},
        {NTStatus::STATUS_USER_SESSION_DELETED, K::ConnectionLost},
        {NTStatus::STATUS_NETWORK_NAME_DELETED, K::ConnectionLost},
        {NTStatus::STATUS_DISK_FULL, K::Unknown},
    };
    for (const auto& [status, kind] : cases) {
        SCOPED_TRACE(smb2::ToString(status));
        EXPECT_EQ(FileFailure::FromSmbStatus(status).Kind, kind);
    }
}

TEST(FileFailureTest, EveryReasonHasItsOwnSentence) {
    FilesFixture fixture;
    std::set<QString> seen;
    // ServerError and ListingLimit are not in this list. Without a status or a bound they give the
    // same sentence as Unknown, so the check for duplicates would fail on them.
    for (K kind : {K::Unreachable, K::TimedOut, K::ConnectionLost, K::LoginRefused, K::NeedsSignIn, K::AccessDenied,
                   K::ShareNotFound, K::FolderNotFound, K::NoShares, K::InvalidAddress, K::Unknown}) {
        QString text = FileFailure(kind).Text();
        // A sentence, not the key it is stored under.
        EXPECT_TRUE(text.contains(' ')) << text.toStdString();
        // insert reports false in second when the sentence is already in the set, so two kinds
        // with one wording fail here.
        EXPECT_TRUE(seen.insert(text).second) << text.toStdString();
    }
    QString serverError = FileFailure(K::ServerError, 405).Text();
    EXPECT_TRUE(serverError.contains("405")) << serverError.toStdString();
    // The status must have taken the place of the placeholder, not been added beside it.
    EXPECT_FALSE(serverError.contains("{0}"));
    EXPECT_FALSE(seen.count(serverError));
    // A server error without a status says only that something went wrong.
    EXPECT_EQ(FileFailure(K::ServerError).Text(), FileFailure(K::Unknown).Text());
    EXPECT_EQ(FileFailure(K::LoginRefused).Text(), ResourceToolkit::Text(StringNames::FileLoginRefused));
}

TEST(FileFailureTest, EachListingBoundIsNamedWithItsSize) {
    FilesFixture fixture;
    using L = smb2::ListingLimitExceeded::Kind;
    // Value is what the exception carries, Shown what the user reads. Counts appear as they are,
    // but byte bounds appear in units of 2^20 bytes: 64u << 20 is 67108864 and shows as 64.
    const struct {
        L Limit;
        std::uint64_t Value;
        const char* Shown;  // the size as the sentence gives it, without group separators
    } cases[] = {
        {L::DirectoryEntries, 100000, "100000"},
        {L::DirectoryBytes, 64u << 20, "64"},
        {L::DirectoryReplies, 10000, "10000"},
        {L::ShareListFragments, 4096, "4096"},
        {L::ShareListBytes, 16u << 20, "16"},
    };
    std::set<QString> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Limit));
        // The message "raw" is a marker: the check below that the sentence doesn't contain it
        // shows that exception text never reaches the user here.
        const auto failure = FileFailure::FromException(smb2::ListingLimitExceeded(c.Limit, c.Value, "raw"));
        ASSERT_EQ(failure.Kind, K::ListingLimit);
        // An ASSERT, because the next line reads through Limit.
        ASSERT_TRUE(failure.Limit);
        EXPECT_EQ(failure.Limit->Kind, c.Limit);
        QString text = failure.Text();
        EXPECT_FALSE(text.contains("{0}")) << text.toStdString();
        EXPECT_FALSE(text.contains("raw")) << text.toStdString();
        EXPECT_TRUE(seen.insert(text).second) << text.toStdString();
        // QString::remove changes text in place, so this has to stay the last use of it in the
        // loop. Taking the separators out turns a grouped "100,000" into "100000", which makes the
        // check independent of the machine's locale.
        EXPECT_TRUE(text.remove(QLocale().groupSeparator()).contains(c.Shown)) << text.toStdString();
    }
    // A WebDAV folder past its entry bound says the same as a share's.
    const auto dav = FileFailure::FromException(webdav::ListingLimitExceeded(100000, "raw"));
    ASSERT_EQ(dav.Kind, K::ListingLimit);
    ASSERT_TRUE(dav.Limit);
    // The WebDAV exception is a type of its own, so equal text shows that both clients' bounds
    // lead to the same sentence with the same number.
    EXPECT_EQ(dav.Text(),
              FileFailure::FromException(smb2::ListingLimitExceeded(L::DirectoryEntries, 100000, "raw")).Text());
    // So does one whose listing went past the byte bound: no "check the address" of a reply that
    // could not be read.
    const auto large = FileFailure::FromException(webdav::ListingReplyTooLarge(64u << 20, "raw"));
    ASSERT_EQ(large.Kind, K::ListingLimit);
    EXPECT_EQ(large.Text(),
              FileFailure::FromException(smb2::ListingLimitExceeded(L::DirectoryBytes, 64u << 20, "raw")).Text());
    // Without its bound the failure says only that something went wrong.
    EXPECT_EQ(FileFailure(K::ListingLimit).Text(), FileFailure(K::Unknown).Text());
}

TEST(FileFailureTest, ACommandFailureIsToldInTheUsersWordsNeverAsTheRawText) {
    FilesFixture fixture;
    const struct {
        const char* Name;
        std::function<void()> Throw;
        // Expected is read from the resources while the table is built, so the fixture has to come
        // before the table.
        QString Expected;
    } cases[] = {
        {"SMB sign-in refused", [] { throw smb2::SMB2Error("session setup failed", NTStatus::STATUS_LOGON_FAILURE); },
         ResourceToolkit::Text(StringNames::FileLoginRefused)},
        {"unreadable reply", [] { throw json::JsonError("'<' is an invalid start of a value.", 0); },
         ResourceToolkit::Text(StringNames::FailureUnreadableReply)},
        {"anything else", [] { throw std::runtime_error("vector::_M_range_check: __n (which is 3) >= size"); },
         ResourceToolkit::Text(StringNames::FailureUnknown)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Throw();
        } catch (const std::exception& error) {
            QString text = UserFailureText(error);
            EXPECT_EQ(text, c.Expected);
            // Equality already fixes the wording; this also catches an expected text that itself
            // holds the exception's message.
            EXPECT_FALSE(text.contains(QString::fromUtf8(error.what())));
        }
    }
}

}  // namespace
}  // namespace rz::app::test
