/*
 * Turns one origin's user name, password and cookies into the shapes its readers need: an address
 * plus libavformat options for the player, or plain header fields for separate requests. Both
 * start from the same sign-in but escape and join it differently. Side files get the header fields
 * only after an origin comparison, which keeps the sign-in from going to another host. A parser
 * for cookie fields does the reverse step, from text to pairs.
 */
#include "mpv/MpvSignIn.h"

#include "core/Base64.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::mpv {
namespace {

bool IsHttp(const std::string& address) {
    auto lower = core::ToLowerAscii(address.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// The authority as written ("host", "host:port", "[::1]:port"), without user part; FFmpeg names
// a cookie's request host so.
std::string AuthorityOf(const std::string& address, std::size_t& start, std::size_t& end) {
    start = core::UrlSchemePrefixLength(address);
    end = address.find_first_of("/?#", start);
    if (end == std::string::npos) end = address.size();
    auto authority = address.substr(start, end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    return authority;
}

// What a user part escapes: everything but unreserved characters, so ':' and '@' in a name or
// password never end it.
std::string EscapeUserPart(const std::string& text) {
    return core::EscapeDataString(text);
}

bool HoldsLineBreakOrNul(const std::string& text) {
    // The length is given because the set contains a NUL, at which a plain C string would end.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

MpvSignInForms SignInForms(const std::string& address, const MpvOriginSignIn& signIn) {
    MpvSignInForms forms{address, {}};
    // The forms already hold the unchanged address and no options, so each early return opens it
    // without the sign-in.
    if (!IsHttp(address) || !core::ParseAbsoluteUrl(address)) return forms;
    std::size_t start = 0, end = 0;
    const auto authority = AuthorityOf(address, start, end);
    if (authority.empty()) return forms;
    if (!signIn.UserName.empty()) {
        forms.Address = address.substr(0, start) + EscapeUserPart(signIn.UserName) + ":" +
                        EscapeUserPart(signIn.Password) + "@" + authority + address.substr(end);
        // Sent with the first request as the field was, and again to the origin's challenge.
        forms.LavfOptions.emplace_back("auth_type", "basic");
    }
    std::string lines;
    for (const auto& [name, value] : signIn.Cookies) {
        // FFmpeg reads one cookie a line, its attributes after ';'.
        if (name.empty() || name.find_first_of("=;") != std::string::npos || value.find(';') != std::string::npos ||
            HoldsLineBreakOrNul(name) || HoldsLineBreakOrNul(value))
            continue;
        if (!lines.empty()) lines += '\n';
        // The port stays in the domain because it has to equal the host text FFmpeg compares with.
        // A cookie sid=42 for "host:81" becomes "sid=42; domain=host:81; path=/", and the root
        // path covers every path there.
        lines += name + "=" + value + "; domain=" + authority + "; path=/";
    }
    if (!lines.empty()) forms.LavfOptions.emplace_back("cookies", lines);
    return forms;
}

// The name and password are joined unescaped here, unlike in the address, since Base64 carries any
// byte. All cookies share one field, as in "a=1; b=2".
std::vector<std::pair<std::string, std::string>> SignInFields(const MpvOriginSignIn& signIn) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!signIn.UserName.empty())
        fields.emplace_back("Authorization", "Basic " + core::Base64Encode(signIn.UserName + ":" + signIn.Password));
    std::string cookie;
    for (const auto& [name, value] : signIn.Cookies) {
        if (name.empty()) continue;
        if (!cookie.empty()) cookie += "; ";
        cookie += name + "=" + value;
    }
    if (!cookie.empty()) fields.emplace_back("Cookie", cookie);
    return fields;
}

std::vector<std::pair<std::string, std::string>> SideFileFields(
    const std::vector<std::pair<std::string, std::string>>& fields, const std::string& address,
    const std::string& played, const std::optional<MpvOriginSignIn>& signIn) {
    auto out = fields;
    // An address that is not http(s) or does not parse is never of the same origin, so such a side
    // file gets just the given fields.
    if (signIn && SameOrigin(address, played))
        for (auto& field : SignInFields(*signIn)) out.push_back(std::move(field));
    return out;
}

bool SameOrigin(const std::string& first, const std::string& second) {
    if (!IsHttp(first) || !IsHttp(second)) return false;
    auto a = core::ParseAbsoluteUrl(first);
    auto b = core::ParseAbsoluteUrl(second);
    if (!a || !b) return false;
    auto port = [](const core::UrlParts& parts) { return parts.Port.value_or(parts.Scheme == "https" ? 443 : 80); };
    return a->Scheme == b->Scheme && a->Host == b->Host && port(*a) == port(*b);
}

std::vector<std::pair<std::string, std::string>> CookiePairs(const std::string& field) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    // Reaching the size exactly gives one last empty part, which has no '=' and is skipped; the
    // step past it ends the loop. An empty field thus yields no pairs.
    while (at <= field.size()) {
        auto end = field.find(';', at);
        if (end == std::string::npos) end = field.size();
        auto part = core::Trim(std::string_view(field).substr(at, end - at));
        // The first '=' splits, so a value may hold more of them: "a=1; x; b=c=d" gives a with "1"
        // and b with "c=d", and drops x.
        if (auto equals = part.find('='); equals != std::string_view::npos) {
            auto name = core::Trim(part.substr(0, equals));
            if (!name.empty()) pairs.emplace_back(std::string(name), std::string(core::Trim(part.substr(equals + 1))));
        }
        at = end + 1;
    }
    return pairs;
}

}  // namespace rz::mpv
