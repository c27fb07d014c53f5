/*
 * Reads and replaces small text files under the local folder, and splits picker type lists.
 * Reading and writing both take their path from LocalDataPath, which refuses a bad name before a
 * file is opened. A write fills a temporary file beside the target and then renames it over the
 * target, so a reader finds the old text or the new one, not a half of either.
 */
#include "ui-kit/SharedFileToolkit.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/Paths.h"

namespace rz::kit {
namespace {

namespace fs = std::filesystem;

// Both kinds of slash are refused on every platform, so a joined name stays directly inside its
// folder.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    // One generator per thread needs no lock; the shared counter keeps two threads apart even when
    // they draw the same number.
    thread_local std::mt19937 rng{std::random_device{}()};
    return ".tmp-" + std::to_string(rng()) + "-" + std::to_string(counter++);
}

fs::path SharedFileToolkit::LocalDataPath(const std::string& fileName, const std::string& folderName) {
    if (!IsPlainName(fileName)) throw std::invalid_argument("Invalid side file name \"" + fileName + "\".");
    if (!folderName.empty() && !IsPlainName(folderName))
        throw std::invalid_argument("Invalid side file folder name \"" + folderName + "\".");
    auto folder = core::LocalFolder();
    if (!folderName.empty()) folder /= fs::u8path(folderName);
    return folder / fs::u8path(fileName);
}

std::string SharedFileToolkit::ReadLocalText(const std::string& fileName, const std::string& defaultValue,
                                             const std::string& folderName) {
    auto path = LocalDataPath(fileName, folderName);
    std::ifstream in(path, std::ios::binary);
    if (!in) return defaultValue;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return defaultValue;
    auto content = std::move(text).str();
    return content.empty() ? defaultValue : content;
}

void SharedFileToolkit::WriteLocalText(const std::string& fileName, const std::string& text,
                                       const std::string& folderName) {
    auto path = LocalDataPath(fileName, folderName);
    fs::create_directories(path.parent_path());
    auto temp = path;
    temp += TempSuffix();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("Cannot create " + temp.string() + ".");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes the buffer out now, so that a full disk shows in the check below and not in the
        // destructor, which reports nothing.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw std::runtime_error("Cannot write " + temp.string() + ".");
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw std::runtime_error("Cannot replace " + path.string() + ": " + ec.message());
    }
}

std::vector<std::string> SplitFileTypes(const std::string& fileTypes) {
    std::vector<std::string> result;
    std::string::size_type start = 0;
    // For ".json,,.txt" the pieces start at 0, 6 and 7; the one at 6 is empty and dropped, and
    // start then becomes 12, past the size of 11, which ends the loop.
    while (start <= fileTypes.size()) {
        auto end = fileTypes.find(',', start);
        if (end == std::string::npos) end = fileTypes.size();
        auto entry = fileTypes.substr(start, end - start);
        auto first = entry.find_first_not_of(" \t");
        auto last = entry.find_last_not_of(" \t");
        if (first != std::string::npos) result.push_back(entry.substr(first, last - first + 1));
        start = end + 1;
    }
    return result;
}

}  // namespace rz::kit
