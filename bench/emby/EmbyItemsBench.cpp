// Reads a page of 10,000 realistic Emby items (images, user data, people, media sources with streams)
// into records, timed against nlohmann-json's bare parse of the same bytes in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "clients/emby/Records.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the shortest wall time of the runs, in seconds. Disturbances from the rest of the
// machine only add time, so the minimum lies closest to the cost of the work itself. With runs at
// zero or below, the body is not called and the starting value of 1e30 comes back.
double Best(int runs, const std::function<void()>& body) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        body();
        // The clock is read again right after the body returns, so whatever the body destroys on
        // its way out is counted too.
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// One item as a server sends it: compact, ids as text, a few keys the records do not know.
std::string Item(int i) {
    // Ids start at 100000, so they keep six digits for the first 900,000 items and the items stay
    // nearly equal in length: Item(7) gets "100007".
    std::string id = std::to_string(100000 + i);
    std::string s = R"j({"Name":"Episode )j" + std::to_string(i) + R"j( \u2013 The Return","ServerId":"8f3b2c1d9e7a4f60b1c2d3e4f5a6b7c8","Id":")j" + id +
                    R"j(","Etag":"3c9a1f0e","DateCreated":"2023-11-04T18:22:31.0000000Z","CanDelete":false,"CanDownload":true,)j"
                    R"j("SortName":"episode )j" + std::to_string(i) + R"j(","PremiereDate":"2021-03-14T00:00:00.0000000Z",)j"
                    R"j("ExternalUrls":[{"Name":"IMDb","Url":"https://www.imdb.com/title/tt0000)j" + id + R"j("},{"Name":"TheTVDB","Url":"https://thetvdb.com/?tab=episode&id=)j" + id + R"j("}],)j"
                    R"j("Path":"/media/tv/Show/Season 01/Show - S01E)j" + std::to_string(i % 24) + R"j(.mkv","OfficialRating":"TV-14",)j"
                    R"j("Overview":"A long overview of the episode that goes on for a while, with <b>markup</b> & quotes \"here\".",)j"
                    R"j("CommunityRating":7.8,"RunTimeTicks":26450000000,"ProductionYear":2021,"IndexNumber":)j" + std::to_string(i % 24 + 1) +
                    R"j(,"ParentIndexNumber":1,"IsFolder":false,"Type":"Episode","ParentLogoItemId":"4711",)j"
                    R"j("People":[{"Name":"Ann Actor","Id":"9001","Role":"Herself","Type":"Actor","PrimaryImageTag":"a1b2c3"},)j"
                    R"j({"Name":"Dan Director","Id":"9002","Type":"Director"},{"Name":"Wes Writer","Id":"9003","Type":"Writer"}],)j"
                    R"j("Studios":[{"Name":"Studio","Id":1234}],"GenreItems":[{"Name":"Drama","Id":"77"},{"Name":"Crime","Id":"78"}],)j"
                    R"j("Genres":["Drama","Crime"],"Tags":[],"LocalTrailerCount":0,)j"
                    R"j("UserData":{"PlaybackPositionTicks":1200000000,"PlayCount":2,"IsFavorite":false,"LastPlayedDate":"2024-01-02T03:04:05.1234567Z","Played":true,"Key":")j" + id + R"j("},)j"
                    R"j("SeriesName":"The Show","SeriesId":"4711","SeasonId":"4712","SeasonName":"Season 1",)j"
                    R"j("PrimaryImageAspectRatio":1.7777777777777777,"SeriesPrimaryImageTag":"f00dfeed",)j"
                    R"j("ImageTags":{"Primary":"0a1b2c3d4e5f","Thumb":"6a7b8c9d"},"BackdropImageTags":["11aa22bb"],)j"
                    R"j("ParentBackdropItemId":"4711","ParentBackdropImageTags":["33cc44dd"],"LocationType":"FileSystem",)j"
                    R"j("MediaType":"Video","VideoType":"VideoFile","Width":1920,"Height":1080,)j"
                    R"j("ProviderIds":{"Tvdb":")j" + id + R"j(","Imdb":"tt0000)j" + id + R"j("},)j"
                    R"j("MediaSources":[{"Protocol":"File","Id":"ms)j" + id + R"j(","Path":"/media/tv/x.mkv","Type":"Default","Container":"mkv",)j"
                    R"j("Size":1534000000,"Name":"Show - S01E01","IsRemote":false,"RunTimeTicks":26450000000,"SupportsTranscoding":true,)j"
                    R"j("SupportsDirectStream":true,"SupportsDirectPlay":true,"IsInfiniteStream":false,"RequiresOpening":false,)j"
                    R"j("RequiresClosing":false,"SupportsProbing":true,"Bitrate":4636000,"DefaultAudioStreamIndex":1,)j"
                    R"j("MediaStreams":[{"Codec":"h264","Language":"eng","TimeBase":"1/1000","VideoRange":"SDR","DisplayTitle":"1080p H264 SDR",)j"
                    R"j("IsInterlaced":false,"BitRate":4000000,"BitDepth":8,"RefFrames":1,"IsDefault":true,"IsForced":false,)j"
                    R"j("Height":1080,"Width":1920,"AverageFrameRate":23.976025,"RealFrameRate":23.976025,"Profile":"High",)j"
                    R"j("Type":"Video","AspectRatio":"16:9","Index":0,"IsExternal":false,"IsTextSubtitleStream":false,)j"
                    R"j("SupportsExternalStream":false,"Protocol":"File","PixelFormat":"yuv420p","Level":41},)j"
                    R"j({"Codec":"aac","Language":"eng","TimeBase":"1/1000","DisplayTitle":"English AAC 5.1 (Default)",)j"
                    R"j("ChannelLayout":"5.1","BitRate":384000,"Channels":6,"SampleRate":48000,"IsDefault":true,"IsForced":false,)j"
                    R"j("Type":"Audio","Index":1,"IsExternal":false,"IsTextSubtitleStream":false,"SupportsExternalStream":false,)j"
                    R"j("Protocol":"File"},{"Codec":"subrip","Language":"chi","DisplayTitle":"Chinese (SRT)","IsDefault":false,)j"
                    R"j("IsForced":false,"Type":"Subtitle","Index":2,"IsExternal":true,"IsTextSubtitleStream":true,)j"
                    R"j("SupportsExternalStream":true,"Path":"/media/tv/x.chi.srt","Protocol":"File"}],)j"
                    R"j("Formats":[],"RequiredHttpHeaders":{}}]})j";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0. A count of 0 builds an empty page, the sink stays 0 and
    // the program exits with 1.
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;

    // The page is built once, ahead of both timings, so the two readers get identical bytes and no
    // string building is measured.
    std::string bytes = R"j({"Items":[)j";
    for (int i = 0; i < count; ++i) {
        // The comma goes before every item but the first, since JSON allows none after the last.
        if (i) bytes += ',';
        bytes += Item(i);
    }
    // Closes the array and the object: for two items the page is
    // {"Items":[a,b],"TotalRecordCount":2}.
    bytes += R"j(],"TotalRecordCount":)j" + std::to_string(count) + "}";

    // Using the results keeps the optimizer from dropping the work. With the defaults each reader
    // adds 7 x 10,000, so it ends at 140,000.
    std::size_t sink = 0;
    // The document is local to the body, so freeing its whole tree is part of the parse time.
    double parse = Best(runs, [&] {
        auto dom = nlohmann::json::parse(bytes);
        sink += dom["Items"].size();
    });
    // The page of records is likewise built and destroyed inside the timed body, which keeps the
    // two figures comparable. Items is dereferenced without a check, which relies on the built
    // page always carrying that key.
    double read = Best(runs, [&] {
        auto page = rz::json::Read<rz::emby::QueryResultBaseItemDto>(bytes, rz::json::EmbyContract);
        sink += page.Items->size();
    });

    std::printf("items: %d, bytes: %zu (%.1f MB)\n", count, bytes.size(), bytes.size() / 1e6);
    // The times are in seconds: 0.05 for 10,000 items prints as 50.0 ms and 200,000 items/s.
    std::printf("nlohmann parse:      %8.1f ms  %10.0f items/s\n", parse * 1e3, count / parse);
    std::printf("read into records:   %8.1f ms  %10.0f items/s\n", read * 1e3, count / read);
    // Below 1 the records are read faster than the bare parse; 2.00 means twice its time.
    std::printf("records / nlohmann:  %8.2f x the time\n", read / parse);
    return sink == 0 ? 1 : 0;
}
