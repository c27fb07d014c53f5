/*
 * Checks the NTLM messages and the SPNEGO tokens around them, byte for byte and without a server.
 * ExampleChallenge and ExampleInputs supply fixed server and client values, so a message can be
 * compared with known bytes or recomputed in the test. The Ntlm tests call the message helper
 * directly, while the Spnego tests mostly drive an NTLMAuthenticationClient through its order of
 * calls: the server's offer, then its challenge, then VerifyFinalToken. The client keeps state
 * between these calls, so skipping one changes what the next answers.
 */
#include <gtest/gtest.h>

#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/NTLMAuthenticationClient.h"
#include "fileshare/smb2/NTLMCryptography.h"
#include "fileshare/smb2/SimpleProtectedNegotiationToken.h"
#include "fileshare/smb2/TextEncoding.h"

using namespace rz::smb2;

namespace {

Bytes NtlmHex(const char* text) { return ByteUtils::FromHex(text); }

// The CHALLENGE_MESSAGE of the MS-NLMP NTLMv2 example.
ChallengeMessage ExampleChallenge() {
    ChallengeMessage c;
    c.TargetName = "Server";
    c.NegotiateFlags = 0xE28A8233;
    c.ServerChallenge = NtlmHex("0123456789abcdef");
    // The pair count and the indexes in TargetNameIsTheLastPairAndTimestampAnnouncesTheMic rely on
    // exactly these two pairs coming first.
    c.TargetInfo = {{AVPairKey::NbDomainName, TextEncoding::ToUtf16LE("Domain")},
                    {AVPairKey::NbComputerName, TextEncoding::ToUtf16LE("Server")}};
    c.Version = NTLMVersion{6, 0, 6000, 15};
    return c;
}

// Fixing the time, the client challenge and the session key makes the output repeatable, which the
// comparisons with literal hex need.
NTLMAuthenticateInputs ExampleInputs() {
    NTLMAuthenticateInputs inputs;
    inputs.TimeStamp = 0;
    inputs.ClientChallenge = NtlmHex("aaaaaaaaaaaaaaaa");
    inputs.ExportedSessionKey = NtlmHex("55555555555555555555555555555555");
    inputs.Workstation = "COMPUTER";
    return inputs;
}

}  // namespace

TEST(Ntlm, MsNlmpNtlmv2Example) {
    // Checked first because the proof and the session base key are both built on this key; if it
    // is wrong, the later mismatches are only consequences.
    EXPECT_EQ(ByteUtils::ToHex(NTLMCryptography::NTOWFv2("Password", "User", "Domain")),
              "0c868a403bfd7a93a3001ef22ef02e3f");

    Bytes negotiate = NTLMAuthenticationHelper::GetNegotiateMessage("Domain", std::string("User"), std::string("Password"));
    Bytes challenge = ExampleChallenge().GetBytes();
    Bytes exported;
    auto authenticate = NTLMAuthenticationHelper::GetAuthenticateMessage(
        negotiate, challenge, "Domain", std::string("User"), std::string("Password"), "", exported, ExampleInputs());
    ASSERT_TRUE(authenticate);
    AuthenticateMessage m(*authenticate);
    // An LMv2 response is a 16-byte HMAC followed by the 8-byte client challenge, hence the
    // trailing aa bytes from ExampleInputs.
    EXPECT_EQ(ByteUtils::ToHex(m.LmChallengeResponse), "86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa");
    // Only the 16-byte proof is compared; the client blob that it authenticates follows it in the
    // same field.
    EXPECT_EQ(ByteUtils::ToHex(ByteSpan(m.NtChallengeResponse.data(), 16)), "68cd0ab851e51c96aabc927bebef6a1c");
    EXPECT_EQ(ByteUtils::ToHex(m.EncryptedRandomSessionKey), "c5dad2544fc9799094ce1ce90bc9d03e");
    // The caller receives the plain session key given in ExampleInputs, while the message carries
    // it encrypted.
    EXPECT_EQ(ByteUtils::ToHex(exported), "55555555555555555555555555555555");
    EXPECT_EQ(m.UserName, "User");
    EXPECT_EQ(m.DomainName, "Domain");
    // The negotiate flags 0xE208B213 and the challenge flags 0xE28A8233 have 0xE2088213 in common;
    // the expected value is that without bit 0x2, the OEM character set, as Unicode is in use.
    EXPECT_EQ(m.NegotiateFlags, 0xE2088211u);
    // The session base key of the example, recovered from the encrypted key.
    Bytes baseKey = CryptoPrimitives::HmacMd5(NTLMCryptography::NTOWFv2("Password", "User", "Domain"),
                                              ByteSpan(m.NtChallengeResponse.data(), 16));
    EXPECT_EQ(ByteUtils::ToHex(baseKey), "8de40ccadbc14a82f15cb0ad0de95ca3");
}

