// Opens a folder of 3,000 entries (2,700 media files, 300 folders) on a local disk, a local Samba
// server and a local Apache mod_dav server through the files page view models, and times the same
// listing with ls, smbclient -c ls and a bare PROPFIND with curl. The pages publish a folder as one
// list, so the first screen of items and the full list arrive together; both are printed.

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ApacheDavServer.h"
#include "FilesTestSupport.h"
#include "SambaServer.h"
#include "app/files/FilesPageViewModel.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace rz::app;
using namespace rz::app::test;

namespace {

// An odd number gives the median a true middle value: index 3 of 7.
constexpr int Runs = 7;

// Existing folders are accepted. Every entry is a direct child, so one listing covers all 3,000.
// Each stream is a temporary that closes at the end of its statement, so no file handles pile up.
void Fill(const fs::path& folder) {
    fs::create_directories(folder);
    for (int i = 0; i < 300; ++i) fs::create_directories(folder / ("Folder " + std::to_string(i)));
    for (int i = 0; i < 2700; ++i) std::ofstream(folder / ("Episode " + std::to_string(i) + ".mkv")) << "x";
}

// Takes its own copy because it sorts. The list must not be empty; with an even count the upper of
// the two middle values is returned.
double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double TimeMs(const std::function<void()>& work) {
    // This call is not timed, so first-time costs stay out of the median; the work runs eight
    // times in all.
    work();  // warm-up
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(times);
}

// Discards the tool's output, so no terminal printing is timed. A failing command is reported but
// does not stop the run, and its time still counts. The figure includes starting a shell and the
// tool.
void Shell(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// The page's time fills both columns. The ratio is page over tool, so above 1 the page is slower.
void Report(const char* source, double page, double tool, const char* toolName) {
    std::printf("%-7s first screen %8.1f ms  full list %8.1f ms  %-16s %8.1f ms  ratio %.2f\n", source, page, page,
                toolName, tool, page / tool);
}

}  // namespace

int main() {
    FilesFixture fixture;

    // Local folder.
    auto local = fixture.Home() / "bench";
    Fill(local);
    fixture.SetConfig(FilesFixture::MakeConfig("l", rz::data::ConnectorType::Local, "{\"Path\":\"" + local.string() + "\"}"));
    auto localPage = fixture.Get<LocalFilesPageViewModel>();
    localPage->SetLayoutType(LayoutType::List);
    // Awaited before the timing, so only repeated loads of the path are measured.
    Await(localPage->InitializeAsync());
    double localMs = TimeMs([&] { Await(localPage->LoadPathAsync(local.string())); });
    double lsMs = TimeMs([&] { Shell("ls -1 '" + local.string() + "'"); });
    Report("Local", localMs, lsMs, "ls");

    // SMB share.
    rz::smb2::test::SambaConfig samba;
    samba.Shares.push_back({"bench", "bench", {}});
    rz::smb2::test::SambaServer server(samba);
    // The folder comes from the server object, so it is filled after construction but before
    // Start, and all entries exist when serving begins.
    Fill(server.Folder("bench"));
    server.Start();
    fixture.SetConfig(FilesFixture::MakeConfig(
        "s", rz::data::ConnectorType::Smb,
        "{\"Name\":\"b\",\"IP\":\"127.0.0.1\",\"ProxyPort\":" + std::to_string(server.Port()) + ",\"UserName\":\"" +
            samba.User + "\",\"Password\":\"" + samba.Password + "\"}"));
    auto smbPage = fixture.Get<SmbFilesPageViewModel>();
    Await(smbPage->InitializeAsync());
    // The path starts with the share's name, not with a host.
    double smbMs = TimeMs([&] { Await(smbPage->LoadPathAsync("bench")); });
    // Each call is a new process, so connecting and logging in are part of smbclient's figure.
    double smbclientMs = TimeMs([&] {
        Shell("smbclient -p " + std::to_string(server.Port()) + " -U '" + samba.User + "%" + samba.Password +
              "' //127.0.0.1/bench -c ls");
    });
    Report("SMB", smbMs, smbclientMs, "smbclient -c ls");

    // WebDAV server.
    rz::test::ApacheDavServer dav([](const fs::path& root) { Fill(root / "bench"); });
    fixture.SetConfig(FilesFixture::MakeConfig(
        "w", rz::data::ConnectorType::WebDav,
        "{\"Id\":\"w\",\"Name\":\"w\",\"Host\":\"http://127.0.0.1\",\"Path\":\"/bench\",\"Port\":" +
            std::to_string(dav.Port()) + ",\"UserName\":\"user\",\"Password\":\"pw\"}"));
    auto davPage = fixture.Get<WebDavFilesPageViewModel>();
    Await(davPage->InitializeAsync());
    // Loads the address the page itself reports as its root.
    double davMs = TimeMs([&] { Await(davPage->LoadPathAsync(davPage->RootUrl())); });
    // Depth 1 asks for the folder and its direct children, the same level the page lists.
    double curlMs = TimeMs([&] {
        Shell("curl -s -u user:pw -X PROPFIND -H 'Depth: 1' " + dav.Origin() + "/bench/ -o /dev/null");
    });
    Report("WebDAV", davMs, curlMs, "curl PROPFIND");
    return 0;
}
