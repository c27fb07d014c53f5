/*
 * Turns hex text into raw bytes and raw bytes or a serialized message into upper-case hex with
 * single spaces, so tests can state and compare wire data as text.
 */
#pragma once

#include <google/protobuf/message.h>

#include <cctype>
#include <string>
#include <string_view>

namespace rz::test {

// "08 01 3A 03" -> the bytes; spaces are skipped.
inline std::string Bytes(std::string_view hex) {
    std::string out;
    // Holds the first digit of a pair, or -1 between pairs: "3A" stores 3, then appends 3 * 16 +
    // 10 = 58.
    int high = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        if (high < 0) {
            high = digit;
        } else {
            out += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return out;
}

inline std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string Encode(const google::protobuf::Message& message) {
    std::string out;
    message.SerializeToString(&out);
    return Hex(out);
}

}  // namespace rz::test