TEST(Ntlm, MicCoversAllThreeMessagesWithTheMicZeroed) {
    Bytes negotiate = NTLMAuthenticationHelper::GetNegotiateMessage("d", std::string("u"), std::string("p"));
    Bytes challenge = ExampleChallenge().GetBytes();
    Bytes key;
    auto bytes = NTLMAuthenticationHelper::GetAuthenticateMessage(negotiate, challenge, "d", std::string("u"),
                                                                  std::string("p"), "cifs/host", key, ExampleInputs());
    ASSERT_TRUE(bytes);
    // A copy is changed so that the MIC can be read out before its place is cleared.
    Bytes zeroed = *bytes;
    // The MIC follows 64 bytes of fixed fields and the 8-byte version, so it fills bytes 72 to 87.
    Bytes mic(zeroed.begin() + 72, zeroed.begin() + 88);
    // The MIC cannot cover its own value, so both sides compute it with these 16 bytes set to
    // zero.
    std::fill(zeroed.begin() + 72, zeroed.begin() + 88, 0);
    // The order is that of the exchange: negotiate, challenge, authenticate. Another order gives
    // another HMAC.
    Bytes all = ByteUtils::Concatenate(ByteUtils::Concatenate(negotiate, challenge), zeroed);
    EXPECT_EQ(CryptoPrimitives::HmacMd5(key, all), mic);
}

TEST(Ntlm, TargetNameIsTheLastPairAndTimestampAnnouncesTheMic) {
    ChallengeMessage c = ExampleChallenge();
    Bytes stamp(8, 0x11);
    // A timestamp from the server is what makes the client add the Flags pair checked below.
    c.TargetInfo.emplace_back(AVPairKey::Timestamp, stamp);
    Bytes key;
    auto bytes = NTLMAuthenticationHelper::GetAuthenticateMessage(
        NTLMAuthenticationHelper::GetNegotiateMessage("d", std::string("u"), std::string("p")), c.GetBytes(), "d",
        std::string("u"), std::string("p"), "cifs/10.0.0.2", key, ExampleInputs());
    ASSERT_TRUE(bytes);
    AuthenticateMessage m(*bytes);
    // The pairs start after the 16-byte proof and the 28 fixed bytes of the client blob: 8 of
    // version and reserved bytes, 8 of time, 8 of client challenge and 4 reserved.
    auto pairs = AVPairUtils::ReadAVPairSequence(m.NtChallengeResponse, 16 + 28);
    // Two names from ExampleChallenge, the timestamp, the flags and the target name make five; the
    // closing end marker is not returned as a pair. The assertion also guards the indexing below.
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[2].first, AVPairKey::Timestamp);
    EXPECT_EQ(pairs[3].first, AVPairKey::Flags);
    // Bit 0x2 of the flags pair tells the server that the authenticate message carries a MIC.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(pairs[3].second, 0), 2u);
    EXPECT_EQ(pairs[4].first, AVPairKey::TargetName);
    EXPECT_EQ(TextEncoding::FromUtf16LE(pairs[4].second), "cifs/10.0.0.2");
}

