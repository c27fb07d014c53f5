/*
 * Resolves services from a map keyed by type and optional key. Build hands the collected
 * registrations to a Kernel, and Resolve finds one and runs its factory, which gets the kernel
 * back and so may resolve its own dependencies recursively.
 */
#include "ui-kit/Kernel.h"

#include <cxxabi.h>

#include <cstdlib>

namespace rz::kit {

std::string ServiceKey::ToString() const {
    if (auto* n = std::get_if<std::int64_t>(&_value)) return std::to_string(*n);
    return std::get<std::string>(_value);
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return (status == 0 && name) ? std::string(name.get()) : std::string(type.name());
}

std::shared_ptr<Kernel> KernelBuilder::Build() {
    if (_registrations.empty()) throw std::logic_error("No services registered.");
    return std::shared_ptr<Kernel>(new Kernel(std::move(_registrations)));
}

std::shared_ptr<void> Kernel::Resolve(const std::type_info& type, const ServiceKey* key) {
    // The match is exact: a keyed request never falls back to the registration without a key, nor
    // the reverse.
    auto it = _registrations.find(Slot{std::type_index(type), key ? std::optional(*key) : std::nullopt});
    if (it == _registrations.end()) {
        if (!key) throw KernelException("Service of type " + TypeName(type) + " not registered.");
        throw KernelException("Service of type " + TypeName(type) + " with key '" + key->ToString() +
                              "' not registered.");
    }
    auto& reg = *it->second;
    if (reg.Lifetime == ServiceLifetime::Transient) return reg.Factory(*this);

    // The mutex is recursive so that a factory asking for its own service on the same thread gets
    // past the lock and meets Creating, which throws instead of blocking.
    std::lock_guard lock(reg.Mutex);
    if (reg.Instance) return reg.Instance;
    if (reg.Creating) throw KernelException("Circular dependency while creating " + TypeName(type) + ".");
    reg.Creating = true;
    try {
        reg.Instance = reg.Factory(*this);
    } catch (...) {
        // Cleared on failure too, so that a later request runs the factory again rather than
        // reporting a circular dependency.
        reg.Creating = false;
        throw;
    }
    reg.Creating = false;
    return reg.Instance;
}

}  // namespace rz::kit
