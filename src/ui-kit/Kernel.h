#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>

namespace rz::kit {

// Raised when a service cannot be resolved.
class KernelException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A service key: a number (enumeration values convert to their number) or a text.
class ServiceKey {
public:
    ServiceKey(std::int64_t n) : _value(n) {}
    ServiceKey(int n) : _value(static_cast<std::int64_t>(n)) {}
    template <class E>
        requires std::is_enum_v<E>
    ServiceKey(E e) : _value(static_cast<std::int64_t>(e)) {}
    ServiceKey(std::string s) : _value(std::move(s)) {}
    ServiceKey(const char* s) : _value(std::string(s)) {}

    std::string ToString() const;
    auto operator<=>(const ServiceKey&) const = default;

private:
    std::variant<std::int64_t, std::string> _value;
};

// The readable full name of a type, such as "rz::app::AppViewModel".
std::string TypeName(const std::type_info& type);

class Kernel;
using ServiceFactory = std::function<std::shared_ptr<void>(Kernel&)>;

enum class ServiceLifetime { Singleton, Transient };

namespace detail {
struct Registration {
    ServiceLifetime Lifetime;
    ServiceFactory Factory;
    std::recursive_mutex Mutex;
    std::shared_ptr<void> Instance;
    bool Creating = false;
};

template <class T>
std::shared_ptr<T> Construct(Kernel& kernel) {
    if constexpr (std::is_constructible_v<T, Kernel&>)
        return std::make_shared<T>(kernel);
    else
        return std::make_shared<T>();
}
}  // namespace detail

// Collects registrations; Build turns them into a Kernel. A later registration of the same service
// type (and key) replaces an earlier one.
class KernelBuilder {
public:
    // TImpl is built with a Kernel& when it has such a constructor, otherwise default-constructed.
    template <class TService, class TImpl = TService>
        requires std::derived_from<TImpl, TService>
    KernelBuilder& AddSingleton() {
        return Add<TService>(ServiceLifetime::Singleton, std::nullopt, &detail::Construct<TImpl>);
    }
    template <class TService>
    KernelBuilder& AddSingleton(std::function<std::shared_ptr<TService>(Kernel&)> factory) {
        return Add<TService>(ServiceLifetime::Singleton, std::nullopt, std::move(factory));
    }
    template <class TService>
    KernelBuilder& AddSingletonInstance(std::shared_ptr<TService> instance) {
        return Add<TService>(ServiceLifetime::Singleton, std::nullopt,
                             [instance](Kernel&) { return instance; });
    }
    template <class TService, class TImpl = TService>
        requires std::derived_from<TImpl, TService>
    KernelBuilder& AddTransient() {
        return Add<TService>(ServiceLifetime::Transient, std::nullopt, &detail::Construct<TImpl>);
    }
    template <class TService>
    KernelBuilder& AddTransient(std::function<std::shared_ptr<TService>(Kernel&)> factory) {
        return Add<TService>(ServiceLifetime::Transient, std::nullopt, std::move(factory));
    }
    template <class TService, class TImpl = TService>
        requires std::derived_from<TImpl, TService>
    KernelBuilder& AddKeyedSingleton(ServiceKey key) {
        return Add<TService>(ServiceLifetime::Singleton, std::move(key), &detail::Construct<TImpl>);
    }
    template <class TService, class TImpl = TService>
        requires std::derived_from<TImpl, TService>
    KernelBuilder& AddKeyedTransient(ServiceKey key) {
        return Add<TService>(ServiceLifetime::Transient, std::move(key), &detail::Construct<TImpl>);
    }

    std::size_t Count() const noexcept { return _registrations.size(); }

    // Builds the container; fails with std::logic_error "No services registered." when empty.
    std::shared_ptr<Kernel> Build();

private:
    using Slot = std::pair<std::type_index, std::optional<ServiceKey>>;

    template <class TService, class F>
    KernelBuilder& Add(ServiceLifetime lifetime, std::optional<ServiceKey> key, F factory) {
        auto reg = std::make_shared<detail::Registration>();
        reg->Lifetime = lifetime;
        reg->Factory = [f = std::function<std::shared_ptr<TService>(Kernel&)>(std::move(factory))](Kernel& k) {
            return std::static_pointer_cast<void>(f(k));
        };
        _registrations[Slot{std::type_index(typeid(TService)), std::move(key)}] = std::move(reg);
        return *this;
    }

    std::map<Slot, std::shared_ptr<detail::Registration>> _registrations;
    friend class Kernel;
};

// The built service container. Read-only after Build; resolution is thread-safe, and a singleton is
// created once even under concurrent first resolution.
class Kernel {
public:
    template <class T>
    std::shared_ptr<T> GetRequiredService() {
        return std::static_pointer_cast<T>(Resolve(typeid(T), nullptr));
    }
    template <class T>
    std::shared_ptr<T> GetRequiredService(const ServiceKey& key) {
        return std::static_pointer_cast<T>(Resolve(typeid(T), &key));
    }
    template <class T>
    bool IsRegistered() const {
        return _registrations.contains({std::type_index(typeid(T)), std::nullopt});
    }

private:
    friend class KernelBuilder;
    using Slot = KernelBuilder::Slot;
    explicit Kernel(std::map<Slot, std::shared_ptr<detail::Registration>> registrations)
        : _registrations(std::move(registrations)) {}

    std::shared_ptr<void> Resolve(const std::type_info& type, const ServiceKey* key);

    const std::map<Slot, std::shared_ptr<detail::Registration>> _registrations;
};

}  // namespace rz::kit