TEST(Ntlm, NegotiateFlagsAndAnonymousCredentials) {
    // The flags follow the 8-byte signature and the 4-byte message type, hence offset 12.
    auto flagsOf = [](const Bytes& message) { return LittleEndianConverter::ToUInt32(message, 12); };
    EXPECT_EQ(flagsOf(NTLMAuthenticationHelper::GetNegotiateMessage("d", std::string("u"), std::string("p"))), 0xE208B213u);
    // An empty user with an empty password means anonymous, and the key exchange bit 0x40000000 is
    // then left out: 0xE2 becomes 0xA2 in the top byte.
    EXPECT_EQ(flagsOf(NTLMAuthenticationHelper::GetNegotiateMessage("d", std::string(""), std::string(""))), 0xA208B213u);
    // A user that is not given differs from an empty one: this is not treated as anonymous and
    // keeps the key exchange bit.
    EXPECT_EQ(flagsOf(NTLMAuthenticationHelper::GetNegotiateMessage("d", std::nullopt, std::string(""))), 0xE208B213u);

    ChallengeMessage c = ExampleChallenge();
    // With the bit cleared on the server's side too, key exchange is not agreed and there is no
    // random session key to send.
    c.NegotiateFlags &= ~NegotiateFlags::KeyExchange;
    Bytes key;
    auto bytes = NTLMAuthenticationHelper::GetAuthenticateMessage(
        NTLMAuthenticationHelper::GetNegotiateMessage("d", std::string(""), std::string("")), c.GetBytes(), "d",
        std::string(""), std::string(""), "", key, ExampleInputs());
    ASSERT_TRUE(bytes);
    AuthenticateMessage m(*bytes);
    EXPECT_TRUE(m.NegotiateFlags & NegotiateFlags::Anonymous);
    // An anonymous client sends a single zero byte as LM response and an empty NT response, so the
    // server has no proof to check.
    EXPECT_EQ(m.LmChallengeResponse, Bytes(1, 0));
    EXPECT_TRUE(m.NtChallengeResponse.empty());
    EXPECT_TRUE(m.EncryptedRandomSessionKey.empty());
    EXPECT_EQ(key.size(), 16u);  // without key exchange the session base key is exported
}

TEST(Ntlm, UnusableChallengesYieldNoMessage) {
    Bytes good = ExampleChallenge().GetBytes();
    Bytes wrongType = good;
    // Byte 8 is the low byte of the message type; 3 is an authenticate message, where a challenge
    // must have 2.
    wrongType[8] = 3;
    // The fixed part with the version takes 56 bytes, so a cut at 50 falls inside it and drops the
    // names and pairs.
    Bytes truncated(good.begin(), good.begin() + 50);
    Bytes badDescriptor = good;
    LittleEndianWriter::WriteUInt32(badDescriptor, 44, 5000);  // TargetInfo offset past the end
    // The 11-byte blob is one byte short of a signature and message type, so even reading the type
    // would run past its end.
    for (const Bytes& challenge : {Bytes{}, Bytes(11, 0), wrongType, truncated, badDescriptor}) {
        Bytes key;
        EXPECT_FALSE(NTLMAuthenticationHelper::GetAuthenticateMessage({}, challenge, "d", std::string("u"),
                                                                      std::string("p"), "", key));
        // The output key must stay empty on failure, so that a caller cannot go on with a key from
        // a refused challenge.
        EXPECT_TRUE(key.empty());
    }
}

TEST(Spnego, DerLengthsUseTheShortestForm) {
    Bytes out;
    DerEncodingHelper::WriteLength(out, 127);
    DerEncodingHelper::WriteLength(out, 200);
    DerEncodingHelper::WriteLength(out, 300);
    // Up to 127 the length is its own byte, 7f. Larger values start with 0x80 plus the number of
    // length bytes: 200 gives 81 c8, and 300, which is 0x012C, gives 82 01 2c.
    EXPECT_EQ(ByteUtils::ToHex(out), "7f81c882012c");
    std::size_t offset = 0;
    // Each read moves offset past the length it decoded, here to 1, 3 and 6, so the three calls
    // must keep this order.
    EXPECT_EQ(DerEncodingHelper::ReadLength(out, offset), 127u);
    EXPECT_EQ(DerEncodingHelper::ReadLength(out, offset), 200u);
    EXPECT_EQ(DerEncodingHelper::ReadLength(out, offset), 300u);
    // A sequence (30) of 12 bytes holds one object identifier (06) of 10 bytes. The mechanism list
    // MIC is computed over exactly this encoding, so a change here breaks it as well.
    EXPECT_EQ(ByteUtils::ToHex(SimpleProtectedNegotiationTokenInit::GetMechanismTypeListBytes({Oids::NTLMSSP})),
              "300c060a2b06010401823702020a");
}

