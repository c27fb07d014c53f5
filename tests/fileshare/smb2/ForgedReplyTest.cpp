// Replies a signed or encrypted session must refuse: forged READ and QUERY_DIRECTORY replies under
// another or no session id, unsigned, badly signed, in the clear where encryption was asked for, and
// READ data said to start inside the header, on both read paths, each also followed at once by the
// end of the connection. What genuine servers send unasked or on the way (oplock breaks, interim
// responses) still passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "ScriptedPeer.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2Cryptography.h"
#include "fileshare/smb2/SMB2FileReader.h"
#include "fileshare/smb2/SMB2FileStore.h"

using namespace rz::smb2;
using namespace rz::smb2::test;

namespace forged_replies {

constexpr const char* Secret = "secret";
constexpr std::uint32_t LargeMtu = 0x00000004;
constexpr std::uint32_t FileTreeId = 7;
constexpr const char* Refused = "neither properly signed nor encrypted";

// How a peer's session protects its traffic.
struct Protection {
    const char* Name;
    SMB2Dialect Dialect;
    std::uint16_t SecurityMode;
    std::uint16_t SessionFlags;
    std::uint32_t ShareFlags;
    bool Encrypted() const { return (SessionFlags & SessionFlags::EncryptData) || (ShareFlags & ShareFlags::EncryptData); }
};
const Protection Protections[] = {
    {"2.1 signed", SMB2Dialect::SMB210, 0x0003, 0, 0},
    {"3.0 signed", SMB2Dialect::SMB300, 0x0003, 0, 0},
    {"3.0 encrypted", SMB2Dialect::SMB300, 0x0001, SessionFlags::EncryptData, 0},
    {"3.0 encrypted share", SMB2Dialect::SMB300, 0x0001, 0, ShareFlags::EncryptData},
};

enum class Forgery {
    None,              // the genuine reply, protected as its request was
    ZeroSessionId,     // unsigned, in the clear, session id 0
    OtherSessionId,    // unsigned, in the clear, another session's id
    Unsigned,          // unsigned, in the clear, the session's id
    OtherKey,          // signed with a key that is not the session's, in the clear
    EmptySignature,    // the signed flag with a signature of zeros, in the clear
    SignedInTheClear,  // signed with the session's key, in the clear
    OtherTransform,    // encrypted with the session's key for another session id
    PlainInterim,      // an interim response in the clear before the genuine reply
    DataOffset0,       // protected as asked, the data said to start inside the header
    DataOffset64,
    DataOffset79,
};

struct ForgeryCase {
    const char* Name;
    Forgery Kind;
    const char* Reason;  // in the refusal
};
const ForgeryCase Forgeries[] = {
    {"zero session id", Forgery::ZeroSessionId, Refused},
    {"another session id", Forgery::OtherSessionId, Refused},
    {"unsigned", Forgery::Unsigned, Refused},
    {"signed with another key", Forgery::OtherKey, Refused},
    {"empty signature", Forgery::EmptySignature, Refused},
    {"signed in the clear", Forgery::SignedInTheClear, Refused},
    {"encrypted for another session", Forgery::OtherTransform, "another session"},
    {"interim response in the clear", Forgery::PlainInterim, Refused},
    {"data offset 0", Forgery::DataOffset0, "starts inside its header"},
    {"data offset 64", Forgery::DataOffset64, "starts inside its header"},
    {"data offset 79", Forgery::DataOffset79, "starts inside its header"},
};

bool IsDataOffset(Forgery f) { return f == Forgery::DataOffset0 || f == Forgery::DataOffset64 || f == Forgery::DataOffset79; }

// Whether a forgery is one for this protection: a signed reply in the clear is genuine where only
// signing is asked for, and 2.1 has no encryption.
bool Applies(Forgery f, const Protection& p) {
    if (f == Forgery::SignedInTheClear || f == Forgery::PlainInterim) return p.Encrypted();
    if (f == Forgery::OtherTransform) return IsSMB3(p.Dialect);
    return true;
}

// A signature check that neither an empty key nor an empty signature can pass.
bool SignedWith(const Bytes& message, const Bytes& key, SMB2Dialect dialect) {
    if (key.empty() || message.size() < SMB2Header::Length || !SMB2Header::Read(message, 0).IsSigned()) return false;
    if (std::all_of(message.begin() + 48, message.begin() + 64, [](std::uint8_t b) { return b == 0; })) return false;
    return SMB2Cryptography::VerifySignature(message, key, dialect);
}

// Protects a reply as its request came: encrypted when it was, else signed when it was.
Bytes AsRequested(PeerConnection& c, const Bytes& request, bool requestEncrypted, Bytes reply) {
    if (requestEncrypted)
        return SMB2Cryptography::TransformMessage(c.Session.ServerOutKey, reply, c.Session.SessionId);
    if (SMB2Header::Read(request, 0).IsSigned())
        SMB2Cryptography::SignMessage(reply, c.Session.SigningKey, c.Session.Dialect);
    return reply;
}

Bytes Forge(PeerConnection& c, const Bytes& request, bool requestEncrypted, Bytes reply, Forgery forgery) {
    const SMB2Dialect dialect = c.Session.Dialect;
    switch (forgery) {
        case Forgery::None:
        case Forgery::PlainInterim: return AsRequested(c, request, requestEncrypted, std::move(reply));
        case Forgery::ZeroSessionId: LittleEndianWriter::WriteUInt64(reply, 40, 0); return reply;
        case Forgery::OtherSessionId: LittleEndianWriter::WriteUInt64(reply, 40, c.Session.SessionId + 1); return reply;
        case Forgery::Unsigned: return reply;
        case Forgery::OtherKey: SMB2Cryptography::SignMessage(reply, Bytes(16, 0x5A), dialect); return reply;
        case Forgery::EmptySignature:
            SMB2Cryptography::SignMessage(reply, c.Session.SigningKey, dialect);
            std::fill(reply.begin() + 48, reply.begin() + 64, 0);
            return reply;
        case Forgery::SignedInTheClear: SMB2Cryptography::SignMessage(reply, c.Session.SigningKey, dialect); return reply;
        case Forgery::OtherTransform:
            return SMB2Cryptography::TransformMessage(c.Session.ServerOutKey, reply, c.Session.SessionId + 1);
        case Forgery::DataOffset0: reply[64 + 2] = 0; break;
        case Forgery::DataOffset64: reply[64 + 2] = 64; break;
        case Forgery::DataOffset79: reply[64 + 2] = 79; break;
    }
    return AsRequested(c, request, requestEncrypted, std::move(reply));
}

// An oplock break notification as a server sends it unasked: message id all ones, session id 0, unsigned.
Bytes OplockBreakNotification() {
    SMB2Header header(SMB2CommandName::OplockBreak);
    header.Flags = SMB2PacketHeaderFlags::ServerToRedir;
    header.MessageId = 0xFFFFFFFFFFFFFFFFull;
    Bytes message(SMB2Header::Length + 24);
    header.WriteBytes(message, 0);
    LittleEndianWriter::WriteUInt16(message, SMB2Header::Length, 24);
    message[SMB2Header::Length + 2] = 0x01;  // level II
    FileID{5, 6}.WriteBytes(message, SMB2Header::Length + 8);
    return message;
}

std::uint8_t FileByte(std::size_t offset) { return static_cast<std::uint8_t>((offset * 29 + offset / 251 + 3) & 0xFF); }

// What the peer does with the READ or QUERY_DIRECTORY request of one connection.
struct Script {
    const Protection* Guard;
    std::uint64_t FileSize = 0;
    Forgery Answer = Forgery::None;
    bool CloseAfterForgery = false;
    std::atomic<int>* Unprotected = nullptr;  // requests that came without the protection asked for
};

bool ProtectedAsAsked(PeerConnection& c, const Protection& p, const Bytes& request) {
    return p.Encrypted() ? c.LastWasEncrypted() : SignedWith(request, c.Session.SigningKey, p.Dialect);
}

// Logs in, answers as a genuine server, and answers the READ or the first QUERY_DIRECTORY as the
// script says. Returns when the client goes away, or at once after a forgery it closes after.
void Serve(PeerConnection& c, const Script& s) {
    const Protection& p = *s.Guard;
    if (!c.AcceptLogin(p.Dialect, p.SecurityMode, p.SessionFlags, Secret, 1 << 20, 64, LargeMtu)) return;
    bool listed = false;
    while (auto message = c.Receive()) {
        const bool encrypted = c.LastWasEncrypted();
        const SMB2Header header = SMB2Header::Read(*message, 0);
        auto send = [&](SMB2Command& response, NTStatus status = NTStatus::STATUS_SUCCESS) {
            Bytes reply = c.BuildReply(*message, response, status);
            if (header.Command == SMB2CommandName::TreeConnect) LittleEndianWriter::WriteUInt32(reply, 36, FileTreeId);
            c.SendMessage(AsRequested(c, *message, encrypted, std::move(reply)));
        };
        auto forge = [&](SMB2Command& response) {
            if (!ProtectedAsAsked(c, p, *message)) ++*s.Unprotected;
            if (s.Answer == Forgery::None || s.Answer == Forgery::PlainInterim) {
                // What real servers send before a reply: oplock breaks nobody asked for (in the clear,
                // and in 3.0 also in a transform of the session) and an unsigned interim response,
                // encrypted when its request was.
                c.SendMessage(OplockBreakNotification());
                if (IsSMB3(p.Dialect)) c.SendEncrypted(OplockBreakNotification());
                ErrorResponse pending(header.Command);
                pending.Header.Flags = SMB2PacketHeaderFlags::AsyncCommand;
                pending.Header.AsyncId = 77;
                Bytes interim = c.BuildReply(*message, pending, NTStatus::STATUS_PENDING, 8);
                if (encrypted && s.Answer == Forgery::None) c.SendEncrypted(interim);
                else c.SendMessage(interim);
            }
            c.SendMessage(Forge(c, *message, encrypted, c.BuildReply(*message, response), s.Answer));
            return s.Answer != Forgery::None && s.CloseAfterForgery;
        };
        switch (header.Command) {
            case SMB2CommandName::TreeConnect: {
                TreeConnectResponse tree;
                tree.ShareFlags = p.ShareFlags;
                send(tree);
                break;
            }
            case SMB2CommandName::Create: {
                CreateResponse file;
                file.EndofFile = s.FileSize;
                file.FileId = FileID{5, 6};
                send(file);
                break;
            }
            case SMB2CommandName::Read: {
                const std::uint64_t offset = LittleEndianConverter::ToUInt64(*message, 64 + 8);
                const std::uint32_t length = LittleEndianConverter::ToUInt32(*message, 64 + 4);
                ReadResponse data;
                data.Data.resize(length);
                // A forger's bytes differ from the file's.
                for (std::uint32_t k = 0; k < length; ++k)
                    data.Data[k] = s.Answer == Forgery::None || IsDataOffset(s.Answer) ? FileByte(offset + k) : 0xF0;
                if (forge(data)) return;
                break;
            }
            case SMB2CommandName::QueryDirectory: {
                if (listed) {
                    ErrorResponse done(SMB2CommandName::QueryDirectory);
                    send(done, NTStatus::STATUS_NO_MORE_FILES);
                    break;
                }
                listed = true;
                QueryDirectoryResponse page;
                QueryDirectoryFileInformation entry;
                entry.FileName = s.Answer == Forgery::None ? "episode.mkv" : "planted.mkv";
                page.OutputBuffer = entry.GetBytes();
                if (forge(page)) return;
                break;
            }
            case SMB2CommandName::Close: {
                CloseResponse closed;
                send(closed);
                break;
            }
            case SMB2CommandName::TreeDisconnect: {
                TreeDisconnectResponse done;
                send(done);
                break;
            }
            case SMB2CommandName::Logoff: {
                LogoffResponse done;
                send(done);
                break;
            }
            default: return;
        }
    }
}

}  // namespace forged_replies

