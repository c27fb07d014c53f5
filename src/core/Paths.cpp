/*
 * Works out the program's folders from environment variables, with fallbacks, anew on each call.
 * LocalFolder and CacheFolder go through Resolve, which picks the path and hands it to Ensure to
 * be created and made private. Unset and empty variables count the same, since Env returns an
 * empty path for both.
 */
#include "core/Paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

namespace rz::core {
namespace fs = std::filesystem;

namespace {
constexpr const char* kAppFolder = "RarezoRurozo";

fs::path Env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path();
}

fs::path HomeFolder() {
    auto home = Env("HOME");
    return home.empty() ? fs::temp_directory_path() : home;
}

// Creates the folder and keeps it private (0700): it holds settings, logs and caches of the user's
// servers and media.
fs::path Ensure(fs::path p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    auto status = fs::status(p, ec);
    if (!ec && fs::is_directory(status) && status.permissions() != fs::perms::owner_all)
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, ec);
    return p;
}

fs::path Resolve(const char* xdgVar, const char* fallback, const char* rzSub) {
    if (auto root = Env("RZ_HOME"); !root.empty()) return Ensure(root / rzSub);
    auto base = Env(xdgVar);
    // A relative base is ignored like a missing one: XDG_DATA_HOME=data gives
    // ~/.local/share/RarezoRurozo, whatever the working directory.
    if (base.empty() || base.is_relative()) base = HomeFolder() / fallback;
    return Ensure(base / kAppFolder);
}
}  // namespace

fs::path LocalFolder() { return Resolve("XDG_DATA_HOME", ".local/share", "local"); }

fs::path CacheFolder() { return Resolve("XDG_CACHE_HOME", ".cache", "cache"); }

void KeepLibraryCachesUnderHome() {
    // CacheFolder already resolves under RZ_HOME here. The path is made absolute so that a
    // relative RZ_HOME still names the same folder after a change of directory.
    if (auto root = Env("RZ_HOME"); !root.empty()) ::setenv("XDG_CACHE_HOME", fs::absolute(CacheFolder()).c_str(), 1);
}

fs::path ExecutablePath() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

fs::path AssetsFolder() {
    if (auto env = Env("RZ_ASSETS"); !env.empty()) return env;
    auto dir = ExecutablePath().parent_path();
    std::error_code ec;
    if (fs::is_directory(dir / "assets", ec)) return dir / "assets";
    return dir.parent_path() / "share" / "rarezorurozo" / "assets";
}

bool IsRegularFile(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace rz::core
