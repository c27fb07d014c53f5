/*
 * Reads the reason for a failed load out of log text and turns it into a translated sentence. A
 * line is checked for an HTTP status first and then against a table of phrases; a line that fits
 * neither names no reason. The sink runs every message it receives through this parser and
 * overwrites its stored reason only on a match, so unrelated later lines do not erase it. The
 * reason therefore stays until Clear, even across several loads.
 */
#include "app/player/LoadFailureReason.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <QStringList>

#include "app/common/ResourceToolkit.h"
#include "core/Text.h"

namespace rz::app {

namespace {

// The status of "HTTP error 401 Unauthorized" (FFmpeg's HTTP protocol), if the line holds one.
std::optional<int> HttpErrorStatus(std::string_view line) {
    constexpr std::string_view marker = "HTTP error ";
    // The bound keeps room for the marker and three digits, so digits[0] below always exists.
    // "HTTP error 404" has 11 + 3 characters and is examined at i = 0 only.
    for (std::size_t i = 0; i + marker.size() + 3 <= line.size(); ++i) {
        if (!core::EqualsIgnoreCaseAscii(line.substr(i, marker.size()), marker)) continue;
        auto digits = line.substr(i + marker.size(), 3);
        bool number = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        // A fourth digit means the number is not a status, so "HTTP error 4040" is passed over.
        // The cast is needed because isdigit is undefined for negative char values, as in UTF-8
        // text.
        bool ends = i + marker.size() + 3 == line.size() || !std::isdigit(static_cast<unsigned char>(line[i + marker.size() + 3]));
        // Statuses below 400 are no failure; the scan goes on behind them.
        if (number && ends && digits[0] >= '4') return std::stoi(std::string(digits));
    }
    return std::nullopt;
}

}  // namespace

std::optional<LoadFailureReason> LoadFailureReason::FromLogLine(std::string_view line) {
    // 401 and 403 share a kind with refused logins of other protocols but keep their number, which
    // Text shows.
    if (auto status = HttpErrorStatus(line))
        return LoadFailureReason{*status == 401 || *status == 403 ? Kind::SignInRefused : Kind::HttpStatus, *status};
    // Every part of a pattern must be in the line.
    struct Pattern {
        std::string_view First, Second;
        Kind What;
    };
    static constexpr Pattern patterns[] = {
        {"Connection refused", "", Kind::ConnectionRefused},
        // The SMB client's words for a connection the server closed or reset, and the stand-in
        // status of an answer that never came; a session or tree the server dropped.
        {"The server closed the connection", "", Kind::ConnectionLost},
        {"Connection reset by peer", "", Kind::ConnectionLost},
        {"STATUS_INVALID_SMB", "", Kind::ConnectionLost},
        {"STATUS_NETWORK_NAME_DELETED", "", Kind::ConnectionLost},
        {"STATUS_USER_SESSION_DELETED", "", Kind::ConnectionLost},
        {"STATUS_SMB_BAD_TID", "", Kind::ConnectionLost},
        // The SMB client's words for a server that took the connection and answered nothing.
        {"did not answer", "", Kind::TimedOut},
        {"STATUS_LOGON_FAILURE", "", Kind::SignInRefused},
        {"STATUS_ACCESS_DENIED", "", Kind::SignInRefused},
        {"Cannot open file", "No such file or directory", Kind::FileNotFound},
        {"STATUS_OBJECT_NAME_NOT_FOUND", "", Kind::FileNotFound},
        {"STATUS_OBJECT_PATH_NOT_FOUND", "", Kind::FileNotFound},
        {"STATUS_BAD_NETWORK_NAME", "", Kind::FileNotFound},
    };
    // The first matching row wins, so the order matters for a line that holds the phrases of two
    // rows. Status stays 0 here.
    for (const auto& p : patterns)
        if (core::ContainsIgnoreCaseAscii(line, p.First) && core::ContainsIgnoreCaseAscii(line, p.Second))
            return LoadFailureReason{p.What};
    return std::nullopt;
}

QString LoadFailureReason::Text() const {
    auto status = QString::number(Status);
    switch (What) {
        case Kind::ConnectionRefused: return ResourceToolkit::Text(StringNames::MpvFailureConnectionRefused);
        case Kind::ConnectionLost: return ResourceToolkit::Text(StringNames::MpvFailureConnectionLost);
        case Kind::TimedOut: return ResourceToolkit::Text(StringNames::FailureTimedOut);
        case Kind::FileNotFound: return ResourceToolkit::Text(StringNames::MpvFailureFileNotFound);
        case Kind::SignInRefused:
            // Zero means that no HTTP answer was involved, as with STATUS_LOGON_FAILURE.
            return Status ? ResourceToolkit::Format(StringNames::MpvFailureSignInRefusedHttp, QStringList{status})
                          : ResourceToolkit::Text(StringNames::MpvFailureSignInRefused);
        case Kind::HttpStatus: return ResourceToolkit::Format(StringNames::MpvFailureHttpStatus, QStringList{status});
    }
    return {};
}

std::optional<LoadFailureReason> LoadFailureReasonSink::Last() {
    // mutex_ belongs to base_sink, which holds it while it calls sink_it_; taking it here keeps a
    // reader from seeing a half-written reason.
    std::lock_guard lock(mutex_);
    return _last;
}

void LoadFailureReasonSink::Clear() {
    std::lock_guard lock(mutex_);
    _last.reset();
}

// Runs with mutex_ already held by base_sink, so it must not call Last or Clear: the mutex is not
// recursive.
void LoadFailureReasonSink::sink_it_(const spdlog::details::log_msg& message) {
    auto text = std::string_view(message.payload.data(), message.payload.size());
    if (auto reason = LoadFailureReason::FromLogLine(text)) _last = reason;
}

}  // namespace rz::app
