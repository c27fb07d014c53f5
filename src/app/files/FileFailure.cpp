/*
 * Sorts errors from SMB, WebDAV, HTTP, the 115 drive and the file system into a small set of
 * kinds, and gives each kind its sentence. An exception is matched by type, then by the status it
 * carries, through the SMB or HTTP conversion. The resulting value holds copies of what the
 * sentence needs, so it outlives the exception. Unknown is the common fallback, and
 * UserFailureText relies on it to know when to try the general wording.
 */
#include "app/files/FileFailure.h"

#include <QLocale>
#include <QStringList>

#include <filesystem>
#include <system_error>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "clients/cloud115/OneOneFiveClient.h"
#include "core/HttpClient.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileReader.h"
#include "fileshare/webdav/ListingBounds.h"

namespace rz::app {

// The default is true, so a kind added to the enum counts as passing unless it is listed here.
// Unknown and MalformedListing are among those that may pass.
bool FileFailure::MayPassByItself() const {
    switch (Kind) {
    case FileFailureKind::LoginRefused:
    case FileFailureKind::NeedsSignIn:
    case FileFailureKind::DriveSignInExpired:
    case FileFailureKind::DriveApiNotSet:
    case FileFailureKind::InvalidAddress:
    case FileFailureKind::ListingLimit: return false;
    default: return true;
    }
}

// Cases that break, rather than return, end at the general sentence on the last line. That covers
// Unknown and the kinds whose detail is absent.
QString FileFailure::Text() const {
    switch (Kind) {
    case FileFailureKind::Unreachable: return ResourceToolkit::Text(StringNames::FileServerUnreachable);
    case FileFailureKind::TimedOut: return ResourceToolkit::Text(StringNames::FileServerTimedOut);
    case FileFailureKind::ConnectionLost: return ResourceToolkit::Text(StringNames::FileConnectionLost);
    case FileFailureKind::LoginRefused: return ResourceToolkit::Text(StringNames::FileLoginRefused);
    case FileFailureKind::NeedsSignIn: return ResourceToolkit::Text(StringNames::FailureNeedsSignIn);
    case FileFailureKind::DriveSignInExpired: return ResourceToolkit::Text(StringNames::OneOneFiveSignInExpired);
    case FileFailureKind::DriveApiNotSet: return ResourceToolkit::Text(StringNames::OneOneFiveApiNotSetHint);
    case FileFailureKind::AccessDenied: return ResourceToolkit::Text(StringNames::FileAccessDenied);
    case FileFailureKind::ShareNotFound: return ResourceToolkit::Text(StringNames::FileShareNotFound);
    case FileFailureKind::FolderNotFound: return ResourceToolkit::Text(StringNames::FileFolderNotFound);
    case FileFailureKind::NoShares: return ResourceToolkit::Text(StringNames::FileNoShares);
    case FileFailureKind::InvalidAddress: return ResourceToolkit::Text(StringNames::FileInvalidAddress);
    case FileFailureKind::ServerError:
        // A ServerError can come without a status, as from a 115 API error, and then there is no
        // number to put in the template.
        if (HttpStatus)
            return ResourceToolkit::Format(StringNames::FileServerErrorTemplate, QStringList{QString::number(*HttpStatus)});
        break;
    case FileFailureKind::ListingLimit:
        // The constructor does not set Limit, so a ListingLimit made from the kind alone gets the
        // general sentence.
        if (Limit) {
            using L = smb2::ListingLimitExceeded::Kind;
            // Byte bounds are shown in whole mebibytes, rounded down: 67108864 >> 20 is 64, and
            // 1572864 gives 1. Counts of entries, replies and fragments are shown as they are.
            const bool mebibytes = Limit->Kind == L::DirectoryBytes || Limit->Kind == L::ShareListBytes;
            const QString value = QLocale().toString(static_cast<qulonglong>(mebibytes ? Limit->Value >> 20 : Limit->Value));
            StringNames key = StringNames::FileListingTooManyEntries;
            switch (Limit->Kind) {
            case L::DirectoryEntries: key = StringNames::FileListingTooManyEntries; break;
            case L::DirectoryBytes: key = StringNames::FileListingTooLarge; break;
            case L::DirectoryReplies: key = StringNames::FileListingTooManyReplies; break;
            case L::ShareListFragments: key = StringNames::FileShareListTooManyParts; break;
            case L::ShareListBytes: key = StringNames::FileShareListTooLarge; break;
            }
            return ResourceToolkit::Format(key, QStringList{value});
        }
        break;
    case FileFailureKind::MalformedListing:
        return ResourceToolkit::Text(StringNames::FileListingMalformed);
    case FileFailureKind::Unknown: break;
    }
    return ResourceToolkit::Text(StringNames::FileLoadFailedUnknown);
}

// Groups statuses by what the user can do about them, not by the request that failed. The result
// carries no HttpStatus.
FileFailure FileFailure::FromSmbStatus(smb2::NTStatus status) {
    using smb2::NTStatus;
    switch (status) {
    // Expired, disabled and locked accounts count as a refused login too. That makes
    // MayPassByItself false, so a page shown again does not repeat a sign-in that could count
    // against the account.
    case NTStatus::STATUS_LOGON_FAILURE:
    case NTStatus::STATUS_WRONG_PASSWORD:
    case NTStatus::STATUS_ACCOUNT_RESTRICTION:
    case NTStatus::STATUS_INVALID_LOGON_HOURS:
    case NTStatus::STATUS_INVALID_WORKSTATION:
    case NTStatus::STATUS_PASSWORD_EXPIRED:
    case NTStatus::STATUS_PASSWORD_MUST_CHANGE:
    case NTStatus::STATUS_ACCOUNT_DISABLED:
    case NTStatus::STATUS_ACCOUNT_EXPIRED:
    case NTStatus::STATUS_ACCOUNT_LOCKED_OUT:
    case NTStatus::STATUS_LOGON_TYPE_NOT_GRANTED: return {FileFailureKind::LoginRefused};
    // Here the account was accepted but lacks the right, so unlike a refused login this may pass
    // by itself.
    case NTStatus::STATUS_ACCESS_DENIED:
    case NTStatus::STATUS_PRIVILEGE_NOT_HELD: return {FileFailureKind::AccessDenied};
    case NTStatus::STATUS_BAD_NETWORK_NAME: return {FileFailureKind::ShareNotFound};
    case NTStatus::STATUS_OBJECT_NAME_NOT_FOUND:
    case NTStatus::STATUS_OBJECT_PATH_NOT_FOUND:
    case NTStatus::STATUS_OBJECT_NAME_INVALID:
    case NTStatus::STATUS_OBJECT_PATH_INVALID:
    case NTStatus::STATUS_OBJECT_PATH_SYNTAX_BAD:
    case NTStatus::STATUS_NO_SUCH_FILE:
    case NTStatus::STATUS_NOT_A_DIRECTORY:
    case NTStatus::STATUS_NOT_FOUND:
    // A file or folder marked for deletion can no longer be opened, so it is treated as already
    // gone.
    case NTStatus::STATUS_DELETE_PENDING: return {FileFailureKind::FolderNotFound};
    case NTStatus::STATUS_IO_TIMEOUT: return {FileFailureKind::TimedOut};
    // The store's stand-in for "the connection ended before the answer", and a session or tree the
    // server dropped.
    case NTStatus::STATUS_INVALID_SMB:
    case NTStatus::STATUS_NETWORK_NAME_DELETED:
    case NTStatus::STATUS_USER_SESSION_DELETED:
    case NTStatus::STATUS_SMB_BAD_TID: return {FileFailureKind::ConnectionLost};
    default: return {FileFailureKind::Unknown};
    }
}

// The status is kept for each kind, though Text shows it for ServerError only. Equality compares
// it as well, so the results for 401 and 407 differ even though both are LoginRefused.
FileFailure FileFailure::FromHttpStatus(int status) {
    switch (status) {
    case 401:
    case 407: return {FileFailureKind::LoginRefused, status};
    case 403: return {FileFailureKind::AccessDenied, status};
    case 404:
    case 410: return {FileFailureKind::FolderNotFound, status};
    // 408 is the server's own timeout and 504 that of a gateway waiting on another server; the
    // user sees one sentence for both.
    case 408:
    case 504: return {FileFailureKind::TimedOut, status};
    default: return {FileFailureKind::ServerError, status};
    }
}

// Tests the dynamic type in order and the first match decides, so a more derived type has to come
// before its base.
FileFailure FileFailure::FromException(const std::exception& error) {
    if (dynamic_cast<const SignInRequiredError*>(&error)) return {FileFailureKind::NeedsSignIn};
    // An error the drive reports inside a successful answer.
    if (dynamic_cast<const cloud115::OneOneFiveApiError*>(&error)) return {FileFailureKind::ServerError};
    // A folder whose listing went past the byte bound says so with the bound, as a share's does.
    if (const auto* large = dynamic_cast<const webdav::ListingReplyTooLarge*>(&error)) {
        FileFailure failure(FileFailureKind::ListingLimit);
        // Using the DirectoryBytes kind makes Text choose the "too large" sentence and show the
        // bound in mebibytes.
        failure.Limit = ListingBound{smb2::ListingLimitExceeded::Kind::DirectoryBytes, large->Limit};
        return failure;
    }
    if (const auto* http = dynamic_cast<const core::HttpException*>(&error)) {
        // A status, when there is one, decides before size or timeout is looked at: a 404 is
        // FolderNotFound whatever else the exception reports.
        if (auto status = http->StatusCode()) return FromHttpStatus(*status);
        // An oversized answer is no failure of the connection: the general sentence tells it.
        if (http->IsTooLarge()) return {FileFailureKind::Unknown};
        // Without a status the request never got an answer: curl failed to resolve, connect,
        // secure the connection, or ran out of time.
        return {http->IsTimeout() ? FileFailureKind::TimedOut : FileFailureKind::Unreachable};
    }
    if (const auto* limit = dynamic_cast<const smb2::ListingLimitExceeded*>(&error)) {
        FileFailure failure(FileFailureKind::ListingLimit);
        failure.Limit = ListingBound{limit->Limit, limit->Value};
        return failure;
    }
    if (const auto* limit = dynamic_cast<const webdav::ListingLimitExceeded*>(&error)) {
        FileFailure failure(FileFailureKind::ListingLimit);
        // The WebDAV limit is recorded as a number of entries, so Text shows its value unshifted.
        failure.Limit = ListingBound{smb2::ListingLimitExceeded::Kind::DirectoryEntries, limit->Value};
        return failure;
    }
    if (dynamic_cast<const smb2::MalformedListingError*>(&error)) return {FileFailureKind::MalformedListing};
    if (const auto* smb = dynamic_cast<const smb2::SMB2Error*>(&error)) {
        // A success status on a thrown error tells nothing of the cause, so it stays Unknown.
        if (smb->Status != smb2::NTStatus::STATUS_SUCCESS) return FromSmbStatus(smb->Status);
        return {FileFailureKind::Unknown};
    }
    // The shared client lost its session (another page or the server ended it).
    if (dynamic_cast<const smb2::InvalidOperation*>(&error)) return {FileFailureKind::ConnectionLost};
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        const auto code = fs->code();
        // Comparing with std::errc goes through the portable error conditions, so the platform's
        // own codes match here. Codes not listed leave this block and end as Unknown.
        if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory)
            return {FileFailureKind::FolderNotFound};
        if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
            return {FileFailureKind::AccessDenied};
        if (code == std::errc::timed_out) return {FileFailureKind::TimedOut};
        if (code == std::errc::host_unreachable || code == std::errc::network_unreachable ||
            code == std::errc::network_down)
            return {FileFailureKind::Unreachable};
    }
    return {FileFailureKind::Unknown};
}

QString UserFailureText(const std::exception& error) {
    // Only Unknown goes on to FailureText, which gets the original error. An oversized HTTP answer
    // without a status takes that way, while a timeout is answered here.
    if (auto failure = FileFailure::FromException(error); failure.Kind != FileFailureKind::Unknown) return failure.Text();
    return FailureText(error);
}

FileFailure FileFailure::FromException(const std::exception_ptr& error) {
    try {
        // Catching by reference keeps the thrown object's dynamic type, which the casts in the
        // other overload depend on. Null is never rethrown.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return FromException(e);
    } catch (...) {
    }
    // Null and exceptions not derived from std::exception both end here.
    return {FileFailureKind::Unknown};
}

}  // namespace rz::app
