/*
 * Compiles a locale on demand, points LOCPATH at it and switches the C locale before the C++ one;
 * the destructor puts both back if the switch got that far.
 */
#include "LocaleGuard.h"

#include "support/TempHome.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/wait.h>

namespace rz::test {

namespace {

// Compiled locales, kept for the whole run.
TempDir& LocaleFolder() {
    static TempDir dir;
    return dir;
}

bool Compile(const std::string& name, std::string& error) {
    static std::map<std::string, bool> built;
    // Failures are remembered too, so localedef runs once per name.
    if (auto it = built.find(name); it != built.end()) return it->second;
    const auto target = LocaleFolder().Path() / (name + ".UTF-8");
    const std::string command = "localedef -i " + name + " -f UTF-8 '" + target.string() + "' >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    // localedef exits with 1 when it gave warnings but still wrote the locale, so the folder's
    // existence decides.
    const bool ok = rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) <= 1 && std::filesystem::exists(target);
    if (!ok) error = "localedef failed for " + name;
    built[name] = ok;
    return ok;
}

}  // namespace

LocaleGuard::LocaleGuard() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied because later setlocale calls may overwrite the returned text.
    _oldC = current ? current : "C";
}

LocaleGuard::~LocaleGuard() {
    if (!_changed) return;
    std::locale::global(_oldCpp);
    std::setlocale(LC_ALL, _oldC.c_str());
}

bool LocaleGuard::Use(const std::string& name) {
    if (!Compile(name, _error)) return false;
    ::setenv("LOCPATH", LocaleFolder().Path().c_str(), 1);
    const std::string full = name + ".UTF-8";
    if (!std::setlocale(LC_ALL, full.c_str())) {
        _error = "setlocale failed for " + full;
        return false;
    }
    // Set before the C++ switch so that a throw there still gets the C locale restored.
    _changed = true;
    try {
        std::locale::global(std::locale(full));
    } catch (const std::exception& ex) {
        _error = ex.what();
        return false;
    }
    return true;
}

}  // namespace rz::test
