/*
 * Turns an exception into a FailureKind, the kind into a string key, and the key into the sentence
 * shown to the user. The exception_ptr overloads unwrap the pointer and join the same path, so
 * both forms of a failure read alike. What no test recognises ends as Unknown.
 */
#include "app/common/FailureText.h"

#include "app/common/ResourceToolkit.h"
#include "clients/cloud115/OneOneFiveClient.h"
#include "clients/emby/ApiException.h"
#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "core/json/JsonError.h"
#include "mpv/MpvException.h"

namespace rz::app {

// Expects a status already known to be a failure: the default takes every other number, so 500 and
// 200 alike give ServerError.
FailureKind ClassifyStatus(int statusCode) {
    switch (statusCode) {
        case 401:
        case 403:
            return FailureKind::RefusedCredentials;
        case 404:
        case 410:
            return FailureKind::NotFound;
        case 408:
        case 504:
            return FailureKind::TimedOut;
        default:
            return FailureKind::ServerError;
    }
}

// The first matching test wins, and each cast also accepts derived classes, so a new test for a
// derived type belongs above its base.
FailureKind ClassifyFailure(const std::exception& error) {
    if (dynamic_cast<const core::OperationCanceled*>(&error)) return FailureKind::Canceled;
    if (dynamic_cast<const SignInRequiredError*>(&error)) return FailureKind::NeedsSignIn;
    if (dynamic_cast<const json::JsonError*>(&error)) return FailureKind::UnreadableReply;
    // Only this mpv code has a kind of its own; other mpv errors go on to the tests below.
    if (const auto* mpv = dynamic_cast<const mpv::MpvException*>(&error);
        mpv && mpv->ErrorCode() == mpv::MpvError::RefusedAddress)
        return FailureKind::RefusedAddress;
    if (const auto* http = dynamic_cast<const core::HttpException*>(&error)) {
        // Timeout and size are asked before the status, so they win even when a status is present.
        // With none of the three, no server answer is known and the kind is CannotReach.
        if (http->IsTimeout()) return FailureKind::TimedOut;
        // An answer larger than any reply of the API: not the server that was meant.
        if (http->IsTooLarge()) return FailureKind::UnreadableReply;
        if (http->StatusCode()) return ClassifyStatus(*http->StatusCode());
        return FailureKind::CannotReach;
    }
    // The 115 drive's error inside a successful answer.
    if (dynamic_cast<const cloud115::OneOneFiveApiError*>(&error)) return FailureKind::ServerError;
    // Only a positive code is read as an HTTP status: 404 gives NotFound, 0 gives Unknown.
    if (const auto* api = dynamic_cast<const emby::ApiException*>(&error))
        return api->ErrorCode() > 0 ? ClassifyStatus(api->ErrorCode()) : FailureKind::Unknown;
    return FailureKind::Unknown;
}

FailureKind ClassifyFailure(const std::exception_ptr& error) {
    // Rethrowing a null pointer is undefined behaviour, so this test must come first.
    if (!error) return FailureKind::Unknown;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Caught by reference, the exception keeps its dynamic type, which the casts in the other
        // overload depend on.
        return ClassifyFailure(e);
    } catch (...) {
        return FailureKind::Unknown;
    }
}

StringNames FailureTextKey(FailureKind kind) {
    // Without a default label, compilers can warn when a new kind has no key here.
    switch (kind) {
        case FailureKind::CannotReach:
            return StringNames::FailureCannotReach;
        case FailureKind::TimedOut:
            return StringNames::FailureTimedOut;
        case FailureKind::RefusedCredentials:
            return StringNames::FailureRefusedCredentials;
        case FailureKind::NotFound:
            return StringNames::FailureNotFound;
        case FailureKind::ServerError:
            return StringNames::FailureServerError;
        case FailureKind::UnreadableReply:
            return StringNames::FailureUnreadableReply;
        case FailureKind::NeedsSignIn:
            return StringNames::FailureNeedsSignIn;
        case FailureKind::RefusedAddress:
            return StringNames::FailureRefusedAddress;
        case FailureKind::Canceled:
            return StringNames::FailureCanceled;
        case FailureKind::Unknown:
            break;
    }
    return StringNames::FailureUnknown;
}

StringNames FailureTextKey(const std::exception& error) {
    return FailureTextKey(ClassifyFailure(error));
}
StringNames FailureTextKey(const std::exception_ptr& error) {
    return FailureTextKey(ClassifyFailure(error));
}

QString FailureText(const std::exception& error) {
    return ResourceToolkit::Text(FailureTextKey(error));
}
QString FailureText(const std::exception_ptr& error) {
    return ResourceToolkit::Text(FailureTextKey(error));
}

QString ActionFailureText(StringNames action, const std::exception& error) {
    const auto kind = ClassifyFailure(error);
    // Unknown gets its own sentence here, unlike in FailureText, which shows FailureUnknown for
    // it.
    const QString why = kind == FailureKind::Unknown ? ResourceToolkit::Text(StringNames::FailureTryAgainDetailsInLog)
                                                     : ResourceToolkit::Text(FailureTextKey(kind));
    return ResourceToolkit::Format(StringNames::ActionFailureTemplate, {ResourceToolkit::Text(action), why});
}

}  // namespace rz::app
