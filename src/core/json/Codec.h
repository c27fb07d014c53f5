#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/EnumNames.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Guid.h"
#include "core/json/JsonError.h"
#include "core/json/Reader.h"
#include "core/json/StringMap.h"
#include "core/json/Writer.h"

namespace rz::json {

struct RecordInfo;

// What a member holds, for generic callers (the data store maps kinds to columns).
enum class Kind : std::uint8_t {
    Bool, Int32, Int64, Float, Double, Text, DateTimeOffset, Guid, Enum, Record, List, Map, Any, Nullable,
};

// The operations of one C++ type, as a table of plain functions: one instance per type, shared by every
// member of that type. A converter is a codec for the same C++ type with other JSON rules.
struct Codec {
    Kind kind;
    const void* type;  // identity of the C++ type (&TypeTag<T>)
    std::string_view label;
    void (*write)(Writer&, const void*);
    void (*read)(Reader&, void*);
    bool (*isNull)(const void*);  // nullptr: never holds "no value"
    bool (*equals)(const void*, const void*);
    std::int32_t (*hash)(const void*);
    void (*text)(std::string&, const void*);
    const Codec* inner = nullptr;                    // element of a list, value of a nullable
    const RecordInfo& (*record)() = nullptr;         // Record
    std::string_view (*enumName)(std::int64_t) = nullptr;
    std::optional<std::int64_t> (*enumFromName)(std::string_view, bool ignoreCase) = nullptr;
    std::int64_t (*enumGet)(const void*) = nullptr;
    void (*enumSet)(void*, std::int64_t) = nullptr;
};

template <class T>
inline constexpr char TypeTag = 0;

// Declared with RZ_RECORD for every record type.
template <class T>
struct RecordOf {
    static constexpr bool Declared = false;
};
template <class T>
concept Record = RecordOf<T>::Declared;

template <class T>
struct CodecOf;

template <class T>
const Codec& CodecFor() {
    return CodecOf<T>::value;
}

// Seeded per process: equal texts hash alike within one run only.
std::int32_t HashText(std::string_view text);
std::int32_t HashInt64(std::int64_t v);
std::int32_t HashDouble(double v);
std::int32_t HashFloat(float v);

namespace detail {

void WriteRecord(Writer& w, const void* record, const RecordInfo& info);
void ReadRecord(Reader& r, void* record, const RecordInfo& info);
bool RecordEquals(const void* a, const void* b, const RecordInfo& info);
std::int32_t RecordHash(const void* record, const RecordInfo& info);
void RecordText(std::string& out, const void* record, const RecordInfo& info);

void ReadEnum(Reader& r, void* value, const Codec& codec);
void WriteEnum(Writer& w, const void* value, const Codec& codec);
void EnumText(std::string& out, const void* value, const Codec& codec);

template <class T>
void ResetValue(void* p) {
    *static_cast<T*>(p) = T{};
}

}  // namespace detail

// Plain types. Text (std::string) is never null: a JSON null reads as empty text; use
// std::optional<std::string> where null and empty differ.
#define RZ_JSON_DECLARE_CODEC(T)          \
    template <>                           \
    struct CodecOf<T> {                   \
        static const Codec value;         \
    };
RZ_JSON_DECLARE_CODEC(bool)
RZ_JSON_DECLARE_CODEC(std::int32_t)
RZ_JSON_DECLARE_CODEC(std::int64_t)
RZ_JSON_DECLARE_CODEC(float)
RZ_JSON_DECLARE_CODEC(double)
RZ_JSON_DECLARE_CODEC(std::string)
RZ_JSON_DECLARE_CODEC(DateTimeOffset)
RZ_JSON_DECLARE_CODEC(Guid)
RZ_JSON_DECLARE_CODEC(StringMap)
#undef RZ_JSON_DECLARE_CODEC

// std::optional<T>: null when empty.
template <class T>
struct CodecOf<std::optional<T>> {
    using V = std::optional<T>;
    static void Write(Writer& w, const void* p) {
        const V& v = *static_cast<const V*>(p);
        if (!v) return w.Null();
        CodecFor<T>().write(w, &*v);
    }
    static void Read(Reader& r, void* p) {
        V& v = *static_cast<V*>(p);
        if (r.TryNull()) {
            v.reset();
            return;
        }
        v.emplace();
        CodecFor<T>().read(r, &*v);
    }
    static bool IsNull(const void* p) { return !static_cast<const V*>(p)->has_value(); }
    static bool Equals(const void* a, const void* b) {
        const V& x = *static_cast<const V*>(a);
        const V& y = *static_cast<const V*>(b);
        if (!x || !y) return !x && !y;
        return CodecFor<T>().equals(&*x, &*y);
    }
    static std::int32_t Hash(const void* p) {
        const V& v = *static_cast<const V*>(p);
        return v ? CodecFor<T>().hash(&*v) : 0;
    }
    static void Text(std::string& out, const void* p) {
        const V& v = *static_cast<const V*>(p);
        if (v) CodecFor<T>().text(out, &*v);
    }
    static constexpr Codec value{Kind::Nullable, &TypeTag<V>, "Nullable", &Write, &Read, &IsNull, &Equals, &Hash, &Text,
                                 &CodecOf<T>::value};
};

// std::shared_ptr<R>: a nullable record that may refer to its own type.
template <class T>
struct CodecOf<std::shared_ptr<T>> {
    using V = std::shared_ptr<T>;
    static void Write(Writer& w, const void* p) {
        const V& v = *static_cast<const V*>(p);
        if (!v) return w.Null();
        CodecFor<T>().write(w, v.get());
    }
    static void Read(Reader& r, void* p) {
        V& v = *static_cast<V*>(p);
        if (r.TryNull()) {
            v.reset();
            return;
        }
        r.Hold(sizeof(T));
        auto fresh = std::make_shared<T>();
        CodecFor<T>().read(r, fresh.get());
        v = std::move(fresh);
    }
    static bool IsNull(const void* p) { return !*static_cast<const V*>(p); }
    static bool Equals(const void* a, const void* b) {
        const V& x = *static_cast<const V*>(a);
        const V& y = *static_cast<const V*>(b);
        if (x == y) return true;
        if (!x || !y) return false;
        return CodecFor<T>().equals(x.get(), y.get());
    }
    static std::int32_t Hash(const void* p) {
        const V& v = *static_cast<const V*>(p);
        return v ? CodecFor<T>().hash(v.get()) : 0;
    }
    static void Text(std::string& out, const void* p) {
        const V& v = *static_cast<const V*>(p);
        if (v) CodecFor<T>().text(out, v.get());
    }
    static constexpr Codec value{Kind::Nullable, &TypeTag<V>, "Nullable", &Write, &Read, &IsNull, &Equals, &Hash, &Text,
                                 &CodecOf<T>::value};
};

// std::vector<T>: a JSON array. Wrap in std::optional for a list that may be null, and use
// std::optional elements where an element may be null.
template <class T>
struct CodecOf<std::vector<T>> {
    using V = std::vector<T>;
    static void Write(Writer& w, const void* p) {
        const V& v = *static_cast<const V*>(p);
        const Codec& element = CodecFor<T>();
        w.BeginArray();
        for (std::size_t i = 0; i < v.size(); ++i) {
            w.Element(i == 0);
            try {
                element.write(w, &v[i]);
            } catch (JsonError& e) {
                e.PrependIndex(i);
                throw;
            }
        }
        w.EndArray(!v.empty());
    }
    static void Read(Reader& r, void* p) {
        V& v = *static_cast<V*>(p);
        v.clear();
        const Codec& element = CodecFor<T>();
        if (!r.BeginArray()) return;
        do {
            r.Hold(sizeof(T));
            try {
                element.read(r, &v.emplace_back());
            } catch (JsonError& e) {
                e.PrependIndex(v.size() - 1);
                throw;
            }
        } while (r.NextElement());
    }
    static bool Equals(const void* a, const void* b) {
        const V& x = *static_cast<const V*>(a);
        const V& y = *static_cast<const V*>(b);
        if (&x == &y) return true;
        if (x.size() != y.size()) return false;
        const Codec& element = CodecFor<T>();
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!element.equals(&x[i], &y[i])) return false;
        return true;
    }
    static std::int32_t Hash(const void* p) {
        const V& v = *static_cast<const V*>(p);
        std::uint32_t h = 0x2D2816FEu;
        const Codec& element = CodecFor<T>();
        for (const auto& e : v) h = h * 31u + static_cast<std::uint32_t>(element.hash(&e));
        return static_cast<std::int32_t>(h);
    }
    static void Text(std::string& out, const void*) { out += "List"; }
    static constexpr Codec value{Kind::List, &TypeTag<V>, "List", &Write, &Read, nullptr, &Equals, &Hash, &Text,
                                 &CodecOf<T>::value};
};

