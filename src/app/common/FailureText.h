#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

#include "app/common/StringNames.h"

namespace rz::app {

// What went wrong with a request to a server, in the terms the user is told.
enum class FailureKind {
    CannotReach,         // no connection: name, refused port, TLS, network
    TimedOut,            // no answer in time
    RefusedCredentials,  // 401 or 403: the user name, password or token was refused
    NotFound,            // 404: the address or item does not exist there
    ServerError,         // any other unsuccessful status
    UnreadableReply,     // an answer that is not what was asked for
    NeedsSignIn,         // a stored configuration lacks what a sign-in gives
    RefusedAddress,      // a server's stream address that is no network stream (a local file, ...)
    Canceled,
    Unknown,
};

// A stored configuration that cannot be used before the user signs in again.
class SignInRequiredError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

FailureKind ClassifyFailure(const std::exception& error);
// A null pointer or a failure that is no std::exception is Unknown.
FailureKind ClassifyFailure(const std::exception_ptr& error);
// The kind of an unsuccessful HTTP status.
FailureKind ClassifyStatus(int statusCode);

// The key of the short sentence shown for a failure.
StringNames FailureTextKey(FailureKind kind);
StringNames FailureTextKey(const std::exception& error);
StringNames FailureTextKey(const std::exception_ptr& error);

// The sentence in the current language.
QString FailureText(const std::exception& error);
QString FailureText(const std::exception_ptr& error);

// A tip for an action that failed: its sentence (what did not happen), then why in the user's
// terms, or a retry and the log when the failure is no server's. Never the exception's own text.
QString ActionFailureText(StringNames action, const std::exception& error);

}  // namespace rz::app
