#pragma once

#include <optional>
#include <string>

#include "fileshare/smb2/NTLMAuthenticationHelper.h"

namespace rz::smb2 {

// Produces the security tokens of one login.
class IAuthenticationClient {
public:
    virtual ~IAuthenticationClient() = default;
    // The next token for the server's security buffer, or nothing when the exchange cannot go on.
    virtual std::optional<Bytes> InitializeSecurityContext(ByteSpan securityBlob) = 0;
    virtual Bytes GetSessionKey() const = 0;
    // Checks the server's final security buffer (an empty one is accepted). False when it rejects or
    // carries a mechanism-list MIC that does not verify, or when the exchange never got to the client's
    // proof of the credentials.
    virtual bool VerifyFinalToken(ByteSpan securityBlob) = 0;
};

// NTLMv2, bare or inside SPNEGO, whichever the server offers. One instance serves one login.
class NTLMAuthenticationClient : public IAuthenticationClient {
public:
    NTLMAuthenticationClient(std::string domainName, std::optional<std::string> userName,
                             std::optional<std::string> password, std::string spn,
                             NTLMResponseLevel level = NTLMResponseLevel::NTLMv2);

    std::optional<Bytes> InitializeSecurityContext(ByteSpan securityBlob) override;
    Bytes GetSessionKey() const override { return _sessionKey; }
    bool VerifyFinalToken(ByteSpan securityBlob) override;

    // Fixed inputs for known-answer tests.
    void SetInputs(NTLMAuthenticateInputs inputs) { _inputs = std::move(inputs); }
    // Signs in with the NTOWFv2 key of the credentials instead of the password (give no password).
    void SetResponseKey(Bytes key) { _inputs.ResponseKey = std::move(key); }

private:
    std::string _domainName;
    std::optional<std::string> _userName, _password;
    std::string _spn;
    Bytes _negotiateMessage;
    Bytes _sessionKey;
    bool _negotiateSent = false;
    bool _usedSpnego = false;
    NTLMAuthenticateInputs _inputs;
};

}  // namespace rz::smb2