TEST(Spnego, ServerInitTokensDecideTheFirstToken) {
    auto init2 = [](std::vector<Bytes> mechs, bool hints) {
        SimpleProtectedNegotiationTokenInit2 t;
        t.MechanismTypeList = std::move(mechs);
        if (hints) t.HintName = "not_defined_in_RFC4178@please_ignore";
        return t.GetBytes(true);
    };
    const Bytes kerberos{0x2A, 0x86, 0x48, 0x86, 0xF7, 0x12, 0x01, 0x02, 0x02};
    // Accepted means that the client answers with a token. NTLMSSP may stand anywhere in the
    // offer, as the first case lists it second, but without it the client gives up. The garbage
    // case announces 5 bytes of content and has 2.
    struct Case {
        const char* Name;
        Bytes Blob;
        bool Accepted;
    } cases[] = {
        {"kerberos first, ntlmssp second", init2({kerberos, Oids::NTLMSSP}, true), true},
        {"kerberos only", init2({kerberos}, false), false},
        {"no mechanism list", init2({}, false), false},
        {"garbage", Bytes{0x60, 0x05, 0x01, 0x02}, false},
    };
    for (auto& c : cases) {
        // A new client per case, because the first call moves the client on and the next one would
        // be taken as a later step.
        NTLMAuthenticationClient client("d", std::string("u"), std::string("p"), "cifs/h");
        auto token = client.InitializeSecurityContext(c.Blob);
        EXPECT_EQ(token.has_value(), c.Accepted) << c.Name;
        if (token) {
            auto parsed = SimpleProtectedNegotiationToken::ReadToken(*token, 0, false);
            auto* init = dynamic_cast<SimpleProtectedNegotiationTokenInit*>(parsed.get());
            ASSERT_TRUE(init) << c.Name;
            ASSERT_TRUE(init->MechanismTypeList);
            // The client names just the one mechanism it will use, even when the server offered
            // two.
            EXPECT_EQ(init->MechanismTypeList->size(), 1u);
            ASSERT_TRUE(init->MechanismToken);
            // The NTLM negotiate message travels inside the first SPNEGO token, which saves a
            // round trip.
            EXPECT_TRUE(AuthenticationMessageUtils::IsSignatureValid(*init->MechanismToken));
        }
    }
    // An empty blob means bare NTLM.
    NTLMAuthenticationClient bare("d", std::string("u"), std::string("p"), "cifs/h");
    auto token = bare.InitializeSecurityContext({});
    ASSERT_TRUE(token);
    // The NTLM signature stands at the very start, so no SPNEGO wrapper was added.
    EXPECT_TRUE(AuthenticationMessageUtils::IsSignatureValid(*token));
}

