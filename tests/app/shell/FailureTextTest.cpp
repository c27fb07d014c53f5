/*
 * Checks how exceptions become text for the user. ClassifyFailure turns an exception into a
 * FailureKind, FailureTextKey turns the kind into a string-table key, and FailureText and
 * ActionFailureText build the sentence from that, while StartFailureText covers failures of the
 * program's start. Throughout, the tests check that raw exception text stays out of what the user
 * reads. The start tests first run without a service container, so there the order in which the
 * fixture is created matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ShellTestSupport.h"
#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/shell/StartFailure.h"
#include "clients/cloud115/OneOneFiveClient.h"
#include "clients/emby/ApiException.h"
#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "core/json/JsonError.h"
#include "mpv/MpvException.h"
#include "platform/SingleInstance.h"
#include "support/TempHome.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::test {
namespace {

// One row of the classification table. The failure is held as an exception_ptr, so a row can carry
// any thrown type, an int or nothing at all.
struct FailureCase {
    const char* Name;
    std::exception_ptr Failure;
    FailureKind Kind;
};

TEST(FailureTextTest, EveryFailureOfTheClientsHasItsKind) {
    // For HttpException the flags and the status decide, not the message: the second argument
    // marks a timeout, the third is the status and the fourth marks a reply over the limit. Two
    // statuses are easy to get wrong: 504 counts as a timeout although it is a server status, and
    // 400 counts as a server error. An Emby status of 0 and a player error other than
    // RefusedAddress both end as Unknown. The last two rows need care in ClassifyFailure: 42 is
    // not a std::exception, and a null exception_ptr must not be rethrown.
    const std::vector<FailureCase> cases{
        {"refused port", std::make_exception_ptr(core::HttpException("HTTP request to x failed: Connection refused")),
         FailureKind::CannotReach},
        {"slow", std::make_exception_ptr(core::HttpException("Operation too slow", true)), FailureKind::TimedOut},
        {"endless reply",
         std::make_exception_ptr(core::HttpException("larger than the limit", false, std::nullopt, true)),
         FailureKind::UnreadableReply},
        {"401", std::make_exception_ptr(core::HttpException("answered 401", false, 401)),
         FailureKind::RefusedCredentials},
        {"403", std::make_exception_ptr(core::HttpException("answered 403", false, 403)),
         FailureKind::RefusedCredentials},
        {"404", std::make_exception_ptr(core::HttpException("answered 404", false, 404)), FailureKind::NotFound},
        {"504", std::make_exception_ptr(core::HttpException("answered 504", false, 504)), FailureKind::TimedOut},
        {"500", std::make_exception_ptr(core::HttpException("answered 500", false, 500)), FailureKind::ServerError},
        {"400", std::make_exception_ptr(core::HttpException("answered 400", false, 400)), FailureKind::ServerError},
        {"emby 401", std::make_exception_ptr(emby::ApiException(401, "Unauthorized", "")),
         FailureKind::RefusedCredentials},
        {"emby 404", std::make_exception_ptr(emby::ApiException(404, "Not Found")), FailureKind::NotFound},
        {"emby refused before sending", std::make_exception_ptr(emby::ApiException(0, "bad header")),
         FailureKind::Unknown},
        {"115 error in a 200", std::make_exception_ptr(cloud115::OneOneFiveApiError(40199002, "sign error")),
         FailureKind::ServerError},
        {"json", std::make_exception_ptr(json::JsonError("'<' is an invalid start of a value.", 0)),
         FailureKind::UnreadableReply},
        {"cancelled", std::make_exception_ptr(core::OperationCanceled()), FailureKind::Canceled},
        {"no user id", std::make_exception_ptr(SignInRequiredError("no user id")), FailureKind::NeedsSignIn},
        {"a server's local path",
         std::make_exception_ptr(mpv::MpvException("no local path", mpv::MpvError::RefusedAddress)),
         FailureKind::RefusedAddress},
        {"another player failure", std::make_exception_ptr(mpv::MpvException("load", mpv::MpvError::LoadingFailed)),
         FailureKind::Unknown},
        {"other", std::make_exception_ptr(std::runtime_error("boom")), FailureKind::Unknown},
        {"not an exception", std::make_exception_ptr(42), FailureKind::Unknown},
        {"none", nullptr, FailureKind::Unknown},
    };
    // EXPECT lets the loop go on after a mismatch, so the row's name is what tells the failures
    // apart.
    for (const auto& c : cases) EXPECT_EQ(ClassifyFailure(c.Failure), c.Kind) << c.Name;
}

TEST(FailureTextTest, EachKindHasItsOwnSentenceAndNoRawText) {
    ShellFixture f;
    // The list is written by hand; a new FailureKind is covered here only once it is added.
    const std::vector<FailureKind> kinds{FailureKind::CannotReach,        FailureKind::TimedOut,
                                         FailureKind::RefusedCredentials, FailureKind::NotFound,
                                         FailureKind::ServerError,        FailureKind::UnreadableReply,
                                         FailureKind::NeedsSignIn,        FailureKind::Canceled,
                                         FailureKind::RefusedAddress,     FailureKind::Unknown};
    std::set<QString> texts;
    for (auto kind : kinds) {
        auto text = ResourceToolkit::Text(FailureTextKey(kind));
        EXPECT_FALSE(text.isEmpty());
        // A text equal to its own key counts as missing, which the check for an empty string would
        // not notice.
        EXPECT_NE(text, QString::fromUtf8(KeyOf(FailureTextKey(kind)).data())) << "no text for the key";
        texts.insert(text);
    }
    // The set drops duplicates, so two kinds sharing a sentence would leave fewer than ten texts.
    EXPECT_EQ(texts.size(), kinds.size());
    core::HttpException refused("HTTP request to http://127.0.0.1:1 failed: Couldn't connect to server");
    EXPECT_EQ(FailureText(refused), ResourceToolkit::Text(StringNames::FailureCannotReach));
    EXPECT_FALSE(FailureText(refused).contains("127.0.0.1"));
}

// An action's tip: its own sentence, then why in the user's terms; a failure that is no server's
// (the store, a bug) sends the user to a retry and the log. The exception's text is in none.
TEST(FailureTextTest, AnActionsFailureIsItsSentenceAndWhyWithoutTheRawText) {
    ShellFixture f;
    const QString action = ResourceToolkit::Text(StringNames::IconSourceDeleteFailed);
    // Each row pairs a failure with the key of the reason expected after the action's sentence.
    // The first is neither a network nor a reply failure and so gets the advice to retry and look
    // in the log.
    const struct {
        const char* Name;
        std::exception_ptr Failure;
        StringNames Why;
    } cases[] = {
        {"store", std::make_exception_ptr(std::runtime_error("database is locked: SQLITE_BUSY")),
         StringNames::FailureTryAgainDetailsInLog},
        {"refused port",
         std::make_exception_ptr(core::HttpException("HTTP request to 127.0.0.1:9 failed: Couldn't connect to server")),
         StringNames::FailureCannotReach},
        {"404", std::make_exception_ptr(core::HttpException("status 404 (Not Found)", false, 404)),
         StringNames::FailureNotFound},
        {"unreadable", std::make_exception_ptr(json::JsonError("expected an object", 0)),
         StringNames::FailureUnreadableReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // Rethrowing gives ActionFailureText a reference to the exception's real type, which
            // it needs to find the reason. A row must hold something derived from std::exception,
            // or it would escape this handler and end the test.
            std::rethrow_exception(c.Failure);
        } catch (const std::exception& error) {
            const QString text = ActionFailureText(StringNames::IconSourceDeleteFailed, error);
            EXPECT_EQ(text, action + " " + ResourceToolkit::Text(c.Why));
            EXPECT_FALSE(text.contains(QString::fromUtf8(error.what()))) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace rz::app::test

namespace rz::app::test {
namespace {

// Before the service container exists (its logging could not open its folder), the start's
// failure is still a sentence of the string tables, naming the folder when that is why.
TEST(StartFailureTextTest, AFailedStartIsASentenceWithoutTheContainer) {
    // A kernel left over from elsewhere would hide the case under test, so the test stops here if
    // there is one. For the same reason the fixture is created only after both texts have been
    // made.
    ASSERT_EQ(kit::ShareDependencies::GetKernel(), nullptr);
    const std::filesystem::filesystem_error folder("cannot create directories", "/home/ann/.local/share/x/Logger",
                                                   std::make_error_code(std::errc::not_a_directory));
    const std::runtime_error other("SQLite: database disk image is malformed");
    // The first failure carries a path that has to appear in the sentence; the second has none to
    // name, so the two sentences must differ.
    const QString folderText = StartFailureText(folder), otherText = StartFailureText(other);
    EXPECT_TRUE(folderText.contains("/home/ann/.local/share/x/Logger")) << folderText.toStdString();
    EXPECT_NE(folderText, otherText);
    for (const QString& text : {folderText, otherText}) {
        EXPECT_FALSE(text.startsWith("Start")) << "the key's name, not its text";
        EXPECT_FALSE(text.contains("cannot create")) << text.toStdString();
        EXPECT_FALSE(text.contains("SQLite")) << text.toStdString();
    }
    // With the container in place, the same failure has to give exactly the table's StartFailed
    // text.
    ShellFixture f;
    EXPECT_EQ(StartFailureText(other), ResourceToolkit::Text(StringNames::StartFailed));
}

// A file where the program's folder should be: the single-instance lock, the first thing the start
// makes there, fails as a sentence naming that file.
TEST(StartFailureTextTest, AFileInPlaceOfTheFolderIsNamedAsAFile) {
    rz::test::TempHome home;
    const auto local = home.Path() / "local";
    // A regular file now stands where a folder is needed, so nothing can be created below it.
    rz::test::WriteFile(local, "not a folder");
    platform::SingleInstance instance;
    try {
        instance.FindOrRegister("RarezoRurozo.Test");
        // FAIL returns from the test instead of throwing, so the handler below sees only what
        // FindOrRegister threw.
        FAIL() << "registered in a file";
    } catch (const std::exception& error) {
        const QString text = StartFailureText(error);
        // This error has an empty message and no error code, only the path. Equal texts therefore
        // mean that the sentence takes nothing else from the lock's own error.
        auto expected = StartFailureText(std::filesystem::filesystem_error("", local, std::error_code()));
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(text.contains(QString::fromStdString(local.string()))) << text.toStdString();
        EXPECT_FALSE(text.contains("lock")) << text.toStdString();
        // Nothing can exist below a regular file, so this path is missing, while local itself is
        // there as a file.
        EXPECT_NE(text, StartFailureText(std::filesystem::filesystem_error("", local / "gone", std::error_code())))
            << "a file is not called a folder";
    }
    // The failed registration must leave the user's file as it was, neither emptied nor replaced.
    EXPECT_EQ(rz::test::ReadFile(local), "not a folder");
}

}  // namespace
}  // namespace rz::app::test
