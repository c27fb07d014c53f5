#pragma once

#include <stdexcept>
#include <string>

#include "mpv/MpvEnums.h"

namespace rz::mpv {

// A libmpv call failed: the operation's text and libmpv's code.
class MpvException : public std::runtime_error {
public:
    MpvException(std::string message, MpvError code)
        : std::runtime_error(std::move(message)), _code(code) {}

    MpvError ErrorCode() const noexcept { return _code; }
    // "Code: <name> | Message: <message>"
    std::string ToString() const { return "Code: " + core::EnumToText(_code) + " | Message: " + what(); }

private:
    MpvError _code;
};

}  // namespace rz::mpv
