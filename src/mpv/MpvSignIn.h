#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mpv/MpvModels.h"

namespace rz::mpv {

// The forms in which a sign-in reaches libmpv (and the external mpv) for the address it belongs to.
struct MpvSignInForms {
    std::string Address;  // the address to open: with the user and password when there are any
    // stream-lavf-o entries ("auth_type" = "basic", "cookies" = Set-Cookie lines bound to the
    // address's host and port), in order.
    std::vector<std::pair<std::string, std::string>> LavfOptions;
};

// How libmpv opens `address` with the sign-in of its origin. An address that is no http(s) one, or
// one whose authority cannot take the sign-in, is opened as it is, without it.
MpvSignInForms SignInForms(const std::string& address, const MpvOriginSignIn& signIn);

// The sign-in as the header fields of the program's own requests, whose client keeps them to the
// origin (the subtitle files it fetches for the player).
std::vector<std::pair<std::string, std::string>> SignInFields(const MpvOriginSignIn& signIn);

// The fields a side file at `address` is fetched with: `fields`, and the sign-in's when the file
// lies on the origin of `played`.
std::vector<std::pair<std::string, std::string>> SideFileFields(
    const std::vector<std::pair<std::string, std::string>>& fields, const std::string& address,
    const std::string& played, const std::optional<MpvOriginSignIn>& signIn);

// Whether both are http(s) addresses of one origin (scheme, host and port, the default one filled in).
bool SameOrigin(const std::string& first, const std::string& second);

// The cookies of a "Cookie" field ("a=1; b=2"), in order; pairs without a name are left out.
std::vector<std::pair<std::string, std::string>> CookiePairs(const std::string& field);

}  // namespace rz::mpv
