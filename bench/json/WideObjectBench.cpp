// Reads objects with many keys (a map of strings and an ids dictionary) at growing sizes: the time
// per key stays flat when a look-up does not grow with the map.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/json/Json.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both members have the same type, and each timed document names just one of them, so the two read
// paths are measured separately.
struct Ids {
    std::optional<rz::json::StringMap> Map;
    std::optional<rz::json::StringMap> ProviderIds;
};

}  // namespace

// Only ProviderIds names a converter, so the same object text is read in two ways.
RZ_RECORD(Ids, RZ_FIELD(Map), RZ_FIELD(ProviderIds, rz::json::IdsDictionaryConverter))

namespace {

std::string Object(std::size_t keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys; ++i) text += "\"Key" + std::to_string(i) + "\":\"" + std::to_string(i) + "\",";
    // Overwrites the last comma: two keys give {"Key0":"0","Key1":"1"}. Needs at least one key,
    // since with none it would replace the opening brace.
    text.back() = '}';
    return text;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
    const std::size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    std::printf("%10s %14s %14s %14s %14s\n", "keys", "map ms", "map ns/key", "ids ms", "ids ns/key");
    // The default limit gives four rows, 1000 to 1000000; a limit below 1000 prints the header
    // alone.
    for (std::size_t keys = 1000; keys <= largest; keys *= 10) {
        const std::string object = Object(keys);
        const std::string mapDoc = "{\"Map\":" + object + "}";
        const std::string idsDoc = "{\"ProviderIds\":" + object + "}";
        // The clock starts after the texts are built, so only the read is timed.
        auto start = Clock::now();
        auto map = rz::json::Read<Ids>(mapDoc);
        const double mapTime = Seconds(start);
        start = Clock::now();
        auto ids = rz::json::Read<Ids>(idsDoc);
        const double idsTime = Seconds(start);
        // The generated keys are all distinct, so a differing size means entries were lost or
        // added, and the run fails.
        if (map.Map->size() != keys || ids.ProviderIds->size() != keys) return 1;
        std::printf("%10zu %14.1f %14.1f %14.1f %14.1f\n", keys, mapTime * 1e3, mapTime * 1e9 / keys, idsTime * 1e3,
                    idsTime * 1e9 / keys);
    }
    return 0;
}
