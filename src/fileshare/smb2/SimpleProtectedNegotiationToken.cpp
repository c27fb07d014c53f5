#include "fileshare/smb2/SimpleProtectedNegotiationToken.h"

#include <stdexcept>

namespace rz::smb2 {
namespace {

std::uint8_t ReadByte(ByteSpan b, std::size_t& o) {
    if (o >= b.size()) throw std::out_of_range("SPNEGO token runs past the end");
    return b[o++];
}

void Expect(ByteSpan b, std::size_t& o, std::uint8_t tag, const char* what = "") {
    if (ReadByte(b, o) != tag) throw std::runtime_error(what);
}

// Reads "tag len content" where tag must be the given inner tag; returns the content.
Bytes ReadInner(ByteSpan b, std::size_t& o, std::uint8_t tag) {
    Expect(b, o, tag);
    std::size_t length = DerEncodingHelper::ReadLength(b, o);
    Bytes content = ByteUtils::Slice(b, o, length);
    o += length;
    return content;
}

}  // namespace

std::size_t DerEncodingHelper::ReadLength(ByteSpan b, std::size_t& o) {
    std::uint8_t first = ReadByte(b, o);
    if (first < 0x80) return first;
    int count = first & 0x7F;
    if (count > 4) throw std::runtime_error("DER length is too long");
    std::size_t length = 0;
    for (int i = 0; i < count; ++i) length = (length << 8) | ReadByte(b, o);
    return length;
}

std::size_t DerEncodingHelper::GetLengthFieldSize(std::size_t length) {
    if (length < 128) return 1;
    std::size_t n = 0;
    for (std::size_t v = length; v; v >>= 8) ++n;
    return 1 + n;
}

void DerEncodingHelper::WriteLength(Bytes& out, std::size_t length) {
    if (length < 128) {
        out.push_back(static_cast<std::uint8_t>(length));
        return;
    }
    std::size_t n = GetLengthFieldSize(length) - 1;
    out.push_back(static_cast<std::uint8_t>(0x80 | n));
    for (std::size_t i = n; i-- > 0;) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
}

Bytes DerEncodingHelper::Element(std::uint8_t tag, ByteSpan content) {
    Bytes out{tag};
    WriteLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes SimpleProtectedNegotiationToken::GetBytes(bool includeHeader) const {
    Bytes token = GetBytes();
    if (!includeHeader) return token;
    Bytes inner = DerEncodingHelper::Element(0x06, Oids::SPNEGO);
    inner.insert(inner.end(), token.begin(), token.end());
    return DerEncodingHelper::Element(0x60, inner);
}

std::unique_ptr<SimpleProtectedNegotiationToken> SimpleProtectedNegotiationToken::ReadToken(ByteSpan b, std::size_t o,
                                                                                             bool serverInitiated) {
    std::uint8_t tag = ReadByte(b, o);
    if (tag == 0x60) {
        DerEncodingHelper::ReadLength(b, o);
        if (ReadByte(b, o) != 0x06) return nullptr;
        std::size_t length = DerEncodingHelper::ReadLength(b, o);
        if (!ByteUtils::AreByteArraysEqual(ByteUtils::Slice(b, o, length), Oids::SPNEGO)) return nullptr;
        o += length;
        std::uint8_t inner = ReadByte(b, o);
        if (inner == 0xA0) {
            if (serverInitiated) return std::make_unique<SimpleProtectedNegotiationTokenInit2>(b, o);
            return std::make_unique<SimpleProtectedNegotiationTokenInit>(b, o, false);
        }
        if (inner == 0xA1) return std::make_unique<SimpleProtectedNegotiationTokenResponse>(b, o);
        return nullptr;
    }
    if (tag == 0xA1) return std::make_unique<SimpleProtectedNegotiationTokenResponse>(b, o);
    return nullptr;
}

SimpleProtectedNegotiationTokenInit::SimpleProtectedNegotiationTokenInit(ByteSpan b, std::size_t o, bool) {
    DerEncodingHelper::ReadLength(b, o);
    Expect(b, o, 0x30);
    std::size_t length = DerEncodingHelper::ReadLength(b, o);
    std::size_t end = o + length;
    if (end > b.size()) throw std::out_of_range("SPNEGO token runs past the end");
    while (o < end) ReadField(ReadByte(b, o), b, o);
}

void SimpleProtectedNegotiationTokenInit::ReadField(std::uint8_t tag, ByteSpan b, std::size_t& o) {
    switch (tag) {
        case 0xA0: {
            DerEncodingHelper::ReadLength(b, o);
            Expect(b, o, 0x30);
            std::size_t length = DerEncodingHelper::ReadLength(b, o);
            std::size_t end = o + length;
            MechanismTypeList.emplace();
            while (o < end) MechanismTypeList->push_back(ReadInner(b, o, 0x06));
            return;
        }
        case 0xA1:
            throw std::logic_error("negTokenInit.ReqFlags is not implemented");
        case 0xA2:
            DerEncodingHelper::ReadLength(b, o);
            MechanismToken = ReadInner(b, o, 0x04);
            return;
        case 0xA3:
            DerEncodingHelper::ReadLength(b, o);
            MechanismListMIC = ReadInner(b, o, 0x04);
            return;
        default:
            throw std::runtime_error("Invalid negTokenInit structure");
    }
}

SimpleProtectedNegotiationTokenInit2::SimpleProtectedNegotiationTokenInit2(ByteSpan b, std::size_t o) {
    DerEncodingHelper::ReadLength(b, o);
    Expect(b, o, 0x30);
    std::size_t length = DerEncodingHelper::ReadLength(b, o);
    std::size_t end = o + length;
    if (end > b.size()) throw std::out_of_range("SPNEGO token runs past the end");
    while (o < end) ReadField(ReadByte(b, o), b, o);
}

void SimpleProtectedNegotiationTokenInit2::ReadField(std::uint8_t tag, ByteSpan b, std::size_t& o) {
    if (tag == 0xA3) {
        DerEncodingHelper::ReadLength(b, o);
        Expect(b, o, 0x30);
        std::size_t length = DerEncodingHelper::ReadLength(b, o);
        std::size_t end = o + length;
        while (o < end) {
            std::uint8_t hint = ReadByte(b, o);
            DerEncodingHelper::ReadLength(b, o);
            if (hint == 0xA0) {
                Bytes name = ReadInner(b, o, 0x1B);
                HintName = std::string(name.begin(), name.end());
            } else if (hint == 0xA1) {
                HintAddress = ReadInner(b, o, 0x04);
            } else {
                throw std::runtime_error("Invalid negHints structure");
            }
        }
        return;
    }
    if (tag == 0xA4) {
        DerEncodingHelper::ReadLength(b, o);
        MechanismListMIC = ReadInner(b, o, 0x04);
        return;
    }
    SimpleProtectedNegotiationTokenInit::ReadField(tag, b, o);
}

Bytes SimpleProtectedNegotiationTokenInit::GetMechanismTypeListBytes(const std::vector<Bytes>& list) {
    Bytes content;
    for (const auto& oid : list) {
        Bytes e = DerEncodingHelper::Element(0x06, oid);
        content.insert(content.end(), e.begin(), e.end());
    }
    return DerEncodingHelper::Element(0x30, content);
}

Bytes SimpleProtectedNegotiationTokenInit::MechTypesField() const {
    if (!MechanismTypeList) return {};
    return DerEncodingHelper::Element(0xA0, GetMechanismTypeListBytes(*MechanismTypeList));
}

Bytes SimpleProtectedNegotiationTokenInit::GetBytes() const {
    Bytes fields = MechTypesField();
    auto append = [&](const Bytes& b) { fields.insert(fields.end(), b.begin(), b.end()); };
    if (MechanismToken) append(DerEncodingHelper::Element(0xA2, DerEncodingHelper::Element(0x04, *MechanismToken)));
    if (MechanismListMIC) append(DerEncodingHelper::Element(0xA3, DerEncodingHelper::Element(0x04, *MechanismListMIC)));
    return DerEncodingHelper::Element(0xA0, DerEncodingHelper::Element(0x30, fields));
}

Bytes SimpleProtectedNegotiationTokenInit2::GetBytes() const {
    Bytes fields = MechTypesField();
    auto append = [&](const Bytes& b) { fields.insert(fields.end(), b.begin(), b.end()); };
    if (MechanismToken) append(DerEncodingHelper::Element(0xA2, DerEncodingHelper::Element(0x04, *MechanismToken)));
    if (HintName || HintAddress) {
        Bytes hints;
        if (HintName) {
            Bytes e = DerEncodingHelper::Element(0xA0, DerEncodingHelper::Element(0x1B, Bytes(HintName->begin(), HintName->end())));
            hints.insert(hints.end(), e.begin(), e.end());
        }
        if (HintAddress) {
            Bytes e = DerEncodingHelper::Element(0xA1, DerEncodingHelper::Element(0x04, *HintAddress));
            hints.insert(hints.end(), e.begin(), e.end());
        }
        append(DerEncodingHelper::Element(0xA3, DerEncodingHelper::Element(0x30, hints)));
    }
    if (MechanismListMIC) append(DerEncodingHelper::Element(0xA4, DerEncodingHelper::Element(0x04, *MechanismListMIC)));
    return DerEncodingHelper::Element(0xA0, DerEncodingHelper::Element(0x30, fields));
}

SimpleProtectedNegotiationTokenResponse::SimpleProtectedNegotiationTokenResponse(ByteSpan b, std::size_t o) {
    DerEncodingHelper::ReadLength(b, o);
    Expect(b, o, 0x30);
    std::size_t length = DerEncodingHelper::ReadLength(b, o);
    std::size_t end = o + length;
    if (end > b.size()) throw std::out_of_range("SPNEGO token runs past the end");
    while (o < end) {
        std::uint8_t tag = ReadByte(b, o);
        DerEncodingHelper::ReadLength(b, o);
        switch (tag) {
            case 0xA0: {
                Bytes v = ReadInner(b, o, 0x0A);
                if (v.size() != 1) throw std::runtime_error("Invalid negState");
                State = v[0];
                break;
            }
            case 0xA1: SupportedMechanism = ReadInner(b, o, 0x06); break;
            case 0xA2: ResponseToken = ReadInner(b, o, 0x04); break;
            case 0xA3: MechanismListMIC = ReadInner(b, o, 0x04); break;
            default: throw std::runtime_error("Invalid negTokenResp structure");
        }
    }
}

Bytes SimpleProtectedNegotiationTokenResponse::GetBytes() const {
    Bytes fields;
    auto append = [&](const Bytes& b) { fields.insert(fields.end(), b.begin(), b.end()); };
    if (State) append(Bytes{0xA0, 0x03, 0x0A, 0x01, *State});
    if (SupportedMechanism) append(DerEncodingHelper::Element(0xA1, DerEncodingHelper::Element(0x06, *SupportedMechanism)));
    if (ResponseToken) append(DerEncodingHelper::Element(0xA2, DerEncodingHelper::Element(0x04, *ResponseToken)));
    if (MechanismListMIC) append(DerEncodingHelper::Element(0xA3, DerEncodingHelper::Element(0x04, *MechanismListMIC)));
    return DerEncodingHelper::Element(0xA1, DerEncodingHelper::Element(0x30, fields));
}

}  // namespace rz::smb2
