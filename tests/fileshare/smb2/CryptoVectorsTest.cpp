/*
 * Checks the SMB2 hashes, ciphers, key derivation, signing and encryption against published
 * vectors, independently computed values and OpenSSL. Fixed vectors cover the short inputs; for
 * long ones the tests compare a message processed in pieces with the same message processed whole.
 * Signature gives the one-call result of MessageSigner, while the streaming tests drive the signer
 * or AesCcmDecryptor directly: construct, feed the bytes in order, then finish or authenticate.
 * Changed input has to fail too, by an exception from the one-call decryption and by a false
 * result from the streaming one.
 */
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "fileshare/smb2/AesCcm.h"
#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/MD4.h"
#include "fileshare/smb2/RC4.h"
#include "fileshare/smb2/SMB2Cryptography.h"

using namespace rz::smb2;

namespace {
Bytes Hex(const char* text) { return ByteUtils::FromHex(text); }
// The message signer's signature of the whole message at once.
Bytes Signature(ByteSpan key, SMB2Dialect dialect, ByteSpan message) {
    MessageSigner signer(key, dialect);
    signer.Update(message);
    auto signature = signer.Finish();
    return Bytes(signature.begin(), signature.end());
}
Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }
}  // namespace

TEST(Md4, Rfc1320Vectors) {
    // MD4 works on 64-byte blocks and appends at least 9 bytes of padding and length. The 62-byte
    // input therefore spills into a second block (62 + 9 = 71), and the 80-byte one fills a block
    // with text before the last.
    const std::pair<std::string, const char*> cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& [input, digest] : cases)
        EXPECT_EQ(ByteUtils::ToHex(MD4::GetByteHashFromBytes(Ascii(input))), digest) << '"' << input << '"';
}

TEST(Rc4, Rfc6229KeystreamAndKnownTexts) {
    // RC4 XORs its keystream with the input, so encrypting zeros shows the keystream itself.
    Bytes zeros(32, 0);
    EXPECT_EQ(ByteUtils::ToHex(RC4::EncryptOutput(Hex("0102030405"), zeros)),
              "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919");
    EXPECT_EQ(ByteUtils::ToHex(RC4::EncryptOutput(Hex("0102030405060708090a0b0c0d0e0f10"), Bytes(16, 0))),
              "9ac7cc9a609d1ef7b2932899cde41b97");
    EXPECT_EQ(ByteUtils::ToHex(RC4::EncryptOutput(Ascii("Key"), Ascii("Plaintext"))), "bbf316e8d940af0ad3");
    EXPECT_EQ(ByteUtils::ToHex(RC4::EncryptOutput(Ascii("Secret"), Ascii("Attack at dawn"))),
              "45a01f645fc35b383552544b9bf5");
    // Encryption and decryption are the same call.
    EXPECT_EQ(RC4::EncryptOutput(Ascii("Secret"), RC4::EncryptOutput(Ascii("Secret"), Ascii("round trip"))),
              Ascii("round trip"));
}

// The signer of dialect 3.0 is AES-CMAC.
TEST(AesCmac, Rfc4493Vectors) {
    Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    Bytes message = Hex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    // CMAC treats a complete last block and a padded one with different subkeys. Lengths 16 and 64
    // end on a full block; 0 and 40 (two blocks and 8 bytes) take the padded way.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "bb1d6929e95937287fa37d129b756746"},
        {16, "070a16b46b4d4144f79bdd9dd04a287c"},
        {40, "dfa66747de9ae63030ca32611497c827"},
        {64, "51f0bebf7e3b9d92fc49741779363cfe"},
    };
    for (const auto& [length, mac] : cases)
        EXPECT_EQ(ByteUtils::ToHex(Signature(key, SMB2Dialect::SMB300, ByteSpan(message.data(), length))), mac) << length;
}

TEST(AesCcm, Rfc3610PacketVector1) {
    Bytes key = Hex("c0c1c2c3c4c5c6c7c8c9cacbcccdcecf");
    // 13 bytes, the longest nonce CCM allows, which leaves 2 bytes for the message length. The
    // 23-byte plaintext is one full block and 7 bytes more.
    Bytes nonce = Hex("00000003020100a0a1a2a3a4a5");
    Bytes aad = Hex("0001020304050607");
    Bytes plain = Hex("08090a0b0c0d0e0f101112131415161718191a1b1c1d1e");
    Bytes tag;
    // The tag comes back through the last argument, here 8 bytes long. Decryption gets no separate
    // tag length, only the tag.
    Bytes cipher = AesCcm::Encrypt(key, nonce, plain, aad, 8, tag);
    EXPECT_EQ(ByteUtils::ToHex(cipher), "588c979a61c663d2f066d0c2c0f989806d5f6b61dac384");
    EXPECT_EQ(ByteUtils::ToHex(tag), "17e8d12cfdf926e0");
    EXPECT_EQ(AesCcm::DecryptAndAuthenticate(key, nonce, cipher, aad, tag), plain);
    // One flipped bit has to end in an exception, so no altered plaintext is returned.
    cipher[3] ^= 1;
    EXPECT_THROW(AesCcm::DecryptAndAuthenticate(key, nonce, cipher, aad, tag), CryptographicError);
}

