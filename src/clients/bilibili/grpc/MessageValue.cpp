#include "clients/bilibili/grpc/MessageValue.h"

#include "core/Base64.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace rz::bilibili {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// One field of one message: `index` is -1 for a singular field, else the element of a repeated one.
struct Slot {
    const Message& message;
    const FieldDescriptor* field;
    int index;

    const Reflection& reflection() const { return *message.GetReflection(); }
};

#define RZ_SLOT_GET(Type)                                                                         \
    (slot.index < 0 ? slot.reflection().Get##Type(slot.message, slot.field)                       \
                    : slot.reflection().GetRepeated##Type(slot.message, slot.field, slot.index))

std::int32_t Int32(const Slot& slot) { return RZ_SLOT_GET(Int32); }
std::int64_t Int64(const Slot& slot) { return RZ_SLOT_GET(Int64); }
std::uint32_t UInt32(const Slot& slot) { return RZ_SLOT_GET(UInt32); }
std::uint64_t UInt64(const Slot& slot) { return RZ_SLOT_GET(UInt64); }
bool Bool(const Slot& slot) { return RZ_SLOT_GET(Bool); }
float Float(const Slot& slot) { return RZ_SLOT_GET(Float); }
double Double(const Slot& slot) { return RZ_SLOT_GET(Double); }
int EnumValue(const Slot& slot) { return RZ_SLOT_GET(EnumValue); }
const Message& SubMessage(const Slot& slot) { return RZ_SLOT_GET(Message); }

#undef RZ_SLOT_GET

const std::string& String(const Slot& slot, std::string& scratch) {
    return slot.index < 0
               ? slot.reflection().GetStringReference(slot.message, slot.field, &scratch)
               : slot.reflection().GetRepeatedStringReference(slot.message, slot.field, slot.index,
                                                              &scratch);
}

std::uint64_t DoubleBits(double value) { return std::bit_cast<std::uint64_t>(value); }

std::int32_t Fold(std::uint64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) ^
                                     static_cast<std::uint32_t>(value >> 32));
}

std::int32_t TextHash(std::string_view text) {
    return Fold(std::hash<std::string_view>{}(text));
}

// Element hash of a float or double: +0.0 and -0.0 alike, every NaN alike, so that bitwise-equal
// values hash equally.
std::int32_t FloatingHash(double value) {
    if (value == 0.0) {
        return 0;
    }
    if (std::isnan(value)) {
        return 0x7ff80000;
    }
    return Fold(DoubleBits(value));
}

std::int32_t Combine(std::int32_t hash, std::int32_t element) {
    return static_cast<std::int32_t>(31u * static_cast<std::uint32_t>(hash) +
                                     static_cast<std::uint32_t>(element));
}

bool SlotEquals(const Slot& a, const Slot& b) {
    std::string scratchA;
    std::string scratchB;
    switch (a.field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return Int32(a) == Int32(b);
    case FieldDescriptor::CPPTYPE_INT64: return Int64(a) == Int64(b);
    case FieldDescriptor::CPPTYPE_UINT32: return UInt32(a) == UInt32(b);
    case FieldDescriptor::CPPTYPE_UINT64: return UInt64(a) == UInt64(b);
    case FieldDescriptor::CPPTYPE_BOOL: return Bool(a) == Bool(b);
    case FieldDescriptor::CPPTYPE_ENUM: return EnumValue(a) == EnumValue(b);
    case FieldDescriptor::CPPTYPE_FLOAT:
        return DoubleBits(static_cast<double>(Float(a))) == DoubleBits(static_cast<double>(Float(b)));
    case FieldDescriptor::CPPTYPE_DOUBLE: return DoubleBits(Double(a)) == DoubleBits(Double(b));
    case FieldDescriptor::CPPTYPE_STRING: return String(a, scratchA) == String(b, scratchB);
    case FieldDescriptor::CPPTYPE_MESSAGE: return MessageEquals(SubMessage(a), SubMessage(b));
    }
    return false;
}

std::int32_t SlotHash(const Slot& slot) {
    std::string scratch;
    switch (slot.field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return Int32(slot);
    case FieldDescriptor::CPPTYPE_INT64: return Fold(static_cast<std::uint64_t>(Int64(slot)));
    case FieldDescriptor::CPPTYPE_UINT32: return static_cast<std::int32_t>(UInt32(slot));
    case FieldDescriptor::CPPTYPE_UINT64: return Fold(UInt64(slot));
    case FieldDescriptor::CPPTYPE_BOOL: return Bool(slot) ? 1 : 0;
    case FieldDescriptor::CPPTYPE_ENUM: return EnumValue(slot);
    case FieldDescriptor::CPPTYPE_FLOAT: return FloatingHash(Float(slot));
    case FieldDescriptor::CPPTYPE_DOUBLE: return FloatingHash(Double(slot));
    case FieldDescriptor::CPPTYPE_STRING: return TextHash(String(slot, scratch));
    case FieldDescriptor::CPPTYPE_MESSAGE: return MessageHash(SubMessage(slot));
    }
    return 0;
}

