#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Macros.h"
#include "core/json/Codec.h"

namespace rz::json {

// Per-member flags.
enum FieldFlags : std::uint32_t {
    NotInJson = 1u << 0,   // never written or read
    NotInValue = 1u << 1,  // left out of the text form, equality and hash
    Secret = 1u << 2,      // masked in the text form
    OmitNull = 1u << 3,    // left out of the output when it holds no value, whatever the contract says
};

// One option of a member in a descriptor: flags, or a converter (a codec of the member's C++ type
// with its own JSON rules).
struct FieldOption {
    std::uint32_t flags = 0;
    const Codec* converter = nullptr;
    bool hasConverter = false;  // kept apart: an address test is no constant expression in every build
    constexpr FieldOption(FieldFlags f) : flags(f) {}
    constexpr FieldOption(const Codec& c) : converter(&c), hasConverter(true) {}
};

// One member of a record: its C++ name, JSON key, flags, codec and place in the struct.
struct Field {
    std::string_view name;
    std::string_view key;
    std::uint32_t flags = 0;
    const Codec* codec = nullptr;
    std::size_t offset = 0;
    const void* type = nullptr;  // the member's C++ type (&TypeTag<M>)

    bool Has(FieldFlags f) const { return (flags & f) != 0; }
    Kind kind() const { return codec->kind; }
    const void* Ptr(const void* record) const { return static_cast<const char*>(record) + offset; }
    void* Ptr(void* record) const { return static_cast<char*>(record) + offset; }

    // Typed access to the member; fails when M is not the member's type.
    template <class M>
    M& Get(void* record) const {
        if (type != &TypeTag<M>) throw std::logic_error("JSON field '" + std::string(name) + "' has another type");
        return *static_cast<M*>(Ptr(record));
    }
    template <class M>
    const M& Get(const void* record) const {
        if (type != &TypeTag<M>) throw std::logic_error("JSON field '" + std::string(name) + "' has another type");
        return *static_cast<const M*>(Ptr(record));
    }
};

// What the engine keeps per record type, built on first use: the fields in contract order, each key
// escaped and quoted once, and a key index for reading.
struct RecordInfo {
    RecordInfo(std::string_view name, std::span<const Field> fields, void (*reset)(void*));

    std::string_view Name;
    std::span<const Field> Fields;
    std::vector<std::string> QuotedKeys;  // per field, in HTML-safe escaping
    std::vector<std::string> MinimalQuotedKeys;
    void (*Reset)(void*);