TEST(AesCcm, RejectsParametersOutsideTheStandard) {
    Bytes key(16, 1), tag;
    // CCM takes nonces of 7 to 13 bytes and even tag lengths from 4 to 16, so 6 and 14 are just
    // outside the range and a tag of 5 is odd.
    EXPECT_THROW(AesCcm::Encrypt(key, Bytes(6, 0), Bytes(4, 0), {}, 16, tag), std::invalid_argument);
    EXPECT_THROW(AesCcm::Encrypt(key, Bytes(14, 0), Bytes(4, 0), {}, 16, tag), std::invalid_argument);
    EXPECT_THROW(AesCcm::Encrypt(key, Bytes(11, 0), Bytes(4, 0), {}, 5, tag), std::invalid_argument);
    // 65280 (0xFF00) is the first length of associated data that CCM no longer encodes in two
    // bytes. It is refused with a different exception type than the bad parameters above.
    EXPECT_THROW(AesCcm::Encrypt(key, Bytes(11, 0), Bytes(4, 0), Bytes(65280, 0), 16, tag), std::length_error);
}

TEST(Smb3KeyDerivation, MatchesTheCounterModeLayout) {
    Bytes sessionKey = Hex("7cd451825d0450d235424e44ba6e78cc");
    // Published SMB 3.0 example signing key, and the CCM keys of the same derivation computed independently.
    EXPECT_EQ(ByteUtils::ToHex(SMB2Cryptography::GenerateSigningKey(sessionKey, SMB2Dialect::SMB300)),
              "0b7e9c5cac36c0f6ea9ab275298cedce");
    EXPECT_EQ(ByteUtils::ToHex(SMB2Cryptography::GenerateClientEncryptionKey(sessionKey, SMB2Dialect::SMB300)),
              "fad27796665b313ebb578f388632b4f7");
    EXPECT_EQ(ByteUtils::ToHex(SMB2Cryptography::GenerateClientDecryptionKey(sessionKey, SMB2Dialect::SMB300)),
              "b0f0427f7ceb416d1d9dcc0cd4f99447");
    // 2.x signs with the session key itself and has no encryption keys.
    EXPECT_EQ(SMB2Cryptography::GenerateSigningKey(sessionKey, SMB2Dialect::SMB210), sessionKey);
    // An empty key, not an exception, is the answer for a dialect without encryption.
    EXPECT_TRUE(SMB2Cryptography::GenerateClientEncryptionKey(sessionKey, SMB2Dialect::SMB202).empty());
}

TEST(Smb2Signing, AlgorithmFollowsTheDialectAndVerifies) {
    Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
    Bytes message(100, 0x5A);
    message[0] = 0xFE;
    // 2.0.2 and 2.1 sign with HMAC-SHA256 (its first 16 bytes), 3.0 with AES-CMAC (the vectors above).
    Bytes hmac = CryptoPrimitives::HmacSha256(key, message);
    for (auto dialect : {SMB2Dialect::SMB202, SMB2Dialect::SMB210})
        EXPECT_EQ(Signature(key, dialect, message), Bytes(hmac.begin(), hmac.begin() + 16));
    EXPECT_NE(Signature(key, SMB2Dialect::SMB300, message), Bytes(hmac.begin(), hmac.begin() + 16));
    EXPECT_THROW(MessageSigner(Hex("0001"), SMB2Dialect::SMB300), std::invalid_argument);  // CMAC takes 16 bytes

    for (auto dialect : {SMB2Dialect::SMB202, SMB2Dialect::SMB300}) {
        // SignMessage writes into the message it is given, so each dialect starts from its own
        // copy.
        Bytes signedMessage = message;
        SMB2Cryptography::SignMessage(signedMessage, key, dialect);
        EXPECT_TRUE(LittleEndianConverter::ToUInt32(signedMessage, 16) & SMB2PacketHeaderFlags::Signed);
        EXPECT_TRUE(SMB2Cryptography::VerifySignature(signedMessage, key, dialect));
        // Byte 80 lies past the 64-byte header, so this shows that the body is covered by the
        // signature.
        signedMessage[80] ^= 0x01;
        EXPECT_FALSE(SMB2Cryptography::VerifySignature(signedMessage, key, dialect));
    }
}

