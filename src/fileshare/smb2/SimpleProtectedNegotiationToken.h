#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

struct DerEncodingHelper {
    // Short or long form; std::out_of_range past the end, std::runtime_error for a length that does not fit.
    static std::size_t ReadLength(ByteSpan buffer, std::size_t& offset);
    static void WriteLength(Bytes& out, std::size_t length);
    static std::size_t GetLengthFieldSize(std::size_t length);
    // tag, length, content.
    static Bytes Element(std::uint8_t tag, ByteSpan content);
};

namespace Oids {
inline const Bytes SPNEGO{0x2B, 0x06, 0x01, 0x05, 0x05, 0x02};
inline const Bytes NTLMSSP{0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x02, 0x0A};
}  // namespace Oids

// SPNEGO tokens (RFC 4178, with the NegTokenInit2 form of MS-SPNG), DER-encoded.
class SimpleProtectedNegotiationToken {
public:
    virtual ~SimpleProtectedNegotiationToken() = default;
    // The token without the GSS-API header.
    virtual Bytes GetBytes() const = 0;
    Bytes GetBytes(bool includeHeader) const;
    // A token, or nothing for an unknown first byte or header. Malformed content throws.
    static std::unique_ptr<SimpleProtectedNegotiationToken> ReadToken(ByteSpan buffer, std::size_t offset,
                                                                      bool serverInitiated);
};

class SimpleProtectedNegotiationTokenInit : public SimpleProtectedNegotiationToken {
public:
    std::optional<std::vector<Bytes>> MechanismTypeList;
    std::optional<Bytes> MechanismToken;
    std::optional<Bytes> MechanismListMIC;

    SimpleProtectedNegotiationTokenInit() = default;
    // Reads from the byte after the [0] tag.
    SimpleProtectedNegotiationTokenInit(ByteSpan buffer, std::size_t offset, bool init2);
    using SimpleProtectedNegotiationToken::GetBytes;
    Bytes GetBytes() const override;
    static Bytes GetMechanismTypeListBytes(const std::vector<Bytes>& list);

protected:
    virtual void ReadField(std::uint8_t tag, ByteSpan buffer, std::size_t& offset);
    Bytes MechTypesField() const;
};

class SimpleProtectedNegotiationTokenInit2 : public SimpleProtectedNegotiationTokenInit {
public:
    std::optional<std::string> HintName;
    std::optional<Bytes> HintAddress;

    SimpleProtectedNegotiationTokenInit2() = default;
    SimpleProtectedNegotiationTokenInit2(ByteSpan buffer, std::size_t offset);
    using SimpleProtectedNegotiationToken::GetBytes;
    Bytes GetBytes() const override;

protected:
    void ReadField(std::uint8_t tag, ByteSpan buffer, std::size_t& offset) override;
};

class SimpleProtectedNegotiationTokenResponse : public SimpleProtectedNegotiationToken {
public:
    enum NegState : std::uint8_t { AcceptCompleted = 0, AcceptIncomplete = 1, Reject = 2, RequestMic = 3 };
    std::optional<std::uint8_t> State;
    std::optional<Bytes> SupportedMechanism;
    std::optional<Bytes> ResponseToken;
    std::optional<Bytes> MechanismListMIC;

    SimpleProtectedNegotiationTokenResponse() = default;
    // Reads from the byte after the [1] tag.
    SimpleProtectedNegotiationTokenResponse(ByteSpan buffer, std::size_t offset);
    using SimpleProtectedNegotiationToken::GetBytes;
    Bytes GetBytes() const override;
};

}  // namespace rz::smb2
