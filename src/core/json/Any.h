#pragma once

#include <memory>
#include <string>

#include "core/json/Record.h"

namespace rz::json {

// An untyped value: nothing, a typed value written through its own codec, or JSON text kept exactly as
// read (reading never turns it into a record; As<T>() does on request).
class Any {
public:
    Any() = default;

    template <class T>
    static Any From(T value) {
        Any a;
        a._codec = &CodecFor<T>();
        a._value = std::make_shared<const T>(std::move(value));
        return a;
    }
    static Any FromJson(std::string json) {
        Any a;
        a._raw = std::move(json);
        return a;
    }

    bool IsNull() const { return !_codec && _raw.empty(); }
    bool IsJson() const { return !_raw.empty(); }
    // The JSON text as read (empty unless IsJson).
    const std::string& Json() const { return _raw; }
    const Codec* ValueCodec() const { return _codec; }
    const void* ValuePtr() const { return _value.get(); }

    template <class T>
    const T* Get() const {
        return _codec && _codec->type == &TypeTag<T> ? static_cast<const T*>(_value.get()) : nullptr;
    }
    // The value as a T: the held T itself, or its JSON read as a T.
    template <class T>
    T As(const Contract& contract = AppContract) const {
        if (const T* p = Get<T>()) return *p;
        return Read<T>(ToJson(contract), contract);
    }
    std::string ToJson(const Contract& contract = AppContract) const;

private:
    const Codec* _codec = nullptr;
    std::shared_ptr<const void> _value;
    std::string _raw;
};

template <>
struct CodecOf<Any> {
    static const Codec value;
};

// A converter for Any members whose raw JSON is only read, never sent back: a typed value is written through
// its own codec, while JSON text kept as read fails the write (JsonError, "not supported"). Reading, equality,
// hash and text form are Any's.
extern const Codec TypedOnlyAnyConverter;

// Re-emits JSON text under the writer's layout and escaping.
void WriteJsonText(Writer& w, std::string_view json);

}  // namespace rz::json
