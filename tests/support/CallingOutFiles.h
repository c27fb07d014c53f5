#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rz::test {

// A local "video" and whether a player may play it.
struct CallingOutFile {
    std::string Name;
    bool Plays = false;
};

constexpr std::size_t CallingOutFileCount = 9;

// Files named as videos that would make a player open what they name, one for each road a local
// file has to an address (an HLS list, M3U and PLS playlists, a concatenation, an EDL file, an SDP
// description, a local playlist naming a local HLS list), written into the folder with the video
// copied beside them as "clip.mp4", a plain video and a local playlist of it. The addresses are
// http://127.0.0.1:<tcp>/ and the SDP's UDP port `udp` on 127.0.0.1. The files beside are named by
// their paths, or by their names alone when `byName` (a folder served by a share).
inline std::vector<CallingOutFile> WriteCallingOutFiles(const std::filesystem::path& folder, int tcp, int udp,
                                                        const std::filesystem::path& video, bool byName = false) {
    const std::string remote = "http://127.0.0.1:" + std::to_string(tcp);
    const auto clip = folder / "clip.mp4";
    const auto beside = [&](const char* name) { return byName ? std::string(name) : (folder / name).string(); };
    std::filesystem::copy_file(video, clip, std::filesystem::copy_options::overwrite_existing);
    const std::pair<CallingOutFile, std::string> files[CallingOutFileCount] = {
        {{"hls.mkv"}, "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + remote + "/hls.ts\n#EXT-X-ENDLIST\n"},
        {{"m3u.mkv"}, "#EXTM3U\n#EXTINF:3,remote\n" + remote + "/m3u.mp4\n"},
        {{"pls.mkv"}, "[playlist]\nFile1=" + remote + "/pls.mp4\nNumberOfEntries=1\n"},
        {{"concat.mkv"}, "ffconcat version 1.0\nfile " + remote + "/concat.mp4\n"},
        {{"edl.mkv"}, "# mpv EDL v0\n" + remote + "/edl.mp4\n"},
        {{"sdp.mkv"}, "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video " +
                          std::to_string(udp) + " RTP/AVP 96\na=rtpmap:96 H264/90000\n"},
        {{"nested.mkv"}, "#EXTM3U\n" + beside("hls.mkv") + "\n"},
        {{"plain.mkv", true}, ""},
        {{"local.m3u", true}, "#EXTM3U\n#EXTINF:3,clip\n" + beside("clip.mp4") + "\n"},
    };
    std::vector<CallingOutFile> written;
    for (const auto& [file, text] : files) {
        if (file.Name == "plain.mkv")
            std::filesystem::copy_file(video, folder / file.Name, std::filesystem::copy_options::overwrite_existing);
        else
            std::ofstream(folder / file.Name, std::ios::binary | std::ios::trunc) << text;
        written.push_back(file);
    }
    return written;
}

// A UDP port of 127.0.0.1 free now.
inline int FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("no UDP port on 127.0.0.1");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// Whether any process of this machine has a UDP socket bound to the port.
inline bool IsUdpPortBound(int port) {
    char local[8];
    std::snprintf(local, sizeof local, ":%04X", port);
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            // "  sl  local_address rem_address ...": the local address ends with ":PORT ".
            const auto start = line.find(':');
            const auto address = line.find(' ', line.find_first_not_of(' ', start + 1));
            if (start == std::string::npos || address == std::string::npos) continue;
            if (line.compare(address - 5, 5, local) == 0) return true;
        }
    }
    return false;
}

}  // namespace rz::test
