#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include <QString>
#include <spdlog/sinks/base_sink.h>

namespace rz::app {

// Why a file failed to load, as libmpv's log lines (and the stream protocols' failures) tell it.
struct LoadFailureReason {
    enum class Kind { ConnectionRefused, ConnectionLost, TimedOut, SignInRefused, FileNotFound, HttpStatus };
    Kind What = Kind::HttpStatus;
    int Status = 0;  // the HTTP status, when an HTTP answer told it

    // The reason a log line names, if any.
    static std::optional<LoadFailureReason> FromLogLine(std::string_view line);
    // The sentence for the user, in the interface language.
    QString Text() const;
    bool operator==(const LoadFailureReason&) const = default;
};

// A log sink that keeps the last reason named by the lines it receives, from any thread.
class LoadFailureReasonSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::optional<LoadFailureReason> Last();
    void Clear();

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override {}

private:
    std::optional<LoadFailureReason> _last;
};

}  // namespace rz::app
