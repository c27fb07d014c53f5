// rz_danmaku_load_bench [comments]
// Loading a comment XML file (read, decode, scan, fold, sort) against python3's xml.etree parse of
// the same file, in interleaved pairs; prints the medians and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "danmaku/sources/LocalDanmakuFile.h"

using namespace rz::danmaku;
using Clock = std::chrono::steady_clock;

namespace {

// A file shaped like a video site's: eight fields in p, texts of a few thousand kinds (so that
// folding has work), some with references, Chinese and Latin.
void Write(const std::filesystem::path& path, int comments) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><i><chatserver>chat.example</chatserver><chatid>1</chatid>\n";
    static const char* words[] = {"\xE5\x93\x88\xE5\x93\x88\xE5\x93\x88", "233333", "front row &amp; centre",
                                  "\xE5\xBC\xB9\xE5\xB9\x95\xE6\x8A\xA4\xE4\xBD\x93", "nice &lt;3", "awesome"};
    for (int i = 0; i < comments; ++i) {
        const int mode = i % 7 == 0 ? 5 : i % 7 == 1 ? 4 : 1;
        out << "<d p=\"" << (i * 0.0271) << "," << mode << ",25," << (i * 7919 % 16777215) << "," << (1600000000 + i)
            << ",0," << std::hex << (i * 2654435761u) << std::dec << "," << (40000000000LL + i) << "\">"
            << words[i % 6] << " " << i % 4000 << "</d>\n";
    }
    out << "</i>\n";
}

double Ours(const std::filesystem::path& path, std::size_t& kept) {
    const auto t0 = Clock::now();
    std::uint32_t count = 0;
    kept = LocalDanmakuFile::Load(path, count).size();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// python3's own clock around the parse, so its start-up is not counted.
double Python(const std::filesystem::path& path) {
    const std::string command = "python3 -c \"import time,xml.etree.ElementTree as E;t=time.perf_counter();r=E.parse('" +
                                path.string() + "').getroot();n=len(r.findall('d'));print('%.3f'%((time.perf_counter()-t)*1000))\"";
    double ms = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &ms) != 1) ms = -1;
        pclose(pipe);
    }
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int comments = argc > 1 ? std::atoi(argv[1]) : 200000;
    const auto path = std::filesystem::temp_directory_path() / ("rz-danmaku-load-bench-" + std::to_string(comments) + ".xml");
    Write(path, comments);
    std::vector<double> ours, python;
    std::size_t kept = 0;
    for (int run = 0; run < 7; ++run) {
        ours.push_back(Ours(path, kept));
        python.push_back(Python(path));
    }
    const double o = Median(ours), p = Median(python);
    std::printf("danmaku XML of %d comments (%.1f MiB), %zu kept after folding\n", comments,
                std::filesystem::file_size(path) / 1048576.0, kept);
    std::printf("load (read, decode, scan, fold, sort): %.1f ms median of 7\n", o);
    if (p > 0) std::printf("python3 xml.etree parse of the same file: %.1f ms median of 7\nratio ours/python3: %.2fx (goal <= 0.5x)\n", p, o / p);
    else std::printf("python3 xml.etree parse: python3 did not run\n");
    std::filesystem::remove(path);
    // Without the peer there is no figure.
    return p > 0 ? 0 : 1;
}