TEST(Spnego, WrappedChallengeGetsAWrappedAuthenticateWithMic) {
    SimpleProtectedNegotiationTokenInit2 offer;
    offer.MechanismTypeList = std::vector<Bytes>{Oids::NTLMSSP};
    NTLMAuthenticationClient client("d", std::string("u"), std::string("p"), "cifs/h");
    // The offer has to be answered first; only then does the client read the next blob as a
    // challenge.
    ASSERT_TRUE(client.InitializeSecurityContext(offer.GetBytes(true)));

    SimpleProtectedNegotiationTokenResponse reply;
    reply.State = SimpleProtectedNegotiationTokenResponse::AcceptIncomplete;
    reply.SupportedMechanism = Oids::NTLMSSP;
    reply.ResponseToken = ExampleChallenge().GetBytes();
    auto token = client.InitializeSecurityContext(reply.GetBytes());
    ASSERT_TRUE(token);
    auto parsed = SimpleProtectedNegotiationToken::ReadToken(*token, 0, false);
    auto* response = dynamic_cast<SimpleProtectedNegotiationTokenResponse*>(parsed.get());
    ASSERT_TRUE(response);
    ASSERT_TRUE(response->ResponseToken);
    ASSERT_TRUE(response->MechanismListMIC);
    EXPECT_EQ(response->MechanismListMIC->size(), 16u);
    Bytes mechList = SimpleProtectedNegotiationTokenInit::GetMechanismTypeListBytes({Oids::NTLMSSP});
    // The MIC covers the encoded mechanism list with the client's session key and sequence number
    // 0, protecting the choice of mechanism from being altered on the way.
    EXPECT_EQ(*response->MechanismListMIC, NTLMCryptography::ComputeMechListMIC(client.GetSessionKey(), mechList, 0));

    // The server's final reply: accepted with its own MIC, rejected, or a forged MIC.
    SimpleProtectedNegotiationTokenResponse accept;
    accept.State = SimpleProtectedNegotiationTokenResponse::AcceptCompleted;
    // The last argument selects the server's direction. NTLM derives separate signing keys for
    // each direction, so the client's own MIC would not verify here.
    accept.MechanismListMIC = NTLMCryptography::ComputeMechListMIC(client.GetSessionKey(), mechList, 0, false);
    EXPECT_TRUE(client.VerifyFinalToken(accept.GetBytes()));
    auto reject = accept;
    // The good MIC stays in place, so the refusal can come only from the state.
    reject.State = SimpleProtectedNegotiationTokenResponse::Reject;
    EXPECT_FALSE(client.VerifyFinalToken(reject.GetBytes()));
    // The copy keeps the accepted state; flipping one bit in byte 5 damages the checksum, which
    // fills bytes 4 to 11 of the signature.
    auto forged = accept;
    (*forged.MechanismListMIC)[5] ^= 1;
    EXPECT_FALSE(client.VerifyFinalToken(forged.GetBytes()));
}

TEST(Spnego, BareChallengeAfterSpnegoOfferGetsABareAuthenticate) {
    SimpleProtectedNegotiationTokenInit2 offer;
    offer.MechanismTypeList = std::vector<Bytes>{Oids::NTLMSSP};
    NTLMAuthenticationClient client("d", std::string("u"), std::string("p"), "cifs/h");
    ASSERT_TRUE(client.InitializeSecurityContext(offer.GetBytes(true)));
    // The form of the reply follows the challenge and not the earlier offer: a raw NTLM challenge
    // gets a raw NTLM answer.
    auto token = client.InitializeSecurityContext(ExampleChallenge().GetBytes());
    ASSERT_TRUE(token);
    EXPECT_TRUE(AuthenticationMessageUtils::IsSignatureValid(*token));
    // Message type 3 at offset 8 is the authenticate message.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(*token, 8), 3u);
}

TEST(Spnego, ReqFlagsAndUnknownTagsAreRefused) {
    // The inner lengths add up, so the tag 0xA1 for the request flags is the sole reason to
    // refuse. Parsing starts at offset 1, just past the outer tag byte.
    Bytes withReqFlags{0xA0, 0x08, 0x30, 0x06, 0xA1, 0x04, 0x03, 0x02, 0x00, 0x00};
    EXPECT_THROW(SimpleProtectedNegotiationTokenInit(withReqFlags, 1, false), std::logic_error);
    // Field tag 0xA7 does not exist in this token type, and it is reported as a runtime_error,
    // unlike the known but refused field above.
    Bytes unknown{0xA1, 0x05, 0x30, 0x03, 0xA7, 0x01, 0x00};
    EXPECT_THROW(SimpleProtectedNegotiationTokenResponse(unknown, 1), std::runtime_error);
}

