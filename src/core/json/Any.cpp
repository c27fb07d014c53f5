#include "core/json/Any.h"

namespace rz::json {
namespace {

void Copy(Reader& r, Writer& w) {
    std::string scratch;
    switch (r.Peek()) {
        case Reader::Token::Object: {
            w.BeginObject();
            bool first = true;
            if (r.BeginObject()) do {
                    std::string key(r.Key(scratch));
                    w.KeyText(key, first);
                    first = false;
                    Copy(r, w);
                } while (r.NextMember());
            w.EndObject(!first);
            return;
        }
        case Reader::Token::Array: {
            w.BeginArray();
            bool first = true;
            if (r.BeginArray()) do {
                    w.Element(first);
                    first = false;
                    Copy(r, w);
                } while (r.NextElement());
            w.EndArray(!first);
            return;
        }
        case Reader::Token::String: w.String(r.ReadStringRef(scratch)); return;
        case Reader::Token::Number: w.Out() += r.NumberToken(); return;
        case Reader::Token::True:
        case Reader::Token::False: w.Bool(r.ReadBool()); return;
        case Reader::Token::Null: r.TryNull(); w.Null(); return;
        default: r.SkipValue();  // fails with the reader's message
    }
}

const Any& A(const void* p) { return *static_cast<const Any*>(p); }

void WriteAny(Writer& w, const void* p) {
    const Any& a = A(p);
    if (a.ValueCodec()) return a.ValueCodec()->write(w, a.ValuePtr());
    if (a.IsJson()) return WriteJsonText(w, a.Json());
    w.Null();
}

void WriteTypedOnly(Writer& w, const void* p) {
    const Any& a = A(p);
    if (a.IsJson())
        throw JsonError("writing a value of the kind 'raw JSON value' is not supported; only a typed value is written");
    WriteAny(w, p);
}

void ReadAny(Reader& r, void* p) {
    Any& a = *static_cast<Any*>(p);
    if (r.TryNull()) {
        a = Any();
        return;
    }
    a = Any::FromJson(std::string(r.CaptureValue()));
}

bool IsNullAny(const void* p) { return A(p).IsNull(); }

bool EqualsAny(const void* x, const void* y) {
    const Any& a = A(x);
    const Any& b = A(y);
    if (a.ValueCodec() || b.ValueCodec())
        return a.ValueCodec() == b.ValueCodec() && a.ValueCodec()->equals(a.ValuePtr(), b.ValuePtr());
    return a.Json() == b.Json();
}

std::int32_t HashAny(const void* p) {
    const Any& a = A(p);
    if (a.ValueCodec()) return a.ValueCodec()->hash(a.ValuePtr());
    return a.IsJson() ? HashText(a.Json()) : 0;
}

void TextAny(std::string& out, const void* p) {
    const Any& a = A(p);
    if (a.ValueCodec())
        a.ValueCodec()->text(out, a.ValuePtr());
    else
        out += a.Json();
}

}  // namespace

void WriteJsonText(Writer& w, std::string_view json) {
    Contract c = w.Options();
    c.MaxDepth = w.Options().MaxDepth;
    Reader r(json, c);
    Copy(r, w);
    r.ExpectEnd();
}

std::string Any::ToJson(const Contract& contract) const {
    std::string out;
    Writer w(out, contract);
    WriteAny(w, this);
    return out;
}

const Codec CodecOf<Any>::value{Kind::Any, &TypeTag<Any>, "Object", &WriteAny, &ReadAny, &IsNullAny, &EqualsAny,
                                &HashAny, &TextAny};

const Codec TypedOnlyAnyConverter{Kind::Any, &TypeTag<Any>, "Object", &WriteTypedOnly, &ReadAny, &IsNullAny,
                                  &EqualsAny, &HashAny, &TextAny};

}  // namespace rz::json