using namespace forged_replies;

// A forged READ reply is refused on both read paths: nothing of it is reported as read, the read
// fails as on a lost connection after reconnecting once, and the user's next read gets the file.
// The genuine rows read past oplock breaks and an interim response.
TEST(ForgedReplies, ReadRepliesThatAreNotProtectedAsAskedAreRefused) {
    struct ReadPath {
        const char* Name;
        std::uint32_t Size;
    };
    const ReadPath paths[] = {{"whole packet", 4096}, {"direct", 300000}};
    for (const auto& guard : Protections) {
        for (const auto& path : paths) {
            std::vector<std::pair<ForgeryCase, bool>> cases = {{{"genuine", Forgery::None, nullptr}, false}};
            for (const auto& forgery : Forgeries) {
                if (!Applies(forgery.Kind, guard)) continue;
                cases.push_back({forgery, false});
                if (!IsDataOffset(forgery.Kind)) cases.push_back({forgery, true});
            }
            for (const auto& [forgery, closeAfter] : cases) {
                SCOPED_TRACE(std::string(guard.Name) + ", " + path.Name + ", " + forgery.Name +
                             (closeAfter ? ", then closed" : ""));
                std::atomic<int> connections{0}, unprotected{0};
                ScriptedPeer peer([&](PeerConnection& c) {
                    // The first two connections forge (the read and its reconnect), later ones are genuine.
                    const bool forging = ++connections <= 2;
                    Serve(c, {&guard, path.Size, forging ? forgery.Kind : Forgery::None, closeAfter, &unprotected});
                });
                SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", Secret}, "share", "file.mkv");
                reader.SetReadAhead(0);
                reader.SetMaxReadsInFlight(1);  // one READ of the whole size
                reader.Open();
                ASSERT_EQ(reader.Size(), path.Size);
                std::vector<std::uint8_t> buffer(path.Size, 0);
                // A read expected to work; a failure is reported and the table goes on.
                auto read = [&]() -> std::size_t {
                    try {
                        return reader.Read(0, buffer);
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << e.what();
                        return 0;
                    }
                };
                auto holdsTheFile = [&] {
                    for (std::size_t k = 0; k < buffer.size(); ++k)
                        if (buffer[k] != FileByte(k)) return false;
                    return true;
                };
                if (forgery.Kind == Forgery::None) {
                    EXPECT_EQ(read(), path.Size);
                    EXPECT_TRUE(holdsTheFile());
                    EXPECT_EQ(reader.ReconnectCount(), 0);
                } else {
                    try {
                        const std::size_t count = reader.Read(0, buffer);
                        ADD_FAILURE() << "read " << count << " bytes";
                    } catch (const SMB2Error& e) {
                        // The failure of a lost connection, with the refusal as its reason.
                        EXPECT_EQ(e.Status, NTStatus::STATUS_INVALID_SMB) << e.what();
                        const std::string text = e.what();
                        EXPECT_NE(text.find("was lost and did not come back"), std::string::npos) << text;
                        EXPECT_NE(text.find(forgery.Reason), std::string::npos) << text;
                    }
                    EXPECT_EQ(reader.ReconnectCount(), 1);
                    // Trying again reads the file from a genuine server, none of the forged bytes.
                    EXPECT_EQ(read(), path.Size);
                    EXPECT_TRUE(holdsTheFile());
                    EXPECT_EQ(connections.load(), 3);
                }
                reader.Close();
                EXPECT_TRUE(peer.WaitIdle());
                EXPECT_EQ(unprotected.load(), 0) << "a request went out without the protection asked for";
                EXPECT_EQ(peer.Failure(), "");
            }
        }
    }
}