// Enumerations: numbers, or member names where RZ_ENUM_NAMES declares them and the contract asks.
template <class E>
    requires std::is_enum_v<E>
struct CodecOf<E> {
    using U = std::underlying_type_t<E>;
    static std::string_view Name(std::int64_t v) {
        if constexpr (core::HasEnumNames<E>) {
            for (const auto& [value, name] : core::EnumMembers<E>())
                if (static_cast<std::int64_t>(static_cast<U>(value)) == v) return name;
        }
        return {};
    }
    static std::optional<std::int64_t> FromName(std::string_view text, bool ignoreCase) {
        if constexpr (core::HasEnumNames<E>) {
            for (const auto& [value, name] : core::EnumMembers<E>()) {
                bool same = name.size() == text.size();
                for (std::size_t i = 0; same && i < name.size(); ++i) {
                    char a = name[i], b = text[i];
                    if (ignoreCase) {
                        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
                        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
                    }
                    same = a == b;
                }
                if (same) return static_cast<std::int64_t>(static_cast<U>(value));
            }
        }
        return std::nullopt;
    }
    static std::int64_t Get(const void* p) { return static_cast<std::int64_t>(static_cast<U>(*static_cast<const E*>(p))); }
    static void Set(void* p, std::int64_t v) { *static_cast<E*>(p) = static_cast<E>(static_cast<U>(v)); }
    static void Write(Writer& w, const void* p) { detail::WriteEnum(w, p, value); }
    static void Read(Reader& r, void* p) { detail::ReadEnum(r, p, value); }
    static bool Equals(const void* a, const void* b) { return Get(a) == Get(b); }
    static std::int32_t Hash(const void* p) { return static_cast<std::int32_t>(Get(p)); }
    static void Text(std::string& out, const void* p) { detail::EnumText(out, p, value); }
    static constexpr Codec value{Kind::Enum, &TypeTag<E>, "Enum", &Write, &Read, nullptr, &Equals, &Hash, &Text,
                                 nullptr, nullptr, &Name, &FromName, &Get, &Set};
};

}  // namespace rz::json