TEST(Spnego, FinalTokenRejectsWhatItCannotTrustAndToleratesWhatServersLeaveOut) {
    SimpleProtectedNegotiationTokenInit2 offer;
    offer.MechanismTypeList = std::vector<Bytes>{Oids::NTLMSSP};
    NTLMAuthenticationClient client("d", std::string("u"), std::string("p"), "cifs/h");
    // This client stops after the offer and serves as the counterpart for the last two checks.
    NTLMAuthenticationClient unfinished("d", std::string("u"), std::string("p"), "cifs/h");
    ASSERT_TRUE(client.InitializeSecurityContext(offer.GetBytes(true)));
    ASSERT_TRUE(unfinished.InitializeSecurityContext(offer.GetBytes(true)));
    // Only the first client answers the challenge.
    SimpleProtectedNegotiationTokenResponse challenge;
    challenge.State = SimpleProtectedNegotiationTokenResponse::AcceptIncomplete;
    challenge.SupportedMechanism = Oids::NTLMSSP;
    challenge.ResponseToken = ExampleChallenge().GetBytes();
    ASSERT_TRUE(client.InitializeSecurityContext(challenge.GetBytes()));

    const Bytes mechList = SimpleProtectedNegotiationTokenInit::GetMechanismTypeListBytes({Oids::NTLMSSP});
    // Needs the session key, which the client has only after it has answered the challenge.
    const Bytes serverMic = NTLMCryptography::ComputeMechListMIC(client.GetSessionKey(), mechList, 0, false);
    // A nullopt argument leaves the field out of the token, which is different from sending it
    // with an empty or zero value.
    auto final = [&](std::optional<std::uint8_t> state, std::optional<Bytes> mic) {
        SimpleProtectedNegotiationTokenResponse t;
        t.State = state;
        t.MechanismListMIC = std::move(mic);
        return t.GetBytes();
    };
    Bytes forgedMic = serverMic;
    forgedMic[7] ^= 1;
    using R = SimpleProtectedNegotiationTokenResponse;
    // A MIC may be missing, but one that is present must verify, and no MIC makes up for a state
    // of rejected or incomplete.
    struct Case {
        const char* Name;
        Bytes Blob;
        bool Accepted;
    } cases[] = {
        {"no final token (some NAS servers)", {}, true},
        {"completed with a MIC that verifies", final(R::AcceptCompleted, serverMic), true},
        {"completed without a MIC", final(R::AcceptCompleted, std::nullopt), true},
        {"no state after the first reply", final(std::nullopt, std::nullopt), true},
        {"rejected", final(R::Reject, std::nullopt), false},
        {"rejected with a good MIC", final(R::Reject, serverMic), false},
        {"still incomplete", final(R::AcceptIncomplete, serverMic), false},
        {"MIC that does not verify", final(R::AcceptCompleted, forgedMic), false},
        {"not a SPNEGO token", Bytes{0x05, 0x01, 0x00}, false},
    };
    // One client judges the whole table, so an accepted token must not make it accept the refused
    // ones that follow.
    for (const auto& c : cases) EXPECT_EQ(client.VerifyFinalToken(c.Blob), c.Accepted) << c.Name;
    // Success before the client proved its credentials: nothing was authenticated.
    EXPECT_FALSE(unfinished.VerifyFinalToken({}));
    // The same token was accepted from the client that had answered the challenge.
    EXPECT_FALSE(unfinished.VerifyFinalToken(final(R::AcceptCompleted, std::nullopt)));
}

TEST(Ntlm, ResponseKeyGivesTheSameMessageAsThePassword) {
    Bytes negotiate = NTLMAuthenticationHelper::GetNegotiateMessage("Domain", std::string("User"), std::nullopt);
    Bytes challenge = ExampleChallenge().GetBytes();
    Bytes withPassword, withKey;
    auto fromPassword = NTLMAuthenticationHelper::GetAuthenticateMessage(
        negotiate, challenge, "Domain", std::string("User"), std::string("Password"), "", withPassword, ExampleInputs());
    NTLMAuthenticateInputs inputs = ExampleInputs();
    // NTOWFv2 mixes in the user and the domain, so the key fits only a message built with the same
    // two names.
    inputs.ResponseKey = NTLMCryptography::NTOWFv2("Password", "User", "Domain");
    auto fromKey = NTLMAuthenticationHelper::GetAuthenticateMessage(negotiate, challenge, "Domain", std::string("User"),
                                                                    std::nullopt, "", withKey, inputs);
    ASSERT_TRUE(fromPassword);
    ASSERT_TRUE(fromKey);
    // Equal bytes are possible only because both calls use the pinned ExampleInputs; this also
    // shows that the password is needed for nothing but the key.
    EXPECT_EQ(*fromKey, *fromPassword);
    EXPECT_EQ(withKey, withPassword);
}
