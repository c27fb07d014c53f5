// The generic record engine: one writer, reader, equality, hash and text form over descriptors.
#include <cstring>

#include "core/json/Record.h"

namespace rz::json {
namespace {

std::string Quote(std::string_view key, Escaping escaping) {
    std::string out = "\"";
    Writer::Escape(out, key, escaping);
    out += '"';
    return out;
}

// The length is fixed, so the text form gives no hint of how long a Secret value is.
constexpr std::string_view kMask = "********";

}  // namespace

RecordInfo::RecordInfo(std::string_view name, std::span<const Field> fields, void (*reset)(void*))
    : Name(name), Fields(fields), Reset(reset) {
    QuotedKeys.reserve(fields.size());
    MinimalQuotedKeys.reserve(fields.size());
    _index.reserve(fields.size() * 2);
    for (std::uint32_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        // A converter's functions take void pointers, so without this check a wrong one would
        // treat the member as another C++ type.
        if (f.codec->type != f.type)
            throw std::logic_error("JSON record " + std::string(name) + ": the converter of '" + std::string(f.name) +
                                   "' does not fit its type");
        // Pushed for NotInJson members too, before they are skipped below, so that position i in
        // both lists matches Fields[i]; WriteRecord relies on it.
        QuotedKeys.push_back(Quote(f.key, Escaping::HtmlSafe));
        MinimalQuotedKeys.push_back(Quote(f.key, Escaping::Minimal));
        if (f.Has(NotInJson)) continue;
        if (!_index.emplace(f.key, i).second)
            throw std::logic_error("JSON record " + std::string(name) + " has the key '" + std::string(f.key) + "' twice");
    }
}

const Field* RecordInfo::Find(std::string_view key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &Fields[it->second];
}

namespace detail {

void WriteRecord(Writer& w, const void* record, const RecordInfo& info) {
    const Contract& c = w.Options();
    const auto& keys = c.Escape == Escaping::HtmlSafe ? info.QuotedKeys : info.MinimalQuotedKeys;
    const bool writeNulls = c.WriteNulls;
    w.BeginObject();
    bool first = true;
    const std::size_t n = info.Fields.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Field& f = info.Fields[i];
        if (f.flags & NotInJson) continue;
        const void* p = f.Ptr(record);
        // A codec without isNull is never left out. With WriteNulls on, an empty member is written
        // unless it has OmitNull; with it off, an empty member is dropped either way.
        if ((!writeNulls || (f.flags & OmitNull)) && f.codec->isNull && f.codec->isNull(p)) continue;
        w.Key(keys[i], first);
        first = false;
        try {
            f.codec->write(w, p);
        } catch (JsonError& e) {
            e.PrependKey(f.key);
            throw;
        }
    }
    w.EndObject(!first);
}

void ReadRecord(Reader& r, void* record, const RecordInfo& info) {
    // Members the input does not name end up with their reset values, not with what the record
    // held before.
    info.Reset(record);
    if (!r.BeginObject()) return;
    const Field* fields = info.Fields.data();
    const std::size_t n = info.Fields.size();
    // With fields A, B, C and input A, C, B: A sets next to 1; C does not match B, is found by the
    // index and sets next to 3; B then goes straight to the index.
    std::size_t next = 0;
    std::string scratch;
    do {
        std::string_view key = r.Key(scratch);
        const Field* f = nullptr;
        // Members usually come in contract order: try the one after the last match first.
        if (next < n && fields[next].key.size() == key.size() &&
            std::memcmp(fields[next].key.data(), key.data(), key.size()) == 0 && !(fields[next].flags & NotInJson))
            f = &fields[next];
        else
            f = info.Find(key);
        if (!f) {
            r.SkipValue();
            // In a do-while, continue still runs NextMember, so the reader moves on. next stays
            // put, so the member expected after an unknown key is still matched directly.
            continue;
        }
        next = static_cast<std::size_t>(f - fields) + 1;
        try {
            f->codec->read(r, f->Ptr(record));
        } catch (JsonError& e) {
            e.PrependKey(f->key);
            throw;
        }
    } while (r.NextMember());
}

bool RecordEquals(const void* a, const void* b, const RecordInfo& info) {
    if (a == b) return true;
    for (const Field& f : info.Fields) {
        if (f.flags & NotInValue) continue;
        if (!f.codec->equals(f.Ptr(a), f.Ptr(b))) return false;
    }
    return true;
}

std::int32_t RecordHash(const void* record, const RecordInfo& info) {
    std::uint32_t h = 41;
    for (const Field& f : info.Fields) {
        if (f.flags & NotInValue) continue;
        const void* p = f.Ptr(record);
        if (f.codec->isNull && f.codec->isNull(p)) continue;
        // Unsigned, so overflow wraps. A lone member hashing to 7 gives 41 * 59 + 7 = 2426; an
        // empty member ahead of it adds no step and leaves that result unchanged.
        h = h * 59u + static_cast<std::uint32_t>(f.codec->hash(p));
    }
    return static_cast<std::int32_t>(h);
}

void RecordText(std::string& out, const void* record, const RecordInfo& info) {
    out += "class ";
    out += info.Name;
    out += " {\n";
    for (const Field& f : info.Fields) {
        if (f.flags & NotInValue) continue;
        out += "  ";
        out += f.name;
        out += ": ";
        const void* p = f.Ptr(record);
        bool isNull = f.codec->isNull && f.codec->isNull(p);
        // An empty member shows just its name and colon, even when Secret.
        if (!isNull) {
            if (f.flags & Secret)
                out += kMask;
            else
                f.codec->text(out, p);
        }
        out += '\n';
    }
    out += "}\n";
}

}  // namespace detail

void ReadInto(std::string_view text, void* value, const Codec& codec, const Contract& contract) {
    Reader r(text, contract);
    try {
        codec.read(r, value);
        // Rejects text left over after the value. On failure the target may already be partly
        // filled.
        r.ExpectEnd();
    } catch (JsonError& e) {
        e.Locate(text);
        throw;
    }
}

}  // namespace rz::json