// Whether a singular field without presence holds its default. Floats count as default when they
// compare equal to 0, so -0.0 folds nothing into the hash.
bool IsDefault(const Slot& slot) {
    std::string scratch;
    switch (slot.field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return Int32(slot) == 0;
    case FieldDescriptor::CPPTYPE_INT64: return Int64(slot) == 0;
    case FieldDescriptor::CPPTYPE_UINT32: return UInt32(slot) == 0;
    case FieldDescriptor::CPPTYPE_UINT64: return UInt64(slot) == 0;
    case FieldDescriptor::CPPTYPE_BOOL: return !Bool(slot);
    case FieldDescriptor::CPPTYPE_ENUM: return EnumValue(slot) == 0;
    case FieldDescriptor::CPPTYPE_FLOAT: return Float(slot) == 0.0f;
    case FieldDescriptor::CPPTYPE_DOUBLE: return Double(slot) == 0.0;
    case FieldDescriptor::CPPTYPE_STRING: return String(slot, scratch).empty();
    case FieldDescriptor::CPPTYPE_MESSAGE: return !slot.reflection().HasField(slot.message, slot.field);
    }
    return true;
}

// A map key as text, so that the entries of two maps of one field can be matched.
std::string KeyText(const Message& entry) {
    const FieldDescriptor* key = entry.GetDescriptor()->map_key();
    Slot slot{entry, key, -1};
    std::string scratch;
    switch (key->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING: return String(slot, scratch);
    case FieldDescriptor::CPPTYPE_BOOL: return Bool(slot) ? "true" : "false";
    case FieldDescriptor::CPPTYPE_INT32: return std::to_string(Int32(slot));
    case FieldDescriptor::CPPTYPE_INT64: return std::to_string(Int64(slot));
    case FieldDescriptor::CPPTYPE_UINT32: return std::to_string(UInt32(slot));
    case FieldDescriptor::CPPTYPE_UINT64: return std::to_string(UInt64(slot));
    default: return {};
    }
}

std::map<std::string, const Message*> MapEntries(const Message& message, const FieldDescriptor* field) {
    std::map<std::string, const Message*> entries;
    const Reflection& reflection = *message.GetReflection();
    for (int i = 0, n = reflection.FieldSize(message, field); i < n; ++i) {
        const Message& entry = reflection.GetRepeatedMessage(message, field, i);
        entries[KeyText(entry)] = &entry;
    }
    return entries;
}

bool MapEquals(const Message& a, const Message& b, const FieldDescriptor* field) {
    const auto entriesA = MapEntries(a, field);
    const auto entriesB = MapEntries(b, field);
    if (entriesA.size() != entriesB.size()) {
        return false;
    }
    const FieldDescriptor* value = field->message_type()->map_value();
    for (const auto& [key, entry] : entriesA) {
        auto other = entriesB.find(key);
        if (other == entriesB.end() || !SlotEquals({*entry, value, -1}, {*other->second, value, -1})) {
            return false;
        }
    }
    return true;
}

std::int32_t MapHash(const Message& message, const FieldDescriptor* field) {
    const Descriptor* entryType = field->message_type();
    const Reflection& reflection = *message.GetReflection();
    std::int32_t hash = 0;
    for (int i = 0, n = reflection.FieldSize(message, field); i < n; ++i) {
        const Message& entry = reflection.GetRepeatedMessage(message, field, i);
        hash ^= Combine(SlotHash({entry, entryType->map_key(), -1}),
                        SlotHash({entry, entryType->map_value(), -1}));
    }
    return hash;
}

// The unknown fields grouped per number, numbers in first-met order, and per number the values of
// each wire type in the order read.
struct UnknownNumber {
    int number = 0;
    std::vector<std::uint64_t> varints;
    std::vector<std::uint32_t> fixed32s;
    std::vector<std::uint64_t> fixed64s;
    std::vector<std::string> lengthDelimited;
    std::vector<const UnknownFieldSet*> groups;
};

