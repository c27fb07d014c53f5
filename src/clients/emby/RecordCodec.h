#pragma once

// Emby records declare their codec in the header and build it, with the descriptor, in a .cpp file, so
// that the long member lists are compiled once instead of in every file that reads or writes a record.

#include "core/json/Record.h"

namespace rz::emby::detail {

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

}  // namespace rz::emby::detail

// In the header, after the struct, at global scope.
#define RZ_EMBY_DECLARE_RECORD(Type)           \
    template <>                                \
    struct rz::json::CodecOf<Type> {           \
        static const ::rz::json::Codec value;  \
    };

// In the .cpp file, after RZ_RECORD(Type, ...).
#define RZ_EMBY_DEFINE_RECORD(Type)                                                                         \
    const ::rz::json::Codec rz::json::CodecOf<Type>::value{                                                 \
        ::rz::json::Kind::Record,                                                                           \
        &::rz::json::TypeTag<Type>,                                                                         \
        ::rz::json::RecordOf<Type>::Name,                                                                   \
        &::rz::emby::detail::RecordOps<Type>::Write,                                                        \
        &::rz::emby::detail::RecordOps<Type>::Read,                                                         \
        nullptr,                                                                                            \
        &::rz::emby::detail::RecordOps<Type>::Equals,                                                       \
        &::rz::emby::detail::RecordOps<Type>::Hash,                                                         \
        &::rz::emby::detail::RecordOps<Type>::Text,                                                         \
        nullptr,                                                                                            \
        &::rz::json::RecordInfoOf<Type>};
