#pragma once

// Bilibili's gRPC replies that the danmaku tests serve, built in one file of their own: the
// generated search schema reaches the dynamic feed's and makes any file that includes it heavy.
#include <cstdint>
#include <string>

#include "FakeBiliServer.h"

namespace rz::app::test {

// The anime search lists one season of the given title; the cinema search nothing.
void ServeBiliSeason(bilibili::test::FakeBiliServer& bili, const std::string& title, int id);
// Every search finds nothing.
void ServeNoBiliSearchResults(bilibili::test::FakeBiliServer& bili);

// A video of one part, as the View method describes it.
struct BiliVideoPart {
    std::int64_t Aid = 0;
    std::string Title;
    std::int64_t Cid = 0;
    std::string Part;
    std::int64_t Duration = 0;
};
void ServeBiliVideo(bilibili::test::FakeBiliServer& bili, const BiliVideoPart& video);

}  // namespace rz::app::test