std::vector<UnknownNumber> GroupUnknown(const UnknownFieldSet& set) {
    std::vector<UnknownNumber> numbers;
    for (int i = 0; i < set.field_count(); ++i) {
        const UnknownField& field = set.field(i);
        auto it = std::find_if(numbers.begin(), numbers.end(),
                               [&](const UnknownNumber& n) { return n.number == field.number(); });
        if (it == numbers.end()) {
            numbers.push_back({});
            numbers.back().number = field.number();
            it = numbers.end() - 1;
        }
        switch (field.type()) {
        case UnknownField::TYPE_VARINT: it->varints.push_back(field.varint()); break;
        case UnknownField::TYPE_FIXED32: it->fixed32s.push_back(field.fixed32()); break;
        case UnknownField::TYPE_FIXED64: it->fixed64s.push_back(field.fixed64()); break;
        case UnknownField::TYPE_LENGTH_DELIMITED:
            it->lengthDelimited.push_back(field.length_delimited());
            break;
        case UnknownField::TYPE_GROUP: it->groups.push_back(&field.group()); break;
        }
    }
    return numbers;
}

bool UnknownEquals(const UnknownFieldSet& a, const UnknownFieldSet& b) {
    const auto numbersA = GroupUnknown(a);
    const auto numbersB = GroupUnknown(b);
    if (numbersA.size() != numbersB.size()) {
        return false;
    }
    for (std::size_t i = 0; i < numbersA.size(); ++i) {
        const UnknownNumber& x = numbersA[i];
        const UnknownNumber& y = numbersB[i];
        if (x.number != y.number || x.varints != y.varints || x.fixed32s != y.fixed32s ||
            x.fixed64s != y.fixed64s || x.lengthDelimited != y.lengthDelimited ||
            x.groups.size() != y.groups.size()) {
            return false;
        }
        for (std::size_t g = 0; g < x.groups.size(); ++g) {
            if (!UnknownEquals(*x.groups[g], *y.groups[g])) {
                return false;
            }
        }
    }
    return true;
}

std::int32_t UnknownHash(const UnknownFieldSet& set) {
    std::int32_t hash = 1;
    for (const UnknownNumber& number : GroupUnknown(set)) {
        std::int32_t lists = 0;
        for (std::uint64_t v : number.varints) lists = Combine(lists, Fold(v));
        for (std::uint32_t v : number.fixed32s) lists = Combine(lists, static_cast<std::int32_t>(v));
        for (std::uint64_t v : number.fixed64s) lists = Combine(lists, Fold(v));
        for (const std::string& v : number.lengthDelimited) lists = Combine(lists, TextHash(v));
        for (const UnknownFieldSet* group : number.groups) lists = Combine(lists, UnknownHash(*group));
        hash ^= number.number ^ lists;
    }
    return hash;
}

// Text form.

void AppendQuoted(std::string& out, std::string_view text) {
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <typename Floating>
void AppendFloating(std::string& out, Floating value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    }
}

void AppendMessage(std::string& out, const Message& message);

