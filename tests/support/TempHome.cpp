/*
 * Makes temporary folders that go with their owner, redirects RZ_HOME into one, and reads and
 * writes whole files as bytes.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rz::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "rz-test-XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl itself, so the path is taken from it afterwards.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _path = tmpl;
}

TempDir::~TempDir() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    fs::remove_all(_path, ec);
}

TempHome::TempHome() {
    if (const char* old = std::getenv("RZ_HOME")) {
        _old = old;
        _hadOld = true;
    }
    ::setenv("RZ_HOME", _dir.Path().c_str(), 1);
}

TempHome::~TempHome() {
    // _dir is destroyed after this body, so RZ_HOME is restored before its folder goes.
    if (_hadOld)
        ::setenv("RZ_HOME", _old.c_str(), 1);
    else
        ::unsetenv("RZ_HOME");
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace rz::test