TEST(Smb2Encryption, TransformRoundTripsAndDetectsTampering) {
    Bytes key = Hex("fad27796665b313ebb578f388632b4f7");
    Bytes plain(200);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i);
    Bytes first = SMB2Cryptography::TransformMessage(key, plain, 0x1122334455667788ull);
    Bytes second = SMB2Cryptography::TransformMessage(key, plain, 0x1122334455667788ull);
    // The transform header takes 52 bytes and carries the tag; CCM adds no padding, so the
    // ciphertext is as long as the plaintext.
    ASSERT_EQ(first.size(), 52 + plain.size());
    EXPECT_NE(first, second);  // fresh nonce every time
    auto header = SMB2TransformHeader::Read(first, 0);
    EXPECT_EQ(header.SessionId, 0x1122334455667788ull);
    EXPECT_EQ(header.OriginalMessageSize, plain.size());
    EXPECT_EQ(header.Flags, 1);
    // The nonce field has 16 bytes but CCM uses 11 of them here; the other 5 stay zero.
    for (int i = 11; i < 16; ++i) EXPECT_EQ(header.Nonce[i], 0);
    ByteSpan cipher(first.data() + 52, plain.size());
    EXPECT_EQ(SMB2Cryptography::DecryptMessage(key, header, cipher), plain);

    // cipher is only a view into first, so the change is made on a copy.
    Bytes altered(cipher.begin(), cipher.end());
    altered[100] ^= 0x80;
    EXPECT_THROW(SMB2Cryptography::DecryptMessage(key, header, altered), CryptographicError);
    auto wrongSession = header;
    wrongSession.SessionId ^= 1;  // the session id is authenticated data
    EXPECT_THROW(SMB2Cryptography::DecryptMessage(key, wrongSession, cipher), CryptographicError);
}

TEST(AesCcmDecryptor, PiecesOfAnySizeMatchTheWholeMessage) {
    Bytes key = Hex("fad27796665b313ebb578f388632b4f7"), nonce = Hex("0102030405060708090a0b");
    Bytes aad(32, 0x3C);
    // The lengths lie around the 16-byte block (15, 16, 17) and go past 65536. The largest piece
    // exceeds them all and so tests a single call.
    const std::size_t lengths[] = {1, 15, 16, 17, 80, 1000, 70000};
    const std::size_t pieces[] = {1, 7, 16, 80, 4096, 1 << 20};
    for (std::size_t length : lengths) {
        Bytes plain(length);
        // Adding i / 7 keeps the pattern from repeating every 256 bytes, so data taken from the
        // wrong place shows up.
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
        Bytes tag;
        const Bytes cipher = AesCcm::Encrypt(key, nonce, plain, aad, 16, tag);
        for (std::size_t piece : pieces) {
            SCOPED_TRACE(std::to_string(length) + " bytes in pieces of " + std::to_string(piece));
            Bytes data = cipher;  // decrypted in place
            // The total length is needed up front because CCM authenticates it in its very first
            // block, before any data.
            AesCcmDecryptor decryptor(key, nonce, aad, length);
            for (std::size_t at = 0; at < length; at += piece) {
                // The last piece may be shorter: 17 bytes in pieces of 7 go in as 7, 7 and 3.
                std::size_t n = std::min(piece, length - at);
                decryptor.Decrypt(data.data() + at, data.data() + at, n);
            }
            EXPECT_EQ(data, plain);
            // Decrypt hands out plaintext before the tag is checked, so a caller must not act on
            // it until Authenticate has returned true.
            EXPECT_TRUE(decryptor.Authenticate(tag));
        }
        // A changed byte anywhere, a changed tag or associated data, or a message cut short fails.
        Bytes altered = cipher;
        altered[length / 2] ^= 0x40;
        Bytes out(length);
        // A decryptor carries the state of one message, so every failing case gets a new one.
        AesCcmDecryptor changed(key, nonce, aad, length);
        changed.Decrypt(altered.data(), out.data(), length);
        EXPECT_FALSE(changed.Authenticate(tag));
        Bytes otherTag = tag;
        // Changing the last of the 16 bytes shows that the tag is compared to its end.
        otherTag[15] ^= 1;
        AesCcmDecryptor wrongTag(key, nonce, aad, length);
        wrongTag.Decrypt(cipher.data(), out.data(), length);
        EXPECT_FALSE(wrongTag.Authenticate(otherTag));
        Bytes otherAad = aad;
        otherAad[0] ^= 1;
        AesCcmDecryptor wrongAad(key, nonce, otherAad, length);
        wrongAad.Decrypt(cipher.data(), out.data(), length);
        EXPECT_FALSE(wrongAad.Authenticate(tag));
        AesCcmDecryptor cut(key, nonce, aad, length);
        cut.Decrypt(cipher.data(), out.data(), length - 1);
        EXPECT_FALSE(cut.Authenticate(tag));
        // One byte is still due, so 2 would overrun the declared length. With length 1 both
        // buffers hold a single byte, so the check has to come before any byte is touched.
        EXPECT_THROW(cut.Decrypt(cipher.data(), out.data(), 2), std::length_error);
    }
}

