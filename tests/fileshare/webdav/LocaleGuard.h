#pragma once

#include <locale>
#include <string>

namespace rz::test {

// Switches the process (C and C++ locales) to a real non-C locale for its lifetime and restores the
// previous ones afterwards. The locale is compiled once per process with localedef into a temporary
// folder, so the machine's installed locales do not matter.
class LocaleGuard {
public:
    LocaleGuard();
    ~LocaleGuard();
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    // "de_DE" uses de_DE.UTF-8 (decimal comma, German month and day names). False on failure.
    bool Use(const std::string& name);
    const std::string& Error() const { return _error; }

private:
    std::string _oldC;
    std::locale _oldCpp;
    std::string _error;
    bool _changed = false;
};

}  // namespace rz::test
