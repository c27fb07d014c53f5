#pragma once

// A record's codec declared in its header and built, with the descriptor, in one .cpp file, so that long
// member lists are compiled once instead of in every file that reads or writes the record. A keyed record
// compares and hashes by one member alone; its text form still shows every member.

#include <type_traits>
#include <utility>

#include "core/json/Record.h"

namespace rz::json::detail {

template <class R>
struct RecordOps {
    static void Write(Writer& w, const void* p) { WriteRecord(w, p, RecordInfoOf<R>()); }
    static void Read(Reader& r, void* p) { ReadRecord(r, p, RecordInfoOf<R>()); }
    static bool Equals(const void* a, const void* b) { return RecordEquals(a, b, RecordInfoOf<R>()); }
    static std::int32_t Hash(const void* p) { return RecordHash(p, RecordInfoOf<R>()); }
    static void Text(std::string& out, const void* p) { RecordText(out, p, RecordInfoOf<R>()); }
};

// Equality and hash by the member M alone; the hash is mixed with the per-process seed.
template <class R, auto M>
struct KeyOps {
    using K = std::remove_cvref_t<decltype(std::declval<const R&>().*M)>;
    static bool Equals(const void* a, const void* b) {
        return CodecFor<K>().equals(&(static_cast<const R*>(a)->*M), &(static_cast<const R*>(b)->*M));
    }
    static std::int32_t Hash(const void* p) { return HashInt64(CodecFor<K>().hash(&(static_cast<const R*>(p)->*M))); }
};

}  // namespace rz::json::detail

// In the header, after the struct, at global scope.
#define RZ_JSON_DECLARE_RECORD(Type)          \
    template <>                               \
    struct rz::json::CodecOf<Type> {          \
        static const ::rz::json::Codec value; \
    };

#define RZ_JSON_RECORD_CODEC(Type, EqualsFn, HashFn)                                                    \
    const ::rz::json::Codec rz::json::CodecOf<Type>::value{::rz::json::Kind::Record,                    \
                                                           &::rz::json::TypeTag<Type>,                  \
                                                           ::rz::json::RecordOf<Type>::Name,            \
                                                           &::rz::json::detail::RecordOps<Type>::Write, \
                                                           &::rz::json::detail::RecordOps<Type>::Read,  \
                                                           nullptr,                                     \
                                                           EqualsFn,                                    \
                                                           HashFn,                                      \
                                                           &::rz::json::detail::RecordOps<Type>::Text,  \
                                                           nullptr,                                     \
                                                           &::rz::json::RecordInfoOf<Type>};

// In the .cpp file, after RZ_RECORD(Type, ...): equality over every member.
#define RZ_JSON_DEFINE_RECORD(Type) \
    RZ_JSON_RECORD_CODEC(Type, &::rz::json::detail::RecordOps<Type>::Equals, &::rz::json::detail::RecordOps<Type>::Hash)

// In the .cpp file, after RZ_RECORD(Type, ...): equality and hash by Member alone.
#define RZ_JSON_DEFINE_KEYED_RECORD(Type, Member)                                          \
    RZ_JSON_RECORD_CODEC(Type, (&::rz::json::detail::KeyOps<Type, &Type::Member>::Equals), \
                         (&::rz::json::detail::KeyOps<Type, &Type::Member>::Hash))