    // The field with this key (exact match), or nullptr.
    const Field* Find(std::string_view key) const;

private:
    std::unordered_map<std::string_view, std::uint32_t> _index;
};

template <class R>
const RecordInfo& RecordInfoOf() {
    static const RecordInfo info(RecordOf<R>::Name, RecordOf<R>::Fields(), &detail::ResetValue<R>);
    return info;
}

template <class R>
    requires Record<R>
struct CodecOf<R> {
    static void Write(Writer& w, const void* p) { detail::WriteRecord(w, p, RecordInfoOf<R>()); }
    static void Read(Reader& r, void* p) { detail::ReadRecord(r, p, RecordInfoOf<R>()); }
    static bool Equals(const void* a, const void* b) { return detail::RecordEquals(a, b, RecordInfoOf<R>()); }
    static std::int32_t Hash(const void* p) { return detail::RecordHash(p, RecordInfoOf<R>()); }
    static void Text(std::string& out, const void* p) { detail::RecordText(out, p, RecordInfoOf<R>()); }
    static constexpr Codec value{Kind::Record, &TypeTag<R>, RecordOf<R>::Name, &Write, &Read, nullptr, &Equals, &Hash,
                                 &Text, nullptr, &RecordInfoOf<R>};
};

namespace detail {

constexpr std::string_view ShortName(std::string_view qualified) {
    auto pos = qualified.rfind("::");
    return pos == std::string_view::npos ? qualified : qualified.substr(pos + 2);
}

template <class M>
constexpr Field MakeField(std::string_view name, std::string_view key, std::size_t offset,
                          std::initializer_list<FieldOption> options) {
    Field f{name, key, 0, &CodecOf<M>::value, offset, &TypeTag<M>};
    for (const auto& o : options) {
        f.flags |= o.flags;
        if (o.hasConverter) f.codec = o.converter;  // its type is checked when the record info is built
    }
    return f;
}

}  // namespace detail

// ---- Operations over any type with a codec (records, lists, maps, primitives) ----

// The JSON text of a value under a contract. Fails (JsonError) on NaN or infinite numbers and on
// nesting deeper than the contract's limit.
template <class T>
std::string Write(const T& value, const Contract& contract = AppContract) {
    std::string out;
    Writer w(out, contract);
    try {
        CodecFor<T>().write(w, &value);
    } catch (JsonError& e) {
        e.MarkWrite();
        throw;
    }
    return out;
}

// Appends to an existing buffer.
template <class T>
void WriteTo(std::string& out, const T& value, const Contract& contract = AppContract) {
    Writer w(out, contract);
    try {
        CodecFor<T>().write(w, &value);
    } catch (JsonError& e) {
        e.MarkWrite();
        throw;
    }
}

void ReadInto(std::string_view text, void* value, const Codec& codec, const Contract& contract);

// Reads one JSON value into a T; fails (JsonError with path and position) on any fault. Reading the
// text null needs a nullable T (std::optional<R>).
template <class T>
T Read(std::string_view text, const Contract& contract = AppContract) {
    T value{};
    ReadInto(text, &value, CodecFor<T>(), contract);
    return value;
}

// Value equality, hash and text form by the record conventions (members in order; NotInValue left out).
template <class T>
bool Equals(const T& a, const T& b) {
    return CodecFor<T>().equals(&a, &b);
}
template <class T>
std::int32_t Hash(const T& value) {
    return CodecFor<T>().hash(&value);
}
template <class T>
std::string ToText(const T& value) {
    std::string out;
    CodecFor<T>().text(out, &value);
    return out;
}

// Calls visit(const Field&, member pointer) for each member of a record in contract order.
template <Record R, class F>
void VisitFields(R& record, F&& visit) {
    for (const Field& f : RecordInfoOf<R>().Fields) visit(f, f.Ptr(&record));
}
template <Record R, class F>
void VisitFields(const R& record, F&& visit) {
    for (const Field& f : RecordInfoOf<R>().Fields) visit(f, f.Ptr(&record));
}

}  // namespace rz::json

// ---- Descriptor macros ----
// RZ_FIELD(Member, options...)            key = the member's name
// RZ_FIELD_AS(Member, "key", options...)  key given; options are FieldFlags or a converter codec
#define RZ_FIELD(member, ...) (member, #member __VA_OPT__(, ) __VA_ARGS__)
#define RZ_FIELD_AS(member, key, ...) (member, key __VA_OPT__(, ) __VA_ARGS__)

#define RZ_JSON_UNPACK(...) __VA_ARGS__
#define RZ_JSON_CALL(macro, args) macro args
#define RZ_JSON_FIELD_ENTRY(T, member, key, ...) \
    ::rz::json::detail::MakeField<decltype(T::member)>(#member, key, offsetof(T, member), {__VA_ARGS__}),
#define RZ_JSON_FIELD(T, tuple) RZ_JSON_CALL(RZ_JSON_FIELD_ENTRY, (T, RZ_JSON_UNPACK tuple))

// The body of a descriptor; usable in a partial specialization of rz::json::RecordOf for templates.
#define RZ_RECORD_BODY(Type, name, ...)                                                                \
    static constexpr bool Declared = true;                                                             \
    static constexpr std::string_view Name = name;                                                     \
    static std::span<const ::rz::json::Field> Fields() {                                               \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")        \
        static constexpr ::rz::json::Field fields[] = {RZ_FOR_EACH_ARG(RZ_JSON_FIELD, Type, __VA_ARGS__)}; \
        _Pragma("GCC diagnostic pop")                                                                  \
        return fields;                                                                                 \
    }

// RZ_RECORD(ns::Type, RZ_FIELD(A), RZ_FIELD_AS(B, "b", rz::json::Secret), ...) at global scope,
// after the struct; members in contract order (a derived record lists its own members, then the base's).
#define RZ_RECORD(Type, ...)                                                                     \
    template <>                                                                                  \
    struct rz::json::RecordOf<Type> {                                                            \
        RZ_RECORD_BODY(Type, ::rz::json::detail::ShortName(#Type), __VA_ARGS__)                  \
    };

namespace rz::json {

// Member types that may hold no value, as the contracts write them (null, or left out).
using Text = std::optional<std::string>;
template <class T>
using List = std::optional<std::vector<std::optional<T>>>;

}  // namespace rz::json
