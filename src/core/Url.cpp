#include "core/Url.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

#include "core/Text.h"

namespace rz::core {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::optional<std::string> Part(CURLU* u, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(u, part, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string out(value);
    curl_free(value);
    return out;
}

bool IsParameterNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool EndsParameterValue(char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '&' || c == '#' || c == ';' || c == '"' || c == '\'' ||
           c == '<' || c == '>' || c == '`' || c == 0x7F;
}

// The parameter name lower-cased without '_', '-' and '.'.
bool IsSecretParameter(std::string_view name) {
    static constexpr std::string_view kSecret[] = {"apikey",       "accesstoken", "accesskey",
                                                   "xembytoken",   "xmediabrowsertoken",
                                                   "xembyauthorization", "token", "authtoken"};
    std::string folded;
    for (char c : name) {
        if (c == '_' || c == '-' || c == '.') continue;
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (auto secret : kSecret)
        if (folded == secret) return true;
    return false;
}

}  // namespace

std::string PercentDecodeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && IsAsciiHexDigit(text[i + 1]) && IsAsciiHexDigit(text[i + 2])) {
            out += static_cast<char>(AsciiHexValue(text[i + 1]) * 16 + AsciiHexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::size_t UrlSchemeLength(std::string_view text) {
    if (text.empty() || !IsAsciiAlpha(text[0])) return 0;
    std::size_t i = 1;
    while (i < text.size() &&
           (IsAsciiAlpha(text[i]) || IsAsciiDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    return i;
}

std::size_t UrlSchemePrefixLength(std::string_view text) {
    const std::size_t scheme = UrlSchemeLength(text);
    return scheme != 0 && text.substr(scheme, 3) == "://" ? scheme + 3 : 0;
}

std::optional<UrlParts> ParseAbsoluteUrl(std::string_view text) {
    if (text.find("://") == std::string_view::npos) return std::nullopt;
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20) return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u) return std::nullopt;
    if (curl_url_set(u.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    parts.Scheme = ToLowerAscii(Part(u.get(), CURLUPART_SCHEME).value_or(""));
    parts.Host = ToLowerAscii(Part(u.get(), CURLUPART_HOST).value_or(""));
    if (parts.Scheme.empty() || parts.Host.empty()) return std::nullopt;
    if (auto port = Part(u.get(), CURLUPART_PORT)) parts.Port = ParseInt32(*port);
    parts.Path = Part(u.get(), CURLUPART_PATH).value_or("/");
    parts.Query = Part(u.get(), CURLUPART_QUERY).value_or("");
    return parts;
}

std::string EscapeUrlPath(std::string_view path) {
    static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/";
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        bool keep = IsAsciiAlpha(static_cast<char>(c)) || IsAsciiDigit(static_cast<char>(c)) ||
                    kAllowed.find(static_cast<char>(c)) != std::string_view::npos ||
                    (c == '%' && i + 2 < path.size() && IsAsciiHexDigit(path[i + 1]) && IsAsciiHexDigit(path[i + 2]));
        if (keep) {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

namespace {

// The text with the password of every "scheme://user:password@" replaced by "***".
std::string RedactUserPasswords(std::string text) {
    std::size_t at = 0;
    while ((at = text.find("://", at)) != std::string::npos) {
        const std::size_t start = at + 3;
        std::size_t end = start;
        while (end < text.size() && text[end] != '/' && text[end] != '?' && text[end] != '#' &&
               static_cast<unsigned char>(text[end]) > 0x20 && text[end] != '"' && text[end] != '\'' &&
               text[end] != '<' && text[end] != '>')
            ++end;
        const auto authority = std::string_view(text).substr(start, end - start);
        const auto sign = authority.rfind('@');
        const auto colon = sign == std::string_view::npos ? std::string_view::npos : authority.find(':');
        if (colon != std::string_view::npos && colon < sign && sign > colon + 1) {
            text.replace(start + colon + 1, sign - colon - 1, "***");
            end = start + colon + 1 + 3 + 1 + (authority.size() - sign - 1);
        }
        at = end;
    }
    return text;
}

std::string RedactParameters(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // A parameter name starts at the beginning or after a character that cannot be part of one.
        if (!IsParameterNameChar(text[i]) || (i > 0 && IsParameterNameChar(text[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsParameterNameChar(text[end])) ++end;
        if (end >= text.size() || text[end] != '=' || !IsSecretParameter(text.substr(i, end - i))) {
            i = end;
            continue;
        }
        std::size_t valueStart = end + 1;
        std::size_t valueEnd = valueStart;
        while (valueEnd < text.size() && !EndsParameterValue(text[valueEnd])) ++valueEnd;
        if (valueEnd > valueStart) {
            out.append(text, copied, valueStart - copied);
            out += "***";
            copied = valueEnd;
        }
        i = valueEnd;
    }
    if (copied == 0) return std::string(text);
    out.append(text, copied, std::string_view::npos);
    return out;
}

}  // namespace

std::string RedactSecrets(std::string_view text) {
    return RedactUserPasswords(RedactParameters(text));
}

std::string EscapeDataString(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> TryEscapeUrlSegment(std::string_view text) {
    if (text == "." || text == "..") return std::nullopt;
    return EscapeDataString(text);
}

std::string EscapeUrlSegment(std::string_view text) {
    auto segment = TryEscapeUrlSegment(text);
    if (!segment)
        throw std::invalid_argument("The name or id \"" + std::string(text) + "\" cannot stand in an address.");
    return std::move(*segment);
}

}  // namespace rz::core
