#pragma once

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json/Json.h"

namespace rz::kit {

// Side files in the local folder (optionally in one sub-folder of it). Blocking and thread-safe:
// view models call them through background(). File and folder names are single plain names.
class IFileToolkit {
public:
    virtual ~IFileToolkit() = default;

    // The file's text, or `defaultValue` when the file or folder is missing, unreadable or empty.
    virtual std::string ReadLocalText(const std::string& fileName, const std::string& defaultValue,
                                      const std::string& folderName = {}) = 0;
    // Replaces the file's content atomically (temporary file, then rename); creates the folder.
    virtual void WriteLocalText(const std::string& fileName, const std::string& text,
                                const std::string& folderName = {}) = 0;
    // The full path of a side file; throws std::invalid_argument for a name that is not a plain name.
    virtual std::filesystem::path LocalDataPath(const std::string& fileName, const std::string& folderName = {}) = 0;

    // The text read as T under the contract (a std::string is the text itself). A malformed text
    // throws the JSON reader's error.
    template <class T>
    T ReadLocalData(const std::string& fileName, const std::string& defaultValue, const std::string& folderName = {},
                    const json::Contract& contract = json::AppContract) {
        auto text = ReadLocalText(fileName, defaultValue, folderName);
        if constexpr (std::is_same_v<T, std::string>)
            return text;
        else
            return json::Read<T>(text, contract);
    }
    template <class T>
    void WriteLocalData(const std::string& fileName, const T& data, const std::string& folderName = {},
                        const json::Contract& contract = json::AppContract) {
        if constexpr (std::is_same_v<T, std::string>)
            WriteLocalText(fileName, data, folderName);
        else
            WriteLocalText(fileName, json::Write(data, contract), folderName);
    }
};

class SharedFileToolkit : public IFileToolkit {
public:
    std::string ReadLocalText(const std::string& fileName, const std::string& defaultValue,
                              const std::string& folderName = {}) override;
    void WriteLocalText(const std::string& fileName, const std::string& text,
                        const std::string& folderName = {}) override;
    std::filesystem::path LocalDataPath(const std::string& fileName, const std::string& folderName = {}) override;
};

// A suffix (".tmp-<random>-<n>") that no other writer shares at once, for a file written beside its
// final name and then renamed over it.
std::string TempSuffix();

// Splits a picker's type list ".json,,.txt" into its non-empty entries, trimmed.
std::vector<std::string> SplitFileTypes(const std::string& fileTypes);

}  // namespace rz::kit
