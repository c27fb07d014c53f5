#include "clients/bilibili/core/BiliWireLibrary.h"

#include <dlfcn.h>

#include <spdlog/spdlog.h>

#include "core/Paths.h"

namespace rz::bilibili {

std::shared_ptr<BiliWireLibrary> BiliWireLibrary::Default() {
    static const auto library = [] {
        std::vector<std::string> files;
        if (const auto folder = core::ExecutablePath().parent_path(); !folder.empty()) {
            files.push_back((folder / FileName).string());
            files.push_back((folder.parent_path() / "lib" / "rarezorurozo" / FileName).string());
        }
        files.emplace_back(FileName);
        return std::make_shared<BiliWireLibrary>(std::move(files));
    }();
    return library;
}

const wire::Api& BiliWireLibrary::Api() {
    if (const auto* api = _api.load(std::memory_order_acquire)) return *api;
    std::lock_guard lock(_mutex);
    if (const auto* api = _api.load(std::memory_order_relaxed)) return *api;
    std::string failure = "no file to try";
    for (const auto& file : _files) {
        void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = ::dlerror();
            failure = error ? error : file + " cannot be opened";
            continue;
        }
        // The first file that opens decides: another one would register the same schemas again, which
        // libprotobuf refuses by ending the process. Never closed: the schemas stay registered.
        const auto entry = reinterpret_cast<wire::Entry>(::dlsym(library, wire::EntryName));
        const wire::Api* api = entry ? entry() : nullptr;
        if (api && api->Version == wire::Version && api->Size == sizeof(wire::Api)) {
            _api.store(api, std::memory_order_release);
            return *api;
        }
        failure = file + " is not the wire library of this build";
        break;
    }
    spdlog::error("The Bilibili wire library cannot be loaded: {}", failure);
    throw BiliWireUnavailable("The Bilibili wire library cannot be loaded: " + failure);
}

}  // namespace rz::bilibili
