#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace rz::test {

// Set to the private home, so that a test program that another one starts (a run of itself) knows
// that the home it was given is its parent's, not the user's.
inline constexpr const char* kPrivateHomeVariable = "RZ_TEST_PRIVATE_HOME";

// A temporary folder made the process's home for its lifetime and removed afterwards (by the process
// that made it, not by a forked child). HOME points there and RZ_HOME and the XDG folders are unset,
// so that every folder the program and the libraries it loads choose (its settings and caches, Qt's,
// Mesa's, fontconfig's, libmpv's configuration) lies in it, and the processes it starts inherit it.
class PrivateHome {
public:
    PrivateHome() : _owner(::getpid()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "rz-home-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("the private home of the tests");
            std::abort();
        }
        _path = pattern;
        ::setenv("HOME", _path.c_str(), 1);
        ::setenv(kPrivateHomeVariable, _path.c_str(), 1);
        for (const char* name : {"RZ_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            ::unsetenv(name);
    }
    ~PrivateHome() {
        if (::getpid() != _owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    const std::filesystem::path& Path() const { return _path; }

    // True when this process's home is already the private home of a test program that started it.
    static bool Inherited() {
        const char* marker = std::getenv(kPrivateHomeVariable);
        const char* home = std::getenv("HOME");
        return marker && home && *marker && std::string(marker) == home;
    }

private:
    pid_t _owner;
    std::filesystem::path _path;
};

// The home CTest starts each test program with (a folder of the build of its own, rz_gtest_tests), set
// with HOME: there the program's home is nobody else's, a stand-in for the user's that no program of
// ours run by hand writes into.
inline constexpr const char* kTestHomeVariable = "RZ_TEST_HOME";

// The program's data and cache folders in the environment it is made in (as core/Paths.cpp chooses
// them), and every entry under them with its change time and size: Changes() names what was added,
// changed or removed there since, but for what a program of ours running beside the tests claims.
class HomeWatch {
public:
    HomeWatch() : _folders(FoldersOf([](const char* name) -> std::string {
                      const char* value = std::getenv(name);
                      return value ? value : "";
                  })),
                  _claimed(ClaimedFolders()) {
        _before = Take();
    }

    // The watch of the home this process was started with: under CTest (HOME is kTestHomeVariable)
    // every entry of that home, none left to a claim; else the user's home, as HomeWatch().
    static HomeWatch OfTheStartingHome() {
        const char* given = std::getenv(kTestHomeVariable);
        const char* home = std::getenv("HOME");
        if (given && home && *given && std::string(given) == home) return HomeWatch(std::filesystem::path(home));
        return HomeWatch();
    }

    // The program's data and cache folders in an environment, as core/Paths.cpp chooses them.
    template <typename Lookup>
    static std::vector<std::filesystem::path> FoldersOf(const Lookup& env) {
        std::vector<std::filesystem::path> folders;
        if (auto root = env("RZ_HOME"); !root.empty()) {
            folders.push_back(std::filesystem::path(root) / "local");
            folders.push_back(std::filesystem::path(root) / "cache");
        }
        const std::filesystem::path home = env("HOME");
        for (auto [variable, fallback] :
             {std::pair{"XDG_DATA_HOME", ".local/share"}, std::pair{"XDG_CACHE_HOME", ".cache"}}) {
            std::filesystem::path base = env(variable);
            if (base.empty() || base.is_relative()) base = home / fallback;
            if (!home.empty() || base.is_absolute()) folders.push_back(base / "RarezoRurozo");
        }
        return folders;
    }

    // The folders of the programs of ours (named rarezorurozo...) running now outside a test's
    // private home: a user's program started by hand while the tests run writes there, not a test.
    static std::vector<std::filesystem::path> ClaimedFolders() {
        namespace fs = std::filesystem;
        std::vector<fs::path> claimed;
        std::error_code error;
        for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
            const std::string pid = it->path().filename().string();
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code ignored;
            const auto exe = fs::read_symlink(it->path() / "exe", ignored).filename().string();
            if (exe.rfind("rarezorurozo", 0) != 0) continue;
            std::map<std::string, std::string> environment;
            if (std::FILE* file = std::fopen((it->path() / "environ").c_str(), "rb")) {
                std::string entry;
                for (int c; (c = std::fgetc(file)) != EOF;) {
                    if (c != '\0') {
                        entry.push_back(static_cast<char>(c));
                        continue;
                    }
                    if (auto equals = entry.find('='); equals != std::string::npos)
                        environment[entry.substr(0, equals)] = entry.substr(equals + 1);
                    entry.clear();
                }
                std::fclose(file);
            }
            auto env = [&](const char* name) {
                auto found = environment.find(name);
                return found == environment.end() ? std::string() : found->second;
            };
            if (!env(kPrivateHomeVariable).empty() && env(kPrivateHomeVariable) == env("HOME")) continue;
            for (auto& folder : FoldersOf(env)) claimed.push_back(std::move(folder));
        }
        return claimed;
    }

    // What changed that no program of ours claimed, at the start or now (see ClaimedFolders).
    std::vector<std::string> Changes() const {
        auto claimed = _claimed;
        if (_claims)
            for (auto& folder : ClaimedFolders()) claimed.push_back(std::move(folder));
        std::erase_if(claimed, [](const std::filesystem::path& folder) { return folder.empty(); });
        auto claimedPath = [&](const std::filesystem::path& path) {
            for (const auto& folder : claimed) {
                auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
                if (end == folder.end()) return true;
            }
            return false;
        };
        auto after = Take();
        auto before = _before;
        std::erase_if(after, [&](const auto& entry) { return claimedPath(entry.first); });
        std::erase_if(before, [&](const auto& entry) { return claimedPath(entry.first); });
        std::vector<std::string> changes;
        for (const auto& [path, state] : after) {
            auto old = before.find(path);
            if (old == before.end())
                changes.push_back("added " + path.string());
            else if (old->second != state)
                changes.push_back("changed " + path.string());
        }
        for (const auto& [path, state] : before)
            if (!after.count(path)) changes.push_back("removed " + path.string());
        return changes;
    }

private:
    using Snapshot = std::map<std::filesystem::path, std::pair<long long, long long>>;

    explicit HomeWatch(std::filesystem::path home) : _folders{std::move(home)}, _claims(false) { _before = Take(); }

    static void Add(Snapshot& snapshot, const std::filesystem::path& path) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0)
            snapshot[path] = {status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec, status.st_size};
    }

    Snapshot Take() const {
        namespace fs = std::filesystem;
        Snapshot snapshot;
        for (const auto& folder : _folders) {
            Add(snapshot, folder);
            std::error_code error;
            for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
                 !error && it != end; it.increment(error))
                Add(snapshot, it->path());
        }
        return snapshot;
    }

    std::vector<std::filesystem::path> _folders;
    std::vector<std::filesystem::path> _claimed;
    bool _claims = true;
    Snapshot _before;
};

}  // namespace rz::test
