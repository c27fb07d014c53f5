#include "fileshare/smb2/NTLMAuthenticationClient.h"

#include "fileshare/smb2/NTLMCryptography.h"
#include "fileshare/smb2/SimpleProtectedNegotiationToken.h"

namespace rz::smb2 {
namespace {

bool ContainsMechanism(const SimpleProtectedNegotiationTokenInit& token, const Bytes& oid) {
    if (!token.MechanismTypeList) return false;
    for (const auto& m : *token.MechanismTypeList)
        if (ByteUtils::AreByteArraysEqual(m, oid)) return true;
    return false;
}

const Bytes& MechanismList() {
    static const Bytes list = SimpleProtectedNegotiationTokenInit::GetMechanismTypeListBytes({Oids::NTLMSSP});
    return list;
}

}  // namespace

NTLMAuthenticationClient::NTLMAuthenticationClient(std::string domainName, std::optional<std::string> userName,
                                                   std::optional<std::string> password, std::string spn,
                                                   NTLMResponseLevel)
    : _domainName(std::move(domainName)), _userName(std::move(userName)), _password(std::move(password)),
      _spn(std::move(spn)) {}

std::optional<Bytes> NTLMAuthenticationClient::InitializeSecurityContext(ByteSpan blob) {
    if (!_negotiateSent) {
        _negotiateSent = true;
        if (!blob.empty()) {
            try {
                auto token = SimpleProtectedNegotiationToken::ReadToken(blob, 0, true);
                auto* init = dynamic_cast<SimpleProtectedNegotiationTokenInit*>(token.get());
                if (!init || !ContainsMechanism(*init, Oids::NTLMSSP)) return std::nullopt;
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
        _negotiateMessage = NTLMAuthenticationHelper::GetNegotiateMessage(_domainName, _userName, _password);
        if (blob.empty()) return _negotiateMessage;
        _usedSpnego = true;
        SimpleProtectedNegotiationTokenInit init;
        init.MechanismTypeList = std::vector<Bytes>{Oids::NTLMSSP};
        init.MechanismToken = _negotiateMessage;
        return init.GetBytes(true);
    }

    std::optional<Bytes> challenge;
    bool wrapped = false;
    try {
        auto token = SimpleProtectedNegotiationToken::ReadToken(blob, 0, false);
        if (auto* resp = dynamic_cast<SimpleProtectedNegotiationTokenResponse*>(token.get())) {
            wrapped = true;
            challenge = resp->ResponseToken;
        }
    } catch (const std::exception&) {
        wrapped = false;
    }
    if (!wrapped) challenge = Bytes(blob.begin(), blob.end());
    if (!challenge) return std::nullopt;
    auto authenticate = NTLMAuthenticationHelper::GetAuthenticateMessage(
        _negotiateMessage, *challenge, _domainName, _userName, _password, _spn, _sessionKey, _inputs);
    if (!authenticate) return std::nullopt;
    _usedSpnego = wrapped;
    if (!wrapped) return authenticate;
    SimpleProtectedNegotiationTokenResponse response;
    response.ResponseToken = *authenticate;
    response.MechanismListMIC = NTLMCryptography::ComputeMechListMIC(_sessionKey, MechanismList(), 0);
    return response.GetBytes();
}

bool NTLMAuthenticationClient::VerifyFinalToken(ByteSpan blob) {
    if (_sessionKey.empty()) return false;  // success before the AUTHENTICATE message
    if (blob.empty()) return true;
    if (!_usedSpnego) return false;
    try {
        auto token = SimpleProtectedNegotiationToken::ReadToken(blob, 0, false);
        auto* resp = dynamic_cast<SimpleProtectedNegotiationTokenResponse*>(token.get());
        if (!resp) return false;
        if (resp->State && *resp->State != SimpleProtectedNegotiationTokenResponse::AcceptCompleted) return false;
        if (resp->MechanismListMIC) {
            Bytes expected = NTLMCryptography::ComputeMechListMIC(_sessionKey, MechanismList(), 0, false);
            if (!ByteUtils::ConstantTimeEquals(expected, *resp->MechanismListMIC)) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace rz::smb2
