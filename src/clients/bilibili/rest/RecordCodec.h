#pragma once

// Bilibili records declare their codec in the header and build it, with the descriptor, in a .cpp file, so
// that the long member lists are compiled once. A keyed record compares and hashes by one member alone.

#include "core/json/Record.h"

namespace rz::bilibili::detail {

template <class R>
struct RecordOps {
    static void Write(json::Writer& w, const void* p) { json::detail::WriteRecord(w, p, json::RecordInfoOf<R>()); }
    static void Read(json::Reader& r, void* p) { json::detail::ReadRecord(r, p, json::RecordInfoOf<R>()); }
    static bool Equals(const void* a, const void* b) {
        return json::detail::RecordEquals(a, b, json::RecordInfoOf<R>());
    }
    static std::int32_t Hash(const void* p) { return json::detail::RecordHash(p, json::RecordInfoOf<R>()); }
    static void Text(std::string& out, const void* p) { json::detail::RecordText(out, p, json::RecordInfoOf<R>()); }
};

// Equality and hash by the member M alone; the hash is mixed with the per-process seed.
template <class R, auto M>
struct KeyOps {
    using K = std::remove_cvref_t<decltype(std::declval<const R&>().*M)>;
    static bool Equals(const void* a, const void* b) {
        return json::CodecFor<K>().equals(&(static_cast<const R*>(a)->*M), &(static_cast<const R*>(b)->*M));
    }
    static std::int32_t Hash(const void* p) {
        return json::HashInt64(json::CodecFor<K>().hash(&(static_cast<const R*>(p)->*M)));
    }
};

}  // namespace rz::bilibili::detail

// In the header, after the struct, at global scope.
#define RZ_BILI_DECLARE_RECORD(Type)          \
    template <>                               \
    struct rz::json::CodecOf<Type> {          \
        static const ::rz::json::Codec value; \
    };

#define RZ_BILI_RECORD_CODEC(Type, EqualsFn, HashFn)                                                                 \
    const ::rz::json::Codec rz::json::CodecOf<Type>::value{                                                          \
        ::rz::json::Kind::Record,          &::rz::json::TypeTag<Type>,                                                \
        ::rz::json::RecordOf<Type>::Name,  &::rz::bilibili::detail::RecordOps<Type>::Write,                           \
        &::rz::bilibili::detail::RecordOps<Type>::Read,                                                               \
        nullptr,                           EqualsFn,                                                                  \
        HashFn,                            &::rz::bilibili::detail::RecordOps<Type>::Text,                            \
        nullptr,                           &::rz::json::RecordInfoOf<Type>};

// In the .cpp file, after RZ_RECORD(Type, ...): equality over every member.
#define RZ_BILI_DEFINE_RECORD(Type)                                                                           \
    RZ_BILI_RECORD_CODEC(Type, &::rz::bilibili::detail::RecordOps<Type>::Equals,                              \
                         &::rz::bilibili::detail::RecordOps<Type>::Hash)

// Equality and hash by one member; the text form still shows every member.
#define RZ_BILI_DEFINE_KEYED_RECORD(Type, Member)                                                             \
    RZ_BILI_RECORD_CODEC(Type, (&::rz::bilibili::detail::KeyOps<Type, &Type::Member>::Equals),                \
                         (&::rz::bilibili::detail::KeyOps<Type, &Type::Member>::Hash))
