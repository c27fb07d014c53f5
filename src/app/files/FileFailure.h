#pragma once

#include <QString>

#include <exception>
#include <optional>

#include "fileshare/smb2/ListingBounds.h"
#include "fileshare/smb2/NTStatus.h"

namespace rz::app {

// Why a files page could not show a place, in the terms the user acts on.
enum class FileFailureKind {
    Unreachable,     // no connection: address, port, server down, name lookup
    TimedOut,        // connected, but no answer in time
    ConnectionLost,  // the connection ended during the request
    LoginRefused,    // user name or password refused
    NeedsSignIn,     // a sign-in the service no longer takes (a refused token): sign in again
    DriveSignInExpired,  // the 115 drive no longer takes the QR sign-in, not even renewed
    DriveApiNotSet,      // the 115 API address or client id setting is empty
    AccessDenied,    // signed in, but this account may not open the place
    ShareNotFound,
    FolderNotFound,
    NoShares,        // the server lists no share this account can use
    InvalidAddress,  // the configuration's address cannot be used
    ServerError,     // an unsuccessful HTTP status with no better meaning
    ListingLimit,    // the server drove a listing past one of its bounds (Limit)
    MalformedListing,  // the server's listing holds entries that cannot be read
    Unknown,
};

struct FileFailure {
    FileFailure(FileFailureKind kind = FileFailureKind::Unknown, std::optional<int> httpStatus = std::nullopt)
        : Kind(kind), HttpStatus(httpStatus) {}

    // The bound a listing reached and its size.
    struct ListingBound {
        smb2::ListingLimitExceeded::Kind Kind;
        std::uint64_t Value = 0;
        friend bool operator==(const ListingBound&, const ListingBound&) = default;
    };

    FileFailureKind Kind;
    std::optional<int> HttpStatus;  // set for HTTP failures
    std::optional<ListingBound> Limit;  // set for ListingLimit

    friend bool operator==(const FileFailure&, const FileFailure&) = default;

    // The sentence shown to the user (localised).
    QString Text() const;
    // The server or the place may mend it while the page is away, so a page shown again asks again.
    // Not so a refused sign-in (asking again would be one more refusal on the server's count), nor
    // what only the source's settings or a new sign-in mend, nor a listing past its bounds.
    bool MayPassByItself() const;

    // From an SMB status of a connect, sign-in, tree connect, open or listing.
    static FileFailure FromSmbStatus(smb2::NTStatus status);
    // From an HTTP status of an unsuccessful answer.
    static FileFailure FromHttpStatus(int status);
    // From a failure thrown by the SMB or WebDAV clients, the HTTP client or the file system.
    static FileFailure FromException(const std::exception& error);
    static FileFailure FromException(const std::exception_ptr& error);
};

// The sentence for any failure a command reports: a file source's reason where there is one,
// else the reason of a server request, else that something went wrong.
QString UserFailureText(const std::exception& error);

}  // namespace rz::app