TEST(Smb2Signing, SignatureOverPiecesIsTheWholeMessages) {
    Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
    Bytes message(5000);
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 7);
    for (auto dialect : {SMB2Dialect::SMB210, SMB2Dialect::SMB300}) {
        Bytes whole = Signature(key, dialect, message);
        MessageSigner signer(key, dialect);
        // 333 is not a multiple of 16, so pieces end inside a block (333 = 20 * 16 + 13) and the
        // signer has to carry the rest over. The last piece is 5 bytes.
        for (std::size_t at = 0; at < message.size(); at += 333)
            signer.Update(ByteSpan(message).subspan(at, std::min<std::size_t>(333, message.size() - at)));
        auto pieces = signer.Finish();
        EXPECT_TRUE(std::equal(pieces.begin(), pieces.end(), whole.begin()));
    }
}

namespace {
// AES-CMAC as OpenSSL computes it, block by block: the reference for long messages.
Bytes LibraryCmac(ByteSpan key, ByteSpan message) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    // A writable array because the parameter constructor takes a char pointer; the size 0 makes
    // OpenSSL measure the string itself.
    char cipher[] = "AES-128-CBC";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipher, 0), OSSL_PARAM_construct_end()};
    Bytes out(16);
    std::size_t length = 0;
    // EXPECT rather than ASSERT, since ASSERT macros return without a value and can't be used in a
    // function that returns Bytes.
    EXPECT_EQ(EVP_MAC_init(ctx, key.data(), key.size(), params), 1);
    EXPECT_EQ(EVP_MAC_update(ctx, message.data(), message.size()), 1);
    EXPECT_EQ(EVP_MAC_final(ctx, out.data(), &length, out.size()), 1);
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return out;
}
}  // namespace

// Long messages in pieces of every kind (a byte, part of a block, whole blocks, pieces that end on
// and just past a block, past the signer's own scratch) sign as the library signs them whole.
TEST(AesCmac, LongMessagesInPiecesMatchTheLibrary) {
    Bytes key = Hex("0b7e9c5cac36c0f6ea9ab275298cedce");
    // 1048576 + 37 bytes: the tail of 37 is two blocks and 5 bytes, so the longest message ends in
    // a padded block.
    Bytes message(1u << 20 | 37);
    std::uint32_t state = 12345;
    // The fixed start value makes each run use the same bytes. The top byte is taken because the
    // low bits of such a generator repeat after short periods.
    for (auto& b : message) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    // 16384 is 1024 whole blocks and 16400 one block more; 16385 and 16401 each run one byte past
    // such an end.
    const std::size_t lengths[] = {15, 16, 17, 32, 16384, 16385, 16400, 16401, 65536, message.size()};
    const std::size_t pieces[] = {1, 7, 16, 17, 4096, 16385, 1u << 21};
    for (std::size_t length : lengths) {
        ByteSpan part = ByteSpan(message).first(length);
        Bytes expected = LibraryCmac(key, part);
        for (std::size_t piece : pieces) {
            if (piece < 16 && length > 65536) continue;  // a byte at a time is slow; short messages cover it
            MessageSigner signer(key, SMB2Dialect::SMB300);
            for (std::size_t at = 0; at < length; at += piece) signer.Update(part.subspan(at, std::min(piece, length - at)));
            auto signature = signer.Finish();
            EXPECT_EQ(Bytes(signature.begin(), signature.end()), expected) << length << " in pieces of " << piece;
        }
    }
    // A changed byte anywhere changes the signature.
    for (std::size_t at : {std::size_t{0}, std::size_t{16383}, message.size() - 1}) {
        // The positions are the first byte, the last byte of the first 16384, and the final byte,
        // which sits in the padded block.
        Bytes changed = message;
        changed[at] ^= 0x40;
        EXPECT_NE(Signature(key, SMB2Dialect::SMB300, changed), LibraryCmac(key, message)) << at;
    }
}
