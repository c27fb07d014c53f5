// Parses listings kept in memory, whole and fed in 16 KiB pieces as they arrive: a plain 20,000-entry
// reply and the same entries under a root start tag of 12.8 MB (one long attribute). Prints the
// medians of each; the streamed parse of the large tag should cost about what the whole one does.

#include "fileshare/webdav/PropfindResponseParser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace rz::webdav;

namespace {

constexpr int EntryCount = 20000;
constexpr int Runs = 5;
constexpr std::size_t Piece = 16384;

std::string Reply(std::size_t padding) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\"";
    if (padding) text += " pad=\"" + std::string(padding, 'p') + "\"";
    text += ">\n";
    for (int i = 0; i < EntryCount; ++i) {
        char entry[512];
        std::snprintf(entry, sizeof entry,
                      "<D:response><D:href>/dav/Episode%%20%05d.mkv</D:href><D:propstat><D:prop>"
                      "<D:getcontentlength>%d</D:getcontentlength><D:getlastmodified>Fri, 01 Mar 2024 00:00:01 "
                      "GMT</D:getlastmodified><D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                      "</D:propstat></D:response>\n",
                      i, i);
        text += entry;
    }
    text += "</D:multistatus>\n";
    return text;
}

template <typename Work>
double MedianMs(Work&& work) {
    std::vector<double> times;
    for (int round = 0; round < Runs; ++round) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    bool ok = true;
    for (const std::size_t padding : {std::size_t{0}, std::size_t{12800000}}) {
        const std::string reply = Reply(padding);
        std::size_t whole = 0, streamed = 0;
        const double wholeMs =
            MedianMs([&] { whole = PropfindResponseParser::Parse(reply, 207, "").Resources.size(); });
        const double streamMs = MedianMs([&] {
            PropfindResponseParser::StreamParser parser;
            for (std::size_t at = 0; at < reply.size(); at += Piece)
                parser.Feed(std::string_view(reply).substr(at, Piece));
            streamed = parser.Finish().size();
        });
        std::printf("reply %9zu bytes, root attribute %8zu bytes: whole %8.2f ms, streamed (16 KiB) %8.2f ms, "
                    "%zu/%zu entries\n",
                    reply.size(), padding, wholeMs, streamMs, whole, streamed);
        ok = ok && whole == EntryCount && streamed == EntryCount;
    }
    return ok ? 0 : 1;
}
