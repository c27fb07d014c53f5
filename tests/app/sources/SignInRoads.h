#pragma once

// The roads a stream takes from the server that signs the player in: served at once, moved to
// another origin (a gateway sending the file to a CDN, a proxy to a drive's link), or moved on its
// own origin. Played through libmpv, the other origin must see nothing of the sign-in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConnectorTestSupport.h"
#include "FakeServer.h"

namespace rz::app::test {

enum class SignInRoad { Served, ToAnotherHost, OnItsOwnHost };

struct SignInRoadCase {
    const char* Name;
    SignInRoad Road;
};

inline constexpr SignInRoadCase kSignInRoads[] = {
    {"served", SignInRoad::Served},
    {"moved to another host", SignInRoad::ToAnotherHost},
    {"moved on its own host", SignInRoad::OnItsOwnHost},
};

inline constexpr const char* kMovedPath = "/moved/clip.mkv";
inline constexpr const char* kCdnPath = "/cdn/clip.mkv";

// Answers `path` on `home` as the road goes, once `signedIn` holds (otherwise 401, with a Basic
// challenge when `challenge`); the file moved on its own host asks for the sign-in again when
// `movedNeedsSignIn`. `cdn` serves the clip to anyone.
inline void ServeByRoad(FakeServer& home, const std::string& path, FakeServer& cdn, SignInRoad road,
                        std::function<bool(const httplib::Request&)> signedIn, bool challenge, bool movedNeedsSignIn) {
    auto content = std::make_shared<std::string>(ReadAll(Clip()));
    auto guard = [signedIn, challenge](const httplib::Request& req, httplib::Response& res) {
        if (signedIn(req)) return true;
        res.status = 401;
        if (challenge) res.set_header("WWW-Authenticate", "Basic realm=\"files\"");
        return false;
    };
    const auto away = cdn.Url() + kCdnPath;
    home.On("GET", path, [=](const httplib::Request& req, httplib::Response& res) {
        if (!guard(req, res)) return;
        if (road == SignInRoad::Served) res.set_content(*content, "video/x-matroska");
        if (road == SignInRoad::ToAnotherHost) res.set_redirect(away);
        if (road == SignInRoad::OnItsOwnHost) res.set_redirect(kMovedPath);
    });
    home.On("GET", kMovedPath, [=](const httplib::Request& req, httplib::Response& res) {
        if (movedNeedsSignIn && !guard(req, res)) return;
        res.set_content(*content, "video/x-matroska");
    });
    cdn.OnFile(kCdnPath, *content);
}

// Plays the source and checks the road: it plays, and the other host saw no Authorization or
// Cookie field and none of `secrets` in its queries.
inline void ExpectPlaysKeepingTheSignIn(const mpv::MpvMediaSource& source, SignInRoad road, const FakeServer& cdn,
                                        const std::vector<std::string>& secrets) {
    auto outcome = PlayWithMpv(source);
    EXPECT_TRUE(outcome.Loaded);
    auto elsewhere = cdn.Requests("GET", kCdnPath);
    EXPECT_EQ(elsewhere.empty(), road != SignInRoad::ToAnotherHost);
    for (const auto& seen : elsewhere) {
        EXPECT_EQ(seen.Header("Authorization"), "");
        EXPECT_EQ(seen.Header("Cookie"), "");
        for (const auto& secret : secrets) EXPECT_EQ(seen.Query.find(secret), std::string::npos) << seen.Query;
    }
}

}  // namespace rz::app::test