void AppendValue(std::string& out, const Slot& slot) {
    std::string scratch;
    switch (slot.field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: out += std::to_string(Int32(slot)); break;
    case FieldDescriptor::CPPTYPE_UINT32: out += std::to_string(UInt32(slot)); break;
    case FieldDescriptor::CPPTYPE_INT64: AppendQuoted(out, std::to_string(Int64(slot))); break;
    case FieldDescriptor::CPPTYPE_UINT64: AppendQuoted(out, std::to_string(UInt64(slot))); break;
    case FieldDescriptor::CPPTYPE_BOOL: out += Bool(slot) ? "true" : "false"; break;
    case FieldDescriptor::CPPTYPE_FLOAT: AppendFloating(out, Float(slot)); break;
    case FieldDescriptor::CPPTYPE_DOUBLE: AppendFloating(out, Double(slot)); break;
    case FieldDescriptor::CPPTYPE_ENUM: {
        const int number = EnumValue(slot);
        if (const auto* value = slot.field->enum_type()->FindValueByNumber(number)) {
            AppendQuoted(out, value->name());
        } else {
            out += std::to_string(number);
        }
        break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
        const std::string& text = String(slot, scratch);
        if (slot.field->type() == FieldDescriptor::TYPE_BYTES) {
            AppendQuoted(out, core::Base64Encode(text));
        } else {
            AppendQuoted(out, text);
        }
        break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: AppendMessage(out, SubMessage(slot)); break;
    }
}

void AppendAny(std::string& out, const Message& any) {
    const Descriptor* type = any.GetDescriptor();
    const Reflection& reflection = *any.GetReflection();
    out += "{\"@type\":";
    AppendQuoted(out, reflection.GetString(any, type->FindFieldByNumber(1)));
    out += ",\"@value\":";
    AppendQuoted(out, core::Base64Encode(reflection.GetString(any, type->FindFieldByNumber(2))));
    out += '}';
}

void AppendMap(std::string& out, const Message& message, const FieldDescriptor* field) {
    const FieldDescriptor* value = field->message_type()->map_value();
    out += '{';
    bool first = true;
    for (const auto& [key, entry] : MapEntries(message, field)) {
        if (!first) out += ',';
        first = false;
        AppendQuoted(out, key);
        out += ':';
        AppendValue(out, {*entry, value, -1});
    }
    out += '}';
}

void AppendMessage(std::string& out, const Message& message) {
    const Descriptor* type = message.GetDescriptor();
    if (type->full_name() == "google.protobuf.Any") {
        AppendAny(out, message);
        return;
    }
    const Reflection& reflection = *message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    reflection.ListFields(message, &fields);
    std::sort(fields.begin(), fields.end(),
              [](const FieldDescriptor* a, const FieldDescriptor* b) { return a->number() < b->number(); });
    out += '{';
    bool first = true;
    for (const FieldDescriptor* field : fields) {
        if (!first) out += ',';
        first = false;
        AppendQuoted(out, field->json_name());
        out += ':';
        if (field->is_map()) {
            AppendMap(out, message, field);
        } else if (field->is_repeated()) {
            out += '[';
            for (int i = 0, n = reflection.FieldSize(message, field); i < n; ++i) {
                if (i > 0) out += ',';
                AppendValue(out, {message, field, i});
            }
            out += ']';
        } else {
            AppendValue(out, {message, field, -1});
        }
    }
    out += '}';
}

} // namespace

bool MessageEquals(const Message& a, const Message& b) {
    if (&a == &b) {
        return true;
    }
    const Descriptor* type = a.GetDescriptor();
    if (type != b.GetDescriptor()) {
        return false;
    }
    const Reflection& ra = *a.GetReflection();
    const Reflection& rb = *b.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (field->is_map()) {
            if (!MapEquals(a, b, field)) return false;
        } else if (field->is_repeated()) {
            const int size = ra.FieldSize(a, field);
            if (size != rb.FieldSize(b, field)) return false;
            for (int e = 0; e < size; ++e) {
                if (!SlotEquals({a, field, e}, {b, field, e})) return false;
            }
        } else if (field->has_presence()) {
            // Message fields and oneof members: both absent, or both present and equal.
            const bool hasA = ra.HasField(a, field);
            if (hasA != rb.HasField(b, field)) return false;
            if (hasA && !SlotEquals({a, field, -1}, {b, field, -1})) return false;
        } else if (!SlotEquals({a, field, -1}, {b, field, -1})) {
            return false;
        }
    }
    return UnknownEquals(ra.GetUnknownFields(a), rb.GetUnknownFields(b));
}

std::int32_t MessageHash(const Message& message) {
    const Descriptor* type = message.GetDescriptor();
    const Reflection& reflection = *message.GetReflection();
    std::int32_t hash = 1;
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (field->is_map()) {
            hash ^= MapHash(message, field);
        } else if (field->is_repeated()) {
            std::int32_t list = 0;
            for (int e = 0, n = reflection.FieldSize(message, field); e < n; ++e) {
                list = Combine(list, SlotHash({message, field, e}));
            }
            hash ^= list;
        } else if (field->real_containing_oneof() != nullptr) {
            // A set member counts whatever its value; the case number follows below.
            if (reflection.HasField(message, field)) hash ^= SlotHash({message, field, -1});
        } else if (!IsDefault({message, field, -1})) {
            hash ^= field->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE
                        ? Fold(DoubleBits(reflection.GetDouble(message, field)))
                    : field->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT
                        ? Fold(DoubleBits(static_cast<double>(reflection.GetFloat(message, field))))
                        : SlotHash({message, field, -1});
        }
    }
    for (int i = 0; i < type->real_oneof_decl_count(); ++i) {
        const FieldDescriptor* set = reflection.GetOneofFieldDescriptor(message, type->oneof_decl(i));
        hash ^= set != nullptr ? set->number() : 0;
    }
    const UnknownFieldSet& unknown = reflection.GetUnknownFields(message);
    if (!unknown.empty()) {
        hash ^= UnknownHash(unknown);
    }
    return hash;
}

std::string MessageText(const Message& message) {
    std::string out;
    AppendMessage(out, message);
    return out;
}

} // namespace rz::bilibili