// A forged directory reply adds nothing to a listing: the listing ends as on a lost connection. The
// genuine rows list past oplock breaks and an interim response.
TEST(ForgedReplies, ListingRepliesThatAreNotProtectedAsAskedAreRefused) {
    for (const auto& guard : Protections) {
        std::vector<std::pair<ForgeryCase, bool>> cases = {{{"genuine", Forgery::None, nullptr}, false}};
        for (const auto& forgery : Forgeries) {
            if (!Applies(forgery.Kind, guard) || IsDataOffset(forgery.Kind)) continue;
            cases.push_back({forgery, false});
            cases.push_back({forgery, true});
        }
        for (const auto& [forgery, closeAfter] : cases) {
            SCOPED_TRACE(std::string(guard.Name) + ", " + forgery.Name + (closeAfter ? ", then closed" : ""));
            std::atomic<int> unprotected{0};
            ScriptedPeer peer([&](PeerConnection& c) { Serve(c, {&guard, 0, forgery.Kind, closeAfter, &unprotected}); });
            SMB2Client client;
            ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port())) << client.LastError();
            ASSERT_EQ(client.Login("127.0.0.1", "user", Secret), NTStatus::STATUS_SUCCESS) << client.LastError();
            auto [store, status] = client.TreeConnect("media");
            ASSERT_TRUE(store) << ToString(status);
            auto folder = store->CreateFile("shows", AccessMask::GenericRead, FileAttributes::Directory, 1, FILE_OPEN,
                                            CreateOptions::DirectoryFile);
            ASSERT_TRUE(folder.Handle) << ToString(folder.Code);
            auto listing = store->QueryDirectory(*folder.Handle, "*", FileInformationClass::FileDirectoryInformation);
            if (forgery.Kind == Forgery::None) {
                EXPECT_EQ(listing.Code, NTStatus::STATUS_NO_MORE_FILES);
                ASSERT_EQ(listing.Entries.size(), 1u);
                EXPECT_EQ(listing.Entries[0].FileName, "episode.mkv");
                EXPECT_TRUE(client.IsConnected());
            } else {
                EXPECT_EQ(listing.Code, NTStatus::STATUS_INVALID_SMB);
                EXPECT_TRUE(listing.Entries.empty());
                EXPECT_FALSE(client.IsConnected());
                EXPECT_NE(client.LastError().find(forgery.Reason), std::string::npos) << client.LastError();
            }
            client.Disconnect();
            EXPECT_TRUE(peer.WaitIdle());
            EXPECT_EQ(unprotected.load(), 0) << "a request went out without the protection asked for";
            EXPECT_EQ(peer.Failure(), "");
        }
    }
}
