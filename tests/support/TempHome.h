#pragma once

#include <filesystem>
#include <string>

namespace rz::test {

// A fresh temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Points RZ_HOME at a fresh temporary folder for its lifetime, restoring the old value afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    const std::filesystem::path& Path() const { return _dir.Path(); }

private:
    TempDir _dir;
    std::string _old;
    bool _hadOld = false;
};

// Reads a whole file as bytes into a string; empty when missing.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

}  // namespace rz::test
