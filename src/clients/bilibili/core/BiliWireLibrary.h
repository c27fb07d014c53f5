#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "clients/bilibili/wire/BiliWire.h"

namespace rz::bilibili {

// The wire library (librz_bilibili_wire.so) could not be opened, or is of another build: the gRPC call
// that needed it fails with this, before any request.
class BiliWireUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the Bilibili wire library on the first call that needs it, never before: the program's start,
// the client's and the services' construction load none of protobuf. Thread-safe; the library stays
// open once opened.
class BiliWireLibrary {
public:
    static constexpr const char* FileName = "librz_bilibili_wire.so";

    // Tries the files in order (a name without a slash goes through the loader's search path).
    explicit BiliWireLibrary(std::vector<std::string> files) : _files(std::move(files)) {}
    // The program's: beside the executable, in ../lib/rarezorurozo from it (as installed), then by name
    // (a process that links the library, as tests do, has it loaded under that name).
    static std::shared_ptr<BiliWireLibrary> Default();

    // The library's functions; opens it on the first call. Throws BiliWireUnavailable when it cannot
    // be opened (logged; the next call tries again).
    const wire::Api& Api();
    bool IsLoaded() const { return _api.load(std::memory_order_acquire) != nullptr; }

private:
    std::vector<std::string> _files;
    std::mutex _mutex;
    std::atomic<const wire::Api*> _api{nullptr};
};

}  // namespace rz::bilibili
