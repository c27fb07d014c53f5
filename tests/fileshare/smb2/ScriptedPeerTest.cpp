/*
 * Checks how the SMB2 client and the file reader behave when a server answers late, wrongly,
 * endlessly or not at all. In most tests a script plays the server on the peer's thread while the
 * test body plays the client, then compares statuses, error texts and what the peer recorded. Data
 * used by both threads is atomic, guarded by a mutex, or read only after WaitIdle has seen the
 * script return. Variables a script captures are declared before its peer, so they outlive the
 * thread that uses them.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "core/CancelToken.h"

#include "ScriptedPeer.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2Cryptography.h"
#include "fileshare/smb2/SMB2FileReader.h"
#include "fileshare/smb2/SMB2FileStore.h"
#include "fileshare/smb2/ServerService.h"
#include "fileshare/smb2/ListingBounds.h"
#include "fileshare/smb2/NameServiceClient.h"
#include "fileshare/smb2/SessionPacket.h"
#include "fileshare/smb2/NetBiosUtils.h"
#include "fileshare/smb2/ChallengeMessage.h"
#include "fileshare/smb2/TextEncoding.h"

using namespace rz::smb2;
using namespace rz::smb2::test;
using namespace std::chrono_literals;

namespace {

// Scripts pass the same value to AcceptLogin, which recomputes the client's proof from it; a login
// only succeeds when both sides agree.
constexpr const char* Password = "secret";

// A UDP port on 127.0.0.1 with nobody listening.
std::uint16_t FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is 0, so the system picks a free one. Closing the socket afterwards
    // leaves that port without an answer.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}

// Connects and logs in while being constructed, and throws with the client's error text if either
// step fails. A test that gets past this declaration has a logged-in session.
struct Client {
    SMB2Client client;
    explicit Client(std::uint16_t port) {
        if (!client.Connect("127.0.0.1", port)) throw std::runtime_error("connect: " + client.LastError());
        NTStatus status = client.Login("127.0.0.1", "user", Password);
        if (status != NTStatus::STATUS_SUCCESS) throw std::runtime_error("login: " + ToString(status) + " " + client.LastError());
    }
};

}  // namespace

// Login is refused at its first SESSION_SETUP, so exactly two requests reach the peer and their
// headers can be compared for both dialects.
TEST(ScriptedPeer, MessageIdsAndCreditsPerDialect) {
    for (auto dialect : {SMB2Dialect::SMB210, SMB2Dialect::SMB202}) {
        std::mutex mutex;
        std::vector<SMB2Header> seen;
        ScriptedPeer peer([&](PeerConnection& c) {
            // Record the headers of negotiate and both session setups.
            auto negotiate = c.Receive();
            // Held until the script returns, Drain included. The test thread therefore takes the
            // mutex only after Disconnect and WaitIdle; earlier it would block for as long as the
            // connection lasted.
            std::lock_guard lock(mutex);
            seen.push_back(HeaderOf(*negotiate));
            NegotiateResponse nr;
            nr.DialectRevision = dialect;
            nr.MaxTransactSize = nr.MaxReadSize = nr.MaxWriteSize = 65536;
            c.Reply(*negotiate, nr, NTStatus::STATUS_SUCCESS, 1);
            auto setup = c.Receive();
            seen.push_back(HeaderOf(*setup));
            ErrorResponse refused(SMB2CommandName::SessionSetup);
            c.Reply(*setup, refused, NTStatus::STATUS_LOGON_FAILURE, 1);
            Drain(c);
        });
        SMB2Client client;
        ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port())) << client.LastError();
        EXPECT_EQ(client.Login("d", "u", "p"), NTStatus::STATUS_LOGON_FAILURE);
        // Ends the script's Drain. Without it WaitIdle would depend on the peer's idle limit
        // running out.
        client.Disconnect();
        ASSERT_TRUE(peer.WaitIdle());
        std::lock_guard lock(mutex);
        ASSERT_EQ(seen.size(), 2u);
        // NEGOTIATE goes out before a dialect is agreed, so the expected header is the same in
        // both runs. The dialect only shows in the message after it.
        EXPECT_EQ(seen[0].MessageId, 0u);
        EXPECT_EQ(seen[0].CreditCharge, 1);
        EXPECT_EQ(seen[0].Credits, 16);
        EXPECT_EQ(seen[1].MessageId, 1u);
        // Multi-credit requests came with SMB 2.1. Under 2.0.2 the charge has to stay 0, and the
        // client asks for a single credit instead of 16.
        if (dialect == SMB2Dialect::SMB202) {
            EXPECT_EQ(seen[1].CreditCharge, 0);
            EXPECT_EQ(seen[1].Credits, 1);
        } else {
            EXPECT_EQ(seen[1].CreditCharge, 1);
            EXPECT_EQ(seen[1].Credits, 16);
        }
    }
}

// Three tree connects meet three answers: a pending notice and a prompt reply, a pending notice
// and a reply 700 ms later, and a plain reply. The middle one must time out although the notice
// arrived in time.
TEST(ScriptedPeer, InterimPendingIsSkippedAndDoesNotExtendTheTimeout) {
    ScriptedPeer peer([](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
        for (int round = 0; round < 3; ++round) {
            Bytes request = Expect(c, SMB2CommandName::TreeConnect);
            if (round < 2) {
                ErrorResponse pending(SMB2CommandName::TreeConnect);
                // BuildReply adds the response flag to this one, so the notice goes out marked
                // both asynchronous and as a reply.
                pending.Header.Flags = SMB2PacketHeaderFlags::AsyncCommand;
                pending.Header.AsyncId = 99;
                // The notice grants no credits; the final answer that follows brings them.
                c.Reply(request, pending, NTStatus::STATUS_PENDING, 0);
            }
            if (round == 1) std::this_thread::sleep_for(700ms);  // a slow peer on purpose
            TreeConnectResponse tree;
            c.Reply(request, tree);
        }
        Drain(c);
    });
    Client c(peer.Port());
    EXPECT_EQ(c.client.TreeConnect("a").second, NTStatus::STATUS_SUCCESS);
    // Shorter than the peer's 700 ms pause. If the pending notice restarted or suspended the
    // clock, the next call would succeed instead of failing.
    c.client.SetResponseTimeout(300ms);
    EXPECT_EQ(c.client.TreeConnect("b").second, NTStatus::STATUS_INVALID_SMB);
    // The late answer is dropped; the connection serves the next request.
    c.client.SetResponseTimeout(5000ms);
    // The peer is still in its pause when this request goes out. The late answer to the second
    // request therefore arrives first and must not be taken for the answer to this one.
    EXPECT_EQ(c.client.TreeConnect("c").second, NTStatus::STATUS_SUCCESS);
    EXPECT_TRUE(c.client.IsConnected());
    c.client.Disconnect();
    EXPECT_TRUE(peer.WaitIdle());
    EXPECT_EQ(peer.Failure(), "");
}

// The reply is well formed except for its command code. The client has to drop the connection,
// with a reason in LastError, rather than wait for an answer it can use.
TEST(ScriptedPeer, UnknownCommandClosesTheConnectionWithAReason) {
    ScriptedPeer peer([](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
        Bytes request = Expect(c, SMB2CommandName::TreeConnect);
        TreeConnectResponse tree;
        Bytes reply = c.BuildReply(request, tree);
        // The command is the 16-bit field at header offset 12. SMB2 defines commands up to 0x0012,
        // so 0x0013 is the first unknown one.
        LittleEndianWriter::WriteUInt16(reply, 12, 0x0013);
        c.SendMessage(reply);
        Drain(c);
    });
    Client c(peer.Port());
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(c.client.TreeConnect("a").second, NTStatus::STATUS_INVALID_SMB);
    // The time bound tells an immediate refusal from a request that merely ran into its response
    // timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_FALSE(c.client.IsConnected());
    EXPECT_FALSE(c.client.IsLoggedIn());
    EXPECT_NE(c.client.LastError().find("Invalid SMB2 command 0x0013"), std::string::npos) << c.client.LastError();
}

// A length the client cannot hold must be refused from the packet header alone, without waiting
// for the body.
TEST(ScriptedPeer, OversizePacketFailsAtOnceInsteadOfStalling) {
    ScriptedPeer peer([](PeerConnection& c) {
        c.Receive();
        // The three length bytes announce 16777215 bytes, but only 996 follow. A client that
        // believed the header would wait for the rest while the script sits in Drain.
        Bytes header{0x00, 0xFF, 0xFF, 0xFF};
        header.resize(1000, 0xAA);
        c.SendRaw(header);
        Drain(c);
    });
    SMB2Client client;
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect("127.0.0.1", peer.Port()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_NE(client.LastError().find("larger than the receive buffer"), std::string::npos) << client.LastError();
}

// Covers a whole encrypted session: login in clear, an encrypted tree connect, then an answer
// whose tag is damaged and which must cost the client its session.
TEST(ScriptedPeer, EncryptedSessionAndCorruptedTag) {
    std::atomic<bool> setupInClear{false}, treeEncrypted{false};
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB300, 1, SessionFlags::EncryptData, Password)) return;
        // The flag describes the last message received, here the second SESSION_SETUP. It has to
        // be read before the next Expect replaces it.
        setupInClear = !c.LastWasEncrypted();
        Bytes request = Expect(c, SMB2CommandName::TreeConnect);
        treeEncrypted = c.LastWasEncrypted();
        TreeConnectResponse tree;
        c.SendEncrypted(c.BuildReply(request, tree));

        request = Expect(c, SMB2CommandName::Create);
        CreateResponse create;
        Bytes transformed = SMB2Cryptography::TransformMessage(c.Session.ServerOutKey, c.BuildReply(request, create),
                                                               c.Session.SessionId);
        // The tag takes bytes 4 to 19 of the transform header, right after the protocol id. The
        // cipher text is untouched, so only the authentication can fail.
        transformed[10] ^= 0x01;  // inside the tag
        c.SendMessage(transformed);
        Drain(c);
    });
    Client c(peer.Port());
    EXPECT_TRUE(c.client.EncryptSessionData());
    auto [store, status] = c.client.TreeConnect("secure");
    ASSERT_TRUE(store) << ToString(status) << " " << c.client.LastError();
    EXPECT_TRUE(store->EncryptShareData());
    auto created = store->CreateFile("x", AccessMask::GenericRead, 0, 1, FILE_OPEN, 0);
    // A failed tag shows up as an ordinary error status for the caller, but the connection is
    // closed as well.
    EXPECT_EQ(created.Code, NTStatus::STATUS_INVALID_SMB);
    EXPECT_FALSE(c.client.IsConnected());
    EXPECT_FALSE(c.client.EncryptSessionData());  // the lost session's state is gone
    EXPECT_EQ(c.client.SessionId(), 0u);
    EXPECT_NE(c.client.LastError().find("authentication value did not match"), std::string::npos) << c.client.LastError();
    // The flags below are set by the script, so they are checked once it has returned.
    ASSERT_TRUE(peer.WaitIdle());
    EXPECT_TRUE(setupInClear);
    EXPECT_TRUE(treeEncrypted);
    EXPECT_EQ(peer.Failure(), "");
}

// The tree connect request arrives encrypted and is answered in clear and unsigned. The content is
// valid, so the missing protection is the only ground for refusing it.
TEST(ScriptedPeer, PlainAnswerInAnEncryptedSessionIsRefused) {
    ScriptedPeer peer([](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB300, 1, SessionFlags::EncryptData, Password)) return;
        Bytes request = Expect(c, SMB2CommandName::TreeConnect);
        TreeConnectResponse tree;
        c.Reply(request, tree);
        Drain(c);
    });
    Client c(peer.Port());
    EXPECT_EQ(c.client.TreeConnect("a").second, NTStatus::STATUS_INVALID_SMB);
    EXPECT_FALSE(c.client.IsConnected());
    EXPECT_NE(c.client.LastError().find("neither properly signed nor encrypted"), std::string::npos) << c.client.LastError();
}

// The transform uses the right key but names a session id one higher. Its tag fits that header, so
// decryption alone would not reveal the mismatch; the client must compare the ids.
TEST(ScriptedPeer, TransformForAnotherSessionIsRefused) {
    ScriptedPeer peer([](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB300, 1, SessionFlags::EncryptData, Password)) return;
        Bytes request = Expect(c, SMB2CommandName::TreeConnect);
        TreeConnectResponse tree;
        c.SendMessage(SMB2Cryptography::TransformMessage(c.Session.ServerOutKey, c.BuildReply(request, tree),
                                                         c.Session.SessionId + 1));
        Drain(c);
    });
    Client c(peer.Port());
    EXPECT_EQ(c.client.TreeConnect("a").second, NTStatus::STATUS_INVALID_SMB);
    EXPECT_NE(c.client.LastError().find("another session"), std::string::npos) << c.client.LastError();
}

// Signing is required, first with a correct exchange and then with a reply altered after signing.
// The good round shows that the refusal in the second comes from the altered byte and not from
// signing as such.
TEST(ScriptedPeer, SignedRequestsAndForgedResponseSignature) {
    std::atomic<bool> treeSignedCorrectly{false};
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 0x0003, 0, Password)) return;
        Bytes request = Expect(c, SMB2CommandName::TreeConnect);
        // Both conditions matter: the flag shows that the client claims to sign, and the
        // verification shows that the signature fits the bytes as received.
        treeSignedCorrectly = HeaderOf(request).IsSigned() &&
                              SMB2Cryptography::VerifySignature(request, c.Session.SigningKey, SMB2Dialect::SMB210);
        TreeConnectResponse tree;
        Bytes reply = c.BuildReply(request, tree);
        SMB2Cryptography::SignMessage(reply, c.Session.SigningKey, SMB2Dialect::SMB210);
        c.SendMessage(reply);

        request = Expect(c, SMB2CommandName::Create);
        CreateResponse create;
        reply = c.BuildReply(request, create);
        SMB2Cryptography::SignMessage(reply, c.Session.SigningKey, SMB2Dialect::SMB210);
        // Byte 70 lies behind the 64-byte header. Command, message id and the signature itself
        // stay intact, so the reply still matches its request and only the check over the body can
        // fail.
        reply[70] ^= 0x01;  // body changed after signing
        c.SendMessage(reply);
        Drain(c);
    });
    Client c(peer.Port());
    EXPECT_TRUE(c.client.SigningRequired());
    auto [store, status] = c.client.TreeConnect("a");
    ASSERT_TRUE(store) << ToString(status) << " " << c.client.LastError();
    EXPECT_EQ(store->CreateFile("f", AccessMask::GenericRead, 0, 1, FILE_OPEN, 0).Code, NTStatus::STATUS_INVALID_SMB);
    EXPECT_NE(c.client.LastError().find("neither properly signed"), std::string::npos) << c.client.LastError();
    ASSERT_TRUE(peer.WaitIdle());
    EXPECT_TRUE(treeSignedCorrectly);
}

namespace {

// IPC$ and the srvsvc pipe up to the bind answer; returns the bind request.
void OpenPipe(PeerConnection& c) {
    // Answers TREE_CONNECT and CREATE only; the bind request that follows is left for the script
    // to take with Expect.
    AnswerTreeConnect(c);
    Bytes create = Expect(c, SMB2CommandName::Create);
    CreateResponse pipe;
    // ReplyIoctl names the same file id, so its answers belong to the pipe opened here.
    pipe.FileId = FileID{1, 2};
    c.Reply(create, pipe);
}

// Sends one RPC message as the output of a pipe transaction, which is how the client receives the
// answers to its bind and to its first call.
void ReplyIoctl(PeerConnection& c, const Bytes& request, const Bytes& output) {
    IOCtlResponse response;
    response.CtlCode = FSCTL_PIPE_TRANSCEIVE;
    response.FileId = FileID{1, 2};
    response.Output = output;
    c.Reply(request, response);
}

}  // namespace

// The server may refuse at two points: the bind itself, or the call after an accepted bind. Both
// must reach the caller as the same status and leave the pipe without a CLOSE.
TEST(ScriptedPeer, BindNakAndFaultPduAreNotSupported) {
    for (bool nak : {true, false}) {
        std::mutex mutex;
        std::vector<SMB2CommandName> after;
        ScriptedPeer peer([&](PeerConnection& c) {
            if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
            OpenPipe(c);
            Bytes bind = Expect(c, SMB2CommandName::IOCtl);
            if (nak) {
                BindNakPDU refusal;
                refusal.RejectReason = 4;
                refusal.VersionsSupported = {{5, 0}};
                ReplyIoctl(c, bind, refusal.GetBytes());
            } else {
                BindAckPDU ack;
                ack.MaxTransmitFragmentSize = 4280;
                // One accepted result with the NDR transfer syntax takes the client past the bind,
                // so that the fault meets the call itself.
                ack.ResultList.push_back({0, 0, RemoteServiceHelper::NDRTransferSyntax()});
                ReplyIoctl(c, bind, ack.GetBytes());
                Bytes call = Expect(c, SMB2CommandName::IOCtl);
                FaultPDU fault;
                fault.Status = 0x1C010003;
                ReplyIoctl(c, call, fault.GetBytes());
            }
            // Notes the commands that arrive after the refusal. The mutex is taken for one message
            // at a time, so it is free while the script waits in Receive.
            while (auto message = c.Receive()) {
                std::lock_guard lock(mutex);
                after.push_back(HeaderOf(*message).Command);
                TreeDisconnectResponse done;
                // Whatever the request was, BuildReply copies its command into the header. An
                // unexpected CLOSE would thus be answered and recorded, and show up in the
                // comparison instead of stalling the client.
                c.Reply(*message, done);
            }
        });
        Client c(peer.Port());
        auto [shares, status] = c.client.ListShares();
        EXPECT_FALSE(shares);
        EXPECT_EQ(status, NTStatus::STATUS_NOT_SUPPORTED);
        c.client.Disconnect();
        ASSERT_TRUE(peer.WaitIdle());
        std::lock_guard lock(mutex);
        // No CLOSE of the pipe: the tree disconnect releases it.
        EXPECT_EQ(after, std::vector<SMB2CommandName>{SMB2CommandName::TreeDisconnect}) << "nak=" << nak;
    }
}

// The first fragment answers the call itself, the other two are fetched by READ. The client must
// ask for no more than the fragment size granted in the bind, and put the parts together before
// decoding.
TEST(ScriptedPeer, ShareListInThreeFragmentsOfTheGrantedSize) {
    std::atomic<std::uint32_t> ioctlMaxOutput{0}, readLength{0};
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
        OpenPipe(c);
        Bytes bind = Expect(c, SMB2CommandName::IOCtl);
        BindAckPDU ack;
        // Granted here and expected twice below: as the output limit of the call and as the length
        // of the READs.
        ack.MaxTransmitFragmentSize = 1024;
        ack.ResultList.push_back({0, 0, RemoteServiceHelper::NDRTransferSyntax()});
        ReplyIoctl(c, bind, ack.GetBytes());

        NetrShareEnumResponse response;
        response.InfoStruct.HasContainer = true;
        response.InfoStruct.Entries.emplace();
        // The long remark only adds bulk, so that the list is worth splitting into three parts.
        auto add = [&](const char* name, std::uint32_t type) {
            ShareInfo1Entry e;
            e.NetName = name;
            e.SetTypeValue(type);
            e.Remark = std::string(100, 'x');
            response.InfoStruct.Entries->push_back(e);
        };
        // The low bits of the type give the kind: 0 is a disk, 1 a printer, 3 an IPC share, while
        // 0x80000000 marks an administrative share. C$ and ADMIN$ are disks and stay; IPC$ and the
        // printer are expected to drop out.
        add("IPC$", 0x80000003);
        add("C$", 0x80000000);
        add("ADMIN$", 0x80000000);
        add("printer", 1);
        add("media", 0);
        add("docs", 0);
        // Names that would reach past their share in a path or a mount folder.
        add("..", 0);
        add("a\\..\\b", 0);
        add("x/../y", 0);
        Bytes stub = response.GetBytes();
        // Integer division may leave a remainder, which the last part takes: 1000 bytes would
        // split into 333, 333 and 334. The cuts ignore entry boundaries, so an entry can be spread
        // over two fragments.
        std::size_t third = stub.size() / 3;
        Bytes parts[3] = {Bytes(stub.begin(), stub.begin() + third), Bytes(stub.begin() + third, stub.begin() + 2 * third),
                          Bytes(stub.begin() + 2 * third, stub.end())};
        auto fragment = [&](int i) {
            ResponsePDU pdu;
            // Only the first and last parts carry a flag; the middle one has neither, which tells
            // the client to go on reading.
            pdu.Flags = (i == 0 ? PacketFlags::FirstFragment : 0) | (i == 2 ? PacketFlags::LastFragment : 0);
            pdu.Data = parts[i];
            return pdu.GetBytes();
        };
        Bytes call = Expect(c, SMB2CommandName::IOCtl);
        // The maximum output size stands at byte 44 of the IOCTL request body, after the 64-byte
        // header.
        ioctlMaxOutput = LittleEndianConverter::ToUInt32(call, 64 + 44);
        ReplyIoctl(c, call, fragment(0));
        for (int i = 1; i < 3; ++i) {
            Bytes read = Expect(c, SMB2CommandName::Read);
            // The length stands at byte 4 of the READ body. Both READs store it here, so the value
            // checked later is that of the last one.
            readLength = LittleEndianConverter::ToUInt32(read, 64 + 4);
            ReadResponse data;
            data.Data = fragment(i);
            c.Reply(read, data);
        }
        // After a complete answer the pipe is closed before the tree is left, in that order.
        // Expect throws on anything else, and the text then shows up in Failure.
        Bytes close = Expect(c, SMB2CommandName::Close);
        CloseResponse closed;
        c.Reply(close, closed);
        Bytes disconnect = Expect(c, SMB2CommandName::TreeDisconnect);
        TreeDisconnectResponse done;
        c.Reply(disconnect, done);
        Drain(c);
    });
    Client c(peer.Port());
    auto [shares, status] = c.client.ListShares();
    ASSERT_EQ(status, NTStatus::STATUS_SUCCESS) << c.client.LastError();
    ASSERT_TRUE(shares);
    // The order of the server's list is kept. The three names with dots or separators are missing
    // even though their type is that of a plain disk share.
    EXPECT_EQ(*shares, (std::vector<std::string>{"C$", "ADMIN$", "media", "docs"}));
    EXPECT_EQ(ioctlMaxOutput, 1024u);
    EXPECT_EQ(readLength, 1024u);
    c.client.Disconnect();
    ASSERT_TRUE(peer.WaitIdle());
    EXPECT_EQ(peer.Failure(), "");
}

// A page of directory entries: `count` entries named "<prefix><n>.mkv", or one entry whose name has
// `count` characters when `oneLongName` is set.
Bytes DirectoryPage(int first, int count, bool oneLongName = false) {
    Bytes page;
    // With a long name the count is the number of characters, so the page holds a single entry.
    const int entries = oneLongName ? 1 : count;
    for (int i = 0; i < entries; ++i) {
        QueryDirectoryFileInformation entry;
        entry.FileName = oneLongName ? std::string(static_cast<std::size_t>(count), 'n')
                                     : "f" + std::to_string(first + i) + ".mkv";
        Bytes bytes = entry.GetBytes();
        while (bytes.size() % 8) bytes.push_back(0);
        // The first four bytes of an entry give the distance to the next, so the padding has to be
        // counted in: an entry of 76 bytes is padded to 80 and gets 80 here. The last entry is
        // left alone, which ends the chain.
        if (i + 1 < entries) LittleEndianWriter::WriteUInt32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
        page.insert(page.end(), bytes.begin(), bytes.end());
    }
    return page;
}

TEST(ScriptedPeer, ListingEntriesThatCannotNameAFileInTheFolderAreLeftOut) {
    // Mixes names that cannot be one file in the listed folder with odd but valid ones. The name
    // with a NUL inside needs its length of 7 spelled out, because a plain literal would end at
    // the NUL.
    const std::vector<std::string> names = {".",
                                            "..",
                                            "film 1.mkv",
                                            "电影 第1集.mkv",
                                            "...mkv",
                                            "a\\..\\..\\b.mkv",
                                            "a/../b.mkv",
                                            "..\\up.mkv",
                                            std::string("x\0y.mkv", 7),
                                            "Show-2024"};
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
        AnswerTreeConnect(c);
        Bytes query = Expect(c, SMB2CommandName::QueryDirectory);
        QueryDirectoryResponse page;
        for (std::size_t i = 0; i < names.size(); ++i) {
            QueryDirectoryFileInformation entry;
            entry.FileName = names[i];
            Bytes bytes = entry.GetBytes();
            while (bytes.size() % 8) bytes.push_back(0);
            // Links the entries as DirectoryPage does: the padded size goes into each entry but
            // the last.
            if (i + 1 < names.size())
                LittleEndianWriter::WriteUInt32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
            page.OutputBuffer.insert(page.OutputBuffer.end(), bytes.begin(), bytes.end());
        }
        c.Reply(query, page);
        // The client goes on asking until it is told there is nothing more, so the second query
        // ends the listing.
        Bytes more = Expect(c, SMB2CommandName::QueryDirectory);
        ErrorResponse done(SMB2CommandName::QueryDirectory);
        c.Reply(more, done, NTStatus::STATUS_NO_MORE_FILES);
        Drain(c);
    });
    Client c(peer.Port());
    auto [store, status] = c.client.TreeConnect("media");
    ASSERT_TRUE(store) << ToString(status);
    // The peer does not check the handle, so none has to be opened first. The final status is the
    // server's end of the list, not a success code.
    auto listing = store->QueryDirectory(FileID{1, 1}, "*", FileInformationClass::FileDirectoryInformation);
    EXPECT_EQ(listing.Code, NTStatus::STATUS_NO_MORE_FILES);
    std::vector<std::string> listed;
    for (const auto& entry : listing.Entries) listed.push_back(entry.FileName);
    // A name that merely begins with dots is kept, as is one with spaces or Chinese characters.
    // Only the exact names "." and "..", a separator or a NUL rule an entry out.
    EXPECT_EQ(listed, (std::vector<std::string>{"film 1.mkv", "电影 第1集.mkv", "...mkv", "Show-2024"}));
    c.client.Disconnect();
    ASSERT_TRUE(peer.WaitIdle());
    EXPECT_EQ(peer.Failure(), "");
}

// Each case is built to reach one limit: many entries, many empty replies, or many bytes. The
// client must stop with ListingLimitExceeded, naming the limit and its value, and keep the
// connection.
TEST(ScriptedPeer, DirectoryListingThatNeverEndsStopsAtItsBound) {
    using Kind = ListingLimitExceeded::Kind;
    // PerPage has two meanings: entries per reply, or the length of the single name when LongName
    // is set. 400 replies of 500 entries come to 200000 entries, and 2300 names of 30000
    // characters to 138000000 bytes in UTF-16.
    struct Case {
        const char* Name;
        int PerPage;  // entries per reply; 0: empty replies
        bool LongName;
        Kind Limit;
        std::uint64_t Value;
        int StopAfter;  // replies, about twice those the bound allows
    };
    const Case cases[] = {
        {"500 new entries per reply", 500, false, Kind::DirectoryEntries, DirectoryListingGatherer::MaxEntries, 400},
        {"empty successful replies", 0, false, Kind::DirectoryReplies, DirectoryListingGatherer::MaxReplies, 20000},
        {"one long name per reply", 30000, true, Kind::DirectoryBytes, DirectoryListingGatherer::MaxBytes, 2300},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        std::atomic<int> answered{0};
        ScriptedPeer peer([&](PeerConnection& c) {
            if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
            AnswerTreeConnect(c);
            // Success and new entries for every query; well past the bound the peer ends the listing,
            // so a client without bounds gets a (far too long) listing instead of hanging.
            while (auto message = c.Receive()) {
                const auto command = HeaderOf(*message).Command;
                if (command == SMB2CommandName::QueryDirectory) {
                    QueryDirectoryResponse page;
                    // Counts from 0 and also numbers the names: round 2 with 500 entries per reply
                    // starts at f1000.mkv, so no reply repeats an earlier entry.
                    const int round = answered++;
                    if (round >= test.StopAfter) {
                        ErrorResponse done(SMB2CommandName::QueryDirectory);
                        c.Reply(*message, done, NTStatus::STATUS_NO_MORE_FILES);
                        continue;
                    }
                    // For 0 entries the buffer stays empty while the status is still success, so a
                    // client that only watches the status would ask for ever.
                    if (test.PerPage > 0) page.OutputBuffer = DirectoryPage(round * test.PerPage, test.PerPage, test.LongName);
                    c.Reply(*message, page);
                } else if (command == SMB2CommandName::TreeConnect) {
                    // Serves the tree connect made after the aborted listing, which proves that
                    // the session still works.
                    TreeConnectResponse tree;
                    c.Reply(*message, tree);
                }
            }
        });
        Client c(peer.Port());
        auto [store, status] = c.client.TreeConnect("media");
        ASSERT_TRUE(store) << ToString(status);
        try {
            auto listing = store->QueryDirectory(FileID{1, 1}, "*", FileInformationClass::FileDirectoryInformation);
            // Reached only when the listing came to an end, which means that the bound did not
            // take effect.
            ADD_FAILURE() << "listed " << listing.Entries.size() << " entries, " << ToString(listing.Code);
        } catch (const ListingLimitExceeded& e) {
            // Checking kind and value together makes sure that the intended limit stopped the
            // listing and not one of the other two.
            EXPECT_EQ(e.Limit, test.Limit) << e.what();
            EXPECT_EQ(e.Value, test.Value) << e.what();
        }
        // The connection is still fine for the next request.
        EXPECT_EQ(c.client.TreeConnect("other").second, NTStatus::STATUS_SUCCESS);
        c.client.Disconnect();
        ASSERT_TRUE(peer.WaitIdle());
    }
}

// The same idea for the share list: an RPC answer whose last fragment never comes. Small fragments
// must run into the limit on their number, large ones into the limit on their total size.
TEST(ScriptedPeer, ShareListWhoseFragmentsNeverEndStopsAtItsBound) {
    using Kind = ListingLimitExceeded::Kind;
    // The sizes keep the two limits apart. 8192 fragments of 16 bytes carry only 131072 bytes,
    // while 600 fragments of 60000 bytes carry 36000000.
    struct Case {
        const char* Name;
        std::size_t FragmentData;
        Kind Limit;
        std::uint64_t Value;
        std::size_t StopAfter;  // fragments, about twice those the bound allows
    };
    const Case cases[] = {
        {"small fragments", 16, Kind::ShareListFragments, FragmentAssembler::MaxFragments, 8192},
        {"large fragments", 60000, Kind::ShareListBytes, FragmentAssembler::MaxBytes, 600},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        ScriptedPeer peer([&](PeerConnection& c) {
            if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
            OpenPipe(c);
            Bytes bind = Expect(c, SMB2CommandName::IOCtl);
            BindAckPDU ack;
            // Large enough for the 60000 data bytes of the second case together with the header of
            // the fragment.
            ack.MaxTransmitFragmentSize = 61440;
            ack.ResultList.push_back({0, 0, RemoteServiceHelper::NDRTransferSyntax()});
            ReplyIoctl(c, bind, ack.GetBytes());
            ResponsePDU more;
            more.Flags = PacketFlags::FirstFragment;
            more.Data = Bytes(test.FragmentData, 0);
            Bytes call = Expect(c, SMB2CommandName::IOCtl);
            ReplyIoctl(c, call, more.GetBytes());
            // Only the fragment that answers the call is marked as first. The rest carry no flag,
            // so the same bytes can be built once and sent for each READ.
            more.Flags = 0;
            const Bytes fragment = more.GetBytes();
            // Fragments without the last-fragment flag; well past the bound the peer stops answering.
            std::size_t sent = 1;
            while (auto message = c.Receive()) {
                const auto command = HeaderOf(*message).Command;
                // The count starts at 1 for the fragment already sent with the call, and goes up
                // only when the command is a READ. Once it reaches StopAfter, a READ falls through
                // to the last branch.
                if (command == SMB2CommandName::Read && sent++ < test.StopAfter) {
                    ReadResponse data;
                    data.Data = fragment;
                    c.Reply(*message, data);
                } else if (command == SMB2CommandName::TreeDisconnect) {
                    TreeDisconnectResponse done;
                    c.Reply(*message, done);
                } else if (command == SMB2CommandName::Read) {
                    // Returning closes the connection, which ends the test for a client that would
                    // otherwise read on without limit.
                    return;
                }
            }
        });
        Client c(peer.Port());
        try {
            auto [shares, status] = c.client.ListShares();
            ADD_FAILURE() << "listed " << (shares ? shares->size() : 0) << " shares, " << ToString(status);
        } catch (const ListingLimitExceeded& e) {
            EXPECT_EQ(e.Limit, test.Limit) << e.what();
            EXPECT_EQ(e.Value, test.Value) << e.what();
        }
        // Giving up the list is a decision about one call; the connection has to survive it.
        EXPECT_TRUE(c.client.IsConnected());
        c.client.Disconnect();
        ASSERT_TRUE(peer.WaitIdle());
    }
}

// Transfers of up to 1048576 bytes are offered, worth 16 credits at 65536 bytes each, yet each
// reply grants just one. The directory query must be refused locally, before anything is sent.
TEST(ScriptedPeer, NotEnoughCreditsSendsNothing) {
    ScriptedPeer peer([](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password, 1048576, 1)) return;
        Bytes request = Expect(c, SMB2CommandName::TreeConnect);
        TreeConnectResponse tree;
        c.Reply(request, tree, NTStatus::STATUS_SUCCESS, 1);
        Drain(c);
    });
    Client c(peer.Port());
    auto [store, status] = c.client.TreeConnect("a");
    ASSERT_TRUE(store);
    std::uint16_t before = c.client.AvailableCredits();
    try {
        // The script has no answer ready for a query: if one were sent, the call would end in a
        // timeout instead of this exception.
        store->QueryDirectory(FileID{1, 1}, "*", FileInformationClass::FileDirectoryInformation);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not enough credits");
    }
    // The refused query must not have taken credits, or later requests would find fewer than the
    // server granted.
    EXPECT_EQ(c.client.AvailableCredits(), before);
}

// Three READs must be under way together, and their answers, sent in reverse order, must still
// land at their own offsets.
TEST(ScriptedPeer, ReaderKeepsSeveralReadsInFlightAndTakesAnswersInAnyOrder) {
    constexpr std::uint32_t chunk = 65536;
    // The division makes equal positions in different chunks differ, so swapped answers are
    // noticed: offset 0 gives 0 and offset 65536 gives 5. The product alone would give 0 for both.
    auto pattern = [](std::uint64_t offset) { return static_cast<std::uint8_t>((offset * 7 + offset / 251) & 0xFF); };
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password, chunk, 256)) return;
        AnswerTreeConnect(c);
        Bytes create = Expect(c, SMB2CommandName::Create);
        CreateResponse file;
        file.EndofFile = 3 * chunk;
        file.FileId = FileID{5, 6};
        c.Reply(create, file, NTStatus::STATUS_SUCCESS, 256);
        // All three READs arrive before any is answered; answer them last first.
        std::vector<Bytes> reads;
        // A reader that waits for each answer before sending the next READ would stall here.
        // Expect would then throw at the idle limit, and Failure would report it.
        for (int i = 0; i < 3; ++i) reads.push_back(Expect(c, SMB2CommandName::Read));
        for (int i = 2; i >= 0; --i) {
            // Offset and length are taken from the request itself, at bytes 8 and 4 of its body,
            // so each answer fits its READ whichever is served first.
            std::uint64_t offset = LittleEndianConverter::ToUInt64(reads[i], 64 + 8);
            std::uint32_t length = LittleEndianConverter::ToUInt32(reads[i], 64 + 4);
            ReadResponse data;
            data.Data.resize(length);
            for (std::uint32_t k = 0; k < length; ++k) data.Data[k] = pattern(offset + k);
            c.Reply(reads[i], data, NTStatus::STATUS_SUCCESS, 256);
        }
        AnswerClosing(c);
    });
    // Read at once, or as a player reads, in pieces taken straight from the socket where they come in turn.
    for (std::size_t piece : {std::size_t{3 * chunk}, std::size_t{chunk}, std::size_t{1000}}) {
        // The script runs anew for each connection, so one peer serves the three readers in turn.
        SCOPED_TRACE(piece);
        SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", Password}, "share", "dir/file.mkv");
        reader.Open();
        ASSERT_EQ(reader.Size(), 3u * chunk);
        std::vector<std::uint8_t> buffer(3 * chunk);
        for (std::size_t at = 0; at < buffer.size(); at += piece) {
            // The last piece may be shorter. With pieces of 1000, the 196608 bytes take 196 full
            // reads and one of 608.
            const std::size_t length = std::min(piece, buffer.size() - at);
            ASSERT_EQ(reader.Read(at, std::span(buffer.data() + at, length)), length);
        }
        for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], pattern(i)) << i;
        reader.Close();
        EXPECT_TRUE(peer.WaitIdle());
        EXPECT_EQ(peer.Failure(), "");
    }
}

// Once the server allows large transfers, each READ should use its full size. The answers are then
// sent as one long stream cut at awkward places, to test how the client puts packets together.
TEST(ScriptedPeer, ReaderAsksForTheServersLargestReadsAndTakesThemInPieces) {
    // 4 MiB per READ costs 64 credits at 65536 bytes each. Four of them need 256, which the 512
    // granted at login cover.
    constexpr std::uint32_t maxRead = 4u << 20;
    constexpr std::uint32_t largeMtu = 0x00000004;
    auto pattern = [](std::uint64_t offset) { return static_cast<std::uint8_t>((offset * 13 + offset / 4093) & 0xFF); };
    std::vector<std::uint32_t> lengths;
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password, maxRead, 512, largeMtu)) return;
        AnswerTreeConnect(c);
        Bytes create = Expect(c, SMB2CommandName::Create);
        CreateResponse file;
        file.EndofFile = 4ull * maxRead;
        file.FileId = FileID{5, 6};
        c.Reply(create, file, NTStatus::STATUS_SUCCESS, 512);
        std::vector<Bytes> reads;
        // All four are collected first, so the answers can be joined into a single stream.
        for (int i = 0; i < 4; ++i) reads.push_back(Expect(c, SMB2CommandName::Read));
        // The four answers go out as one stream in pieces that end inside packets and headers.
        Bytes stream;
        for (const auto& read : reads) {
            std::uint64_t offset = LittleEndianConverter::ToUInt64(read, 64 + 8);
            std::uint32_t length = LittleEndianConverter::ToUInt32(read, 64 + 4);
            lengths.push_back(length);
            ReadResponse data;
            data.Data.resize(length);
            for (std::uint32_t k = 0; k < length; ++k) data.Data[k] = pattern(offset + k);
            // Framed by hand because SendMessage would send each answer on its own, leaving no
            // piece that spans two packets.
            Bytes packet = SessionPacket::Message(c.BuildReply(read, data, NTStatus::STATUS_SUCCESS, 512)).GetBytes();
            stream.insert(stream.end(), packet.begin(), packet.end());
        }
        // The piece size does not divide the packets evenly. The 42nd piece, for example, covers
        // bytes 4099631 to 4199621 and so holds the end of the first answer and the start of the
        // second.
        for (std::size_t at = 0; at < stream.size(); at += 99991)
            c.SendRaw(ByteSpan(stream.data() + at, std::min<std::size_t>(99991, stream.size() - at)));
        AnswerClosing(c);
    });
    SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", Password}, "share", "dir/file.mkv");
    // Without read-ahead the only READs are those the single call below needs.
    reader.SetReadAhead(0);
    // Four READs of 4 MiB cover the whole 16 MiB file, and the script answers none until it holds
    // all four; a lower limit here would stall the test.
    reader.SetMaxReadsInFlight(4);
    reader.Open();
    std::vector<std::uint8_t> buffer(4ull * maxRead);
    ASSERT_EQ(reader.Read(0, buffer), buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], pattern(i)) << i;
    reader.Close();
    // The lengths are written on the peer's thread without a lock, so they may only be looked at
    // once the script has returned.
    EXPECT_TRUE(peer.WaitIdle());
    EXPECT_EQ(lengths, std::vector<std::uint32_t>(4, maxRead)) << "the server's read size, not a smaller cap";
    EXPECT_EQ(peer.Failure(), "");
}

// Follows the offsets the reader asks for. Reading at the start should fetch the next window too,
// reading on should use it without asking again, and a jump should still give the right bytes.
TEST(ScriptedPeer, ReaderAsksForTheNextWindowWhileTheCurrentOneIsRead) {
    constexpr std::uint32_t chunk = 65536;
    constexpr std::uint64_t fileSize = 8ull * chunk;
    auto pattern = [](std::uint64_t offset) { return static_cast<std::uint8_t>((offset * 5 + offset / 509) & 0xFF); };
    std::mutex mutex;
    std::vector<std::uint64_t> asked;  // offsets of the READs in the order they came
    // Takes the lock because the peer's thread may be adding an offset at the same moment.
    auto askedCount = [&] {
        std::lock_guard lock(mutex);
        return asked.size();
    };
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password, chunk, 256)) return;
        AnswerTreeConnect(c);
        Bytes create = Expect(c, SMB2CommandName::Create);
        CreateResponse file;
        file.EndofFile = fileSize;
        file.FileId = FileID{5, 6};
        c.Reply(create, file, NTStatus::STATUS_SUCCESS, 256);
        while (auto message = c.Receive()) {
            // Only READs are served in this loop. A CLOSE is answered and the rest of the goodbye
            // left to AnswerClosing; any other command ends the connection.
            if (HeaderOf(*message).Command != SMB2CommandName::Read) {
                if (HeaderOf(*message).Command == SMB2CommandName::Close) {
                    CloseResponse closed;
                    c.Reply(*message, closed);
                    AnswerClosing(c);
                }
                return;
            }
            std::uint64_t offset = LittleEndianConverter::ToUInt64(*message, 64 + 8);
            std::uint32_t length = LittleEndianConverter::ToUInt32(*message, 64 + 4);
            {
                // The lock covers just the note and is released before the data is built and sent,
                // so the test thread is not held up while it polls the count.
                std::lock_guard lock(mutex);
                asked.push_back(offset);
            }
            ReadResponse data;
            data.Data.resize(length);
            for (std::uint32_t k = 0; k < length; ++k) data.Data[k] = pattern(offset + k);
            c.Reply(*message, data, NTStatus::STATUS_SUCCESS, 256);
        }
    });
    SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", Password}, "share", "dir/file.mkv");
    // The window is two chunks and two READs may be under way. The first window is thus chunks 0
    // and 1, the one read ahead chunks 2 and 3.
    reader.SetReadAhead(2 * chunk);
    reader.SetMaxReadsInFlight(2);
    reader.Open();
    std::vector<std::uint8_t> buffer(1000);
    // Compares each byte with the pattern at its place in the file, so data from another window
    // counts as wrong even when the number of bytes is right.
    auto readsRight = [&](std::uint64_t offset) {
        if (reader.Read(offset, buffer) != buffer.size()) return false;
        for (std::size_t i = 0; i < buffer.size(); ++i)
            if (buffer[i] != pattern(offset + i)) return false;
        return true;
    };
    ASSERT_TRUE(readsRight(0));
    // The next window's READs go out without being asked for.
    for (int i = 0; i < 500 && askedCount() < 4; ++i) std::this_thread::sleep_for(10ms);
    {
        // The loop above waits up to 5 seconds, in steps of 10 ms, because the extra READs are
        // sent without a call that could be waited for.
        std::lock_guard lock(mutex);
        EXPECT_EQ(asked, (std::vector<std::uint64_t>{0, chunk, 2 * chunk, 3 * chunk}));
    }
    // Reading on takes the window already on its way: no READ of it goes out again.
    ASSERT_TRUE(readsRight(2 * chunk + 5));
    // The last 1000 bytes of chunk 3, and so the far end of the window that was read ahead.
    ASSERT_TRUE(readsRight(4 * chunk - 1000));
    {
        std::lock_guard lock(mutex);
        // Exactly one request for each of these chunks shows that the data under way was used and
        // not fetched twice.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), 2 * chunk), 1);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), 3 * chunk), 1);
    }
    // A jump elsewhere drops what was asked for ahead and still reads the right bytes, to the end.
    ASSERT_TRUE(readsRight(6 * chunk + 77));
    // Ends exactly at the end of the file, where no further window exists to be read ahead.
    ASSERT_TRUE(readsRight(fileSize - 1000));
    // Goes back to a chunk that was read earlier and has been passed since.
    ASSERT_TRUE(readsRight(chunk + 3));
    reader.Close();
    EXPECT_TRUE(peer.WaitIdle());
    EXPECT_EQ(peer.Failure(), "");
}

// Cancels a request the server already holds and never answers. The wait must end quickly with
// OperationCanceled, and the next request on the same connection must succeed.
TEST(ScriptedPeer, CancelStopsAWaitAndTheConnectionStaysUsable) {
    std::atomic<bool> asked{false};
    ScriptedPeer peer([&asked](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
        Expect(c, SMB2CommandName::TreeConnect);  // never answered
        // Set once the request has arrived. The canceller waits for it, so the case tested is a
        // wait for an answer and not a request stopped before it was sent.
        asked = true;
        Bytes second = Expect(c, SMB2CommandName::TreeConnect);
        TreeConnectResponse tree;
        c.Reply(second, tree);
        Drain(c);
    });
    Client c(peer.Port());
    rz::core::CancelSource cancel;
    // Cancelled once the peer holds the request.
    std::thread canceller([&] {
        // Gives up after 10 seconds, so a request that never arrives makes the test fail rather
        // than hang.
        for (int i = 0; i < 1000 && !asked; ++i) std::this_thread::sleep_for(10ms);
        cancel.Cancel();
    });
    auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(c.client.TreeConnect("slow", cancel.Token()), rz::core::OperationCanceled);
    EXPECT_TRUE(asked) << "cancelled before it was sent";
    // The script stays silent, so without the cancellation the call could only end by a timeout or
    // a lost connection.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // The thread uses locals of this test by reference and has to finish before they go away.
    canceller.join();
    // Answers the script's second Expect. The cancelled request is still unanswered at this point,
    // and that must not hold up this one.
    EXPECT_EQ(c.client.TreeConnect("fast").second, NTStatus::STATUS_SUCCESS);
}

// Counts the connections at two peers. A repeated Connect to the same end point must reuse the
// connection, while another host or port must replace it.
TEST(ScriptedPeer, ConnectToAnotherServerReplacesTheConnection) {
    std::atomic<int> firstConnections{0}, secondConnections{0};
    // Builds a script around a counter. The counter is captured by reference, so each peer counts
    // into its own variable and the test can read it.
    auto script = [](std::atomic<int>& counter) {
        return [&counter](PeerConnection& c) {
            ++counter;
            auto negotiate = c.Receive();
            if (!negotiate) return;
            NegotiateResponse nr;
            nr.DialectRevision = SMB2Dialect::SMB210;
            nr.MaxTransactSize = nr.MaxReadSize = nr.MaxWriteSize = 65536;
            c.Reply(*negotiate, nr);
            Drain(c);
        };
    };
    ScriptedPeer first(script(firstConnections)), second(script(secondConnections));
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", first.Port()));
    ASSERT_TRUE(client.Connect("127.0.0.1", first.Port()));  // same end point: nothing happens
    // Both host and port differ here, so the client has to leave the first peer; that ends the
    // first script's Drain.
    ASSERT_TRUE(client.Connect("localhost", second.Port())) << client.LastError();
    EXPECT_EQ(client.ServerName(), "localhost");
    client.Disconnect();
    ASSERT_TRUE(first.WaitIdle());
    ASSERT_TRUE(second.WaitIdle());
    // One connection although Connect was called twice for this peer.
    EXPECT_EQ(firstConnections, 1);
    EXPECT_EQ(secondConnections, 1);
}

namespace {

// Answers one node-status query on a loopback UDP port with the given names.
class NodeStatusResponder {
public:
    // Binds to a port the system picks and publishes it before the thread starts, so Port can be
    // used as soon as the object exists.
    explicit NodeStatusResponder(std::vector<NodeName> names) {
        _socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t length = sizeof addr;
        getsockname(_socket, reinterpret_cast<sockaddr*>(&addr), &length);
        Port = ntohs(addr.sin_port);
        _thread = std::thread([this, names = std::move(names)] {
            pollfd p{_socket, POLLIN, 0};
            // The wait is limited, so the destructor's join returns even when no query ever
            // arrives.
            if (poll(&p, 1, 5000) <= 0) return;
            Bytes buffer(1500);
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            ssize_t n = recvfrom(_socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // Twelve bytes are the fixed header of a name service packet. A shorter datagram holds
            // no question and is left unanswered.
            if (n < 12) return;
            buffer.resize(static_cast<std::size_t>(n));
            std::size_t offset = 12;
            // The order of the two tests matters: DecodeName moves the offset past the name, and
            // the second test reads the query type from there. A node status query asks for "*"
            // filled up with zero bytes to 16 characters, with type 0x21.
            QueryWasForStar = NetBiosUtils::DecodeName(buffer, offset) == std::string("*") + std::string(15, '\0') &&
                              BigEndianConverter::ToUInt16(buffer, offset) == 0x21;
            NodeStatusResponse response;
            response.Header.OpCode = 0x10;
            response.Header.ANCount = 1;
            response.Names = names;
            Bytes reply = response.GetBytes();
            sendto(_socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        });
    }
    ~NodeStatusResponder() {
        // Joined before closing, because the thread may still be waiting on the socket or replying
        // through it.
        _thread.join();
        close(_socket);
    }
    std::uint16_t Port = 0;
    std::atomic<bool> QueryWasForStar{false};

private:
    int _socket;
    std::thread _thread;
};

}  // namespace

// Over NetBIOS the client must open a session by name before NEGOTIATE. The modes are: the generic
// name is accepted; it is refused and the real name is then learned from the name service; or it
// is refused and no name can be learned.
TEST(ScriptedPeer, NetBiosSessionRequestBeforeNegotiate) {
    enum class Mode { Accept, RefuseThenAskName, RefuseWithoutName };
    for (Mode mode : {Mode::Accept, Mode::RefuseThenAskName, Mode::RefuseWithoutName}) {
        std::mutex mutex;
        std::vector<std::string> calledNames;
        ScriptedPeer peer([&](PeerConnection& c) {
            auto request = c.Receive();
            // 0x81 is a session request. Returning on anything else closes the connection, so a
            // client that went straight to NEGOTIATE would fail to connect.
            if (!request || c.LastPacketType() != 0x81) return;
            std::size_t offset = 0;
            std::string called = NetBiosUtils::DecodeName(*request, offset);
            // The request holds the called name and then the calling name. The second is decoded
            // only to move the offset, which must then stand at the end of the packet.
            NetBiosUtils::DecodeName(*request, offset);
            if (offset != request->size()) return;
            bool refuse;
            {
                std::lock_guard lock(mutex);
                calledNames.push_back(called);
                // Only the first connection is refused. In the mode with a name service the second
                // attempt, under the learned name, then gets through.
                refuse = mode != Mode::Accept && calledNames.size() == 1;
            }
            if (refuse) {
                // A negative session response: type 0x83, length 1 and the error code 0x82, which
                // the client is expected to quote in its error text.
                c.SendRaw(Bytes{0x83, 0, 0, 1, 0x82});
                // Waits for the client to give up this connection. The peer serves one connection
                // at a time, so the retry is accepted only after this script returns.
                Drain(c);
                return;
            }
            // A positive session response has no body, hence the length 0.
            c.SendRaw(Bytes{0x82, 0, 0, 0});
            c.SendRaw(Bytes{0x85, 0, 0, 0});  // keep-alives are ignored
            auto negotiate = c.Receive();
            if (!negotiate) return;
            NegotiateResponse nr;
            nr.DialectRevision = SMB2Dialect::SMB210;
            nr.MaxTransactSize = nr.MaxReadSize = nr.MaxWriteSize = 65536;
            c.Reply(*negotiate, nr);
            Drain(c);
        });
        const std::string serverName = NetBiosUtils::GetMSNetBiosName("FILESRV", 0x20);
        std::optional<NodeStatusResponder> responder;
        SMB2Client client;
        if (mode == Mode::RefuseThenAskName) {
            // The workgroup's group name comes first, so the client cannot simply take the first
            // entry; it has to pick the name of the file server.
            responder.emplace(std::vector<NodeName>{{NetBiosUtils::GetMSNetBiosName("WORKGROUP", 0x00), 0x8000},
                                                    {serverName, 0x0400}});
            client.SetNameServicePort(responder->Port);
        } else {
            // Nobody answers on this port. In the refusing mode the client therefore learns no
            // name and must report the refusal.
            client.SetNameServicePort(FreeUdpPort());
        }
        bool connected = client.Connect("127.0.0.1", peer.Port(), {}, SMBTransportType::NetBiosOverTCP);
        EXPECT_EQ(connected, mode != Mode::RefuseWithoutName) << client.LastError();
        if (connected) {
            EXPECT_EQ(client.Dialect(), SMB2Dialect::SMB210);
        }
        if (mode == Mode::RefuseWithoutName) {
            EXPECT_NE(client.LastError().find("refused the NetBIOS session (error 0x82)"), std::string::npos)
                << client.LastError();
        }
        client.Disconnect();
        ASSERT_TRUE(peer.WaitIdle());
        std::lock_guard lock(mutex);
        ASSERT_FALSE(calledNames.empty());
        // The first attempt uses the generic name in all three modes; a server's own name is only
        // looked up after a refusal.
        EXPECT_EQ(calledNames[0], NetBiosUtils::GetMSNetBiosName("*SMBSERVER", 0x20));
        if (mode == Mode::RefuseThenAskName) {
            // Exactly two attempts: the refused generic name, then the name the responder gave.
            ASSERT_EQ(calledNames.size(), 2u);
            EXPECT_EQ(calledNames[1], serverName);
            EXPECT_TRUE(responder->QueryWasForStar);
        }
    }
}

namespace {

// Adds a sink to the default logger for the life of the object.
class CapturedLog {
public:
    // The sink keeps a reference to the stream, so the stream has to be declared, and thereby
    // constructed, before it.
    CapturedLog() : _sink(std::make_shared<spdlog::sinks::ostream_sink_mt>(_text)) {
        spdlog::default_logger()->sinks().push_back(_sink);
    }
    // Removes whichever sink was added last. Captures must therefore end in the reverse order of
    // their start, with no other sink added in between and left there.
    ~CapturedLog() { spdlog::default_logger()->sinks().pop_back(); }
    int Count(const std::string& part) const {
        const std::string text = _text.str();
        int count = 0;
        // The search resumes one character after each match, so overlapping matches count too:
        // "aa" occurs twice in "aaa".
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }

private:
    std::ostringstream _text;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> _sink;
};

Bytes ChallengeBytes(std::uint64_t serverChallenge) {
    ChallengeMessage challenge;
    challenge.TargetName = "PEER";
    challenge.NegotiateFlags = NegotiateFlags::Unicode | NegotiateFlags::NTLMSessionSecurity |
                               NegotiateFlags::ExtendedSessionSecurity | NegotiateFlags::TargetInfo |
                               NegotiateFlags::Use128BitEncryption | NegotiateFlags::Sign;
    // The number is laid out with its low byte first, so a counter added to it changes the
    // challenge from its first byte on.
    auto value = LittleEndianConverter::GetBytes(serverChallenge);
    challenge.ServerChallenge.assign(value.begin(), value.end());
    challenge.TargetInfo = {{AVPairKey::NbDomainName, TextEncoding::ToUtf16LE("PEER")}};
    return challenge.GetBytes();
}

void AnswerNegotiate(PeerConnection& c) {
    auto negotiate = c.Receive();
    // The exception ends the script and becomes the peer's Failure text.
    if (!negotiate) throw std::runtime_error("no NEGOTIATE");
    NegotiateResponse nr;
    nr.DialectRevision = SMB2Dialect::SMB210;
    nr.MaxTransactSize = nr.MaxReadSize = nr.MaxWriteSize = 65536;
    c.Reply(*negotiate, nr);
}

}  // namespace

// Floods the client with valid replies that nobody waits for before sending the real one. They
// must not pile up in memory, add credits or fill the log.
TEST(ScriptedPeer, RepliesNoRequestWaitsForAreDroppedAndLoggedOnce) {
    constexpr int flood = 50000;
    ScriptedPeer peer([](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, Password)) return;
        Bytes request = Expect(c, SMB2CommandName::TreeConnect);
        TreeConnectResponse tree;
        Bytes reply = c.BuildReply(request, tree);
        // Well-formed replies to ids never sent and repeats of answered ones, each granting credits.
        Bytes stray = reply;
        for (int i = 0; i < flood; ++i) {
            // The message id is the 64-bit field at header offset 24. Odd rounds repeat id 1,
            // which the login has already used, and even rounds take ids far ahead: round 4 sends
            // id 1004.
            LittleEndianWriter::WriteUInt64(stray, 24, i % 2 ? 1 : 1000 + static_cast<std::uint64_t>(i));
            c.SendMessage(stray);
        }
        // The real answer comes last, so the client has to work through all 50000 strays before
        // its call can return.
        c.SendMessage(reply);
        Drain(c);
    });
    CapturedLog log;
    Client c(peer.Port());
    const std::uint16_t creditsBefore = c.client.AvailableCredits();
    auto [store, status] = c.client.TreeConnect("a");
    ASSERT_TRUE(store) << ToString(status) << " " << c.client.LastError();
    // Strays that had been queued for some later request would still be counted here.
    EXPECT_EQ(c.client.QueuedResponseCount(), 0u);
    // One credit charged for the request, 64 granted by its reply; the strays grant nothing.
    EXPECT_EQ(c.client.AvailableCredits(), creditsBefore - 1 + 64);
    // One line in the log stands for the whole flood, not one for each stray.
    EXPECT_EQ(log.Count("that no request waits for"), 1);
    EXPECT_TRUE(c.client.IsConnected());
}

// A server could keep a login going for ever by asking for one more round each time. The client
// has to end it by itself, well before the peer's own limit of 50.
TEST(ScriptedPeer, LoginThatNeverFinishesStopsAfterABoundedNumberOfRounds) {
    std::atomic<int> rounds{0};
    ScriptedPeer peer([&](PeerConnection& c) {
        AnswerNegotiate(c);
        // A fresh challenge for every SESSION_SETUP; the peer itself gives up after 50.
        while (rounds < 50) {
            auto setup = c.Receive();
            if (!setup) return;
            ++rounds;
            SessionSetupResponse more;
            // Adding the round number makes each challenge new, so the client cannot end the login
            // merely because a challenge was repeated.
            more.SecurityBuffer = ChallengeBytes(0x0102030405060708ull + static_cast<std::uint64_t>(rounds.load()));
            c.Reply(*setup, more, NTStatus::STATUS_MORE_PROCESSING_REQUIRED);
        }
    });
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port())) << client.LastError();
    EXPECT_EQ(client.Login("d", "u", "p"), NTStatus::SEC_E_INVALID_TOKEN);
    EXPECT_FALSE(client.IsLoggedIn());
    EXPECT_NE(client.LastError().find("did not finish the login within 8 session setup exchanges"), std::string::npos)
        << client.LastError();
    client.Disconnect();
    ASSERT_TRUE(peer.WaitIdle());
    // Counts the requests that arrived, which shows that the client stopped sending at its own
    // limit and did not just report the error late.
    EXPECT_EQ(rounds, SMB2Client::MaxSessionSetupRounds);
}

// The last reply of a login is the first one that can be signed with the new key. Where signing is
// required, a missing or wrong signature must undo the login, with a guest session as the
// exception.
TEST(ScriptedPeer, FinalSessionSetupMustBeSignedWhereSigningIsRequired) {
    using Signature = PeerConnection::FinalSignature;
    struct Case {
        const char* Name;
        Signature Sign;
        std::uint16_t SessionFlags;
        bool Accepted;
        const char* Error;
    } cases[] = {
        {"signed", Signature::AsRequired, 0, true, ""},
        {"unsigned", Signature::None, 0, false, "is not signed although signing is required"},
        {"forged", Signature::Forged, 0, false, "did not verify"},
        {"unsigned guest session", Signature::None, SessionFlags::IsGuest, true, ""},
    };
    for (const auto& k : cases) {
        ScriptedPeer peer([&](PeerConnection& c) {
            // AcceptLogin looks at this when it sends its final reply, so it has to be set before
            // the call.
            c.FinalSetupSignature = k.Sign;
            // Mode 0x0003 has the bit that requires signing, without which AcceptLogin would leave
            // its final reply unsigned in all four cases.
            if (!c.AcceptLogin(SMB2Dialect::SMB210, 0x0003, k.SessionFlags, Password)) return;
            Drain(c);
        });
        SMB2Client client;
        ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port())) << k.Name;
        NTStatus status = client.Login("127.0.0.1", "user", Password);
        EXPECT_EQ(status == NTStatus::STATUS_SUCCESS, k.Accepted) << k.Name << ": " << ToString(status);
        EXPECT_EQ(client.IsLoggedIn(), k.Accepted) << k.Name;
        // A refused login must also leave no session id behind, although the server regards the
        // session as set up.
        if (!k.Accepted) {
            EXPECT_EQ(status, NTStatus::SEC_E_INVALID_TOKEN) << k.Name;
            EXPECT_NE(client.LastError().find(k.Error), std::string::npos) << k.Name << ": " << client.LastError();
            EXPECT_EQ(client.SessionId(), 0u) << k.Name;
        }
        client.Disconnect();
    }
}

// The server reports success for the first SESSION_SETUP without ever sending a challenge. The
// client has proved nothing by then, so it must not count as logged in.
TEST(ScriptedPeer, SuccessBeforeTheClientProvedItsCredentialsIsRefused) {
    ScriptedPeer peer([](PeerConnection& c) {
        AnswerNegotiate(c);
        auto setup = c.Receive();
        if (!setup) return;
        SessionSetupResponse done;
        c.Reply(*setup, done);
        Drain(c);
    });
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port())) << client.LastError();
    EXPECT_EQ(client.Login("d", "u", "p"), NTStatus::SEC_E_INVALID_TOKEN);
    EXPECT_FALSE(client.IsLoggedIn());
}

// Three connections in a row test the automatic sign-in after a lost connection: the first is
// dropped, the second refuses the password, the third accepts it again. One refusal must not make
// the client forget its login data.
TEST(ScriptedPeer, LostConnectionSignsInAgainWithTheKeptKeyOrFailsClearly) {
    // First connection: a session, then the server drops it. Second: the password changed meanwhile.
    // Third: the old password again.
    std::atomic<int> connections{0};
    std::atomic<int> treeConnects{0};
    ScriptedPeer peer([&](PeerConnection& c) {
        const int number = ++connections;
        // For the second connection the peer checks the proof against another password, so
        // AcceptLogin answers with a logon failure by itself.
        if (!c.AcceptLogin(SMB2Dialect::SMB210, 1, 0, number == 2 ? "changed" : Password)) return;
        while (auto message = c.Receive()) {
            if (HeaderOf(*message).Command != SMB2CommandName::TreeConnect) continue;
            ++treeConnects;
            TreeConnectResponse tree;
            c.Reply(*message, tree);
            if (number == 1) return;  // drop the connection after the first share
        }
    });
    Client c(peer.Port());
    auto [store, status] = c.client.TreeConnect("a");
    ASSERT_TRUE(store) << ToString(status);
    // The drop is noticed on the client's side some time after the peer closes, so this waits up
    // to 5 seconds for it.
    for (int i = 0; i < 500 && c.client.IsConnected(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(c.client.IsConnected());

    // Calling TreeConnect on the lost connection makes the client connect and sign in again first.
    // A refusal there is thrown as a ReconnectError with the server's status, so it cannot be
    // mistaken for an answer about the share.
    try {
        c.client.TreeConnect("a");
        FAIL() << "the changed password should be refused";
    } catch (const ReconnectError& e) {
        EXPECT_EQ(e.Status, NTStatus::STATUS_LOGON_FAILURE);
        EXPECT_NE(std::string(e.what()).find("signing in again failed: STATUS_LOGON_FAILURE"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(c.client.IsLoggedIn());

    // Tried again without a new Login call: the client still holds what it needs to sign in.
    auto [again, againStatus] = c.client.TreeConnect("a");
    EXPECT_TRUE(again) << ToString(againStatus);
    EXPECT_TRUE(c.client.IsSignedInAs("127.0.0.1", peer.Port(), "127.0.0.1", "user", Password));
    EXPECT_EQ(connections, 3);
    // One tree connect on the first connection and one on the third. The second ended at the
    // login, so no share request reached it.
    EXPECT_EQ(treeConnects, 2);
    c.client.Disconnect();
    // Disconnecting ends the session for good: nothing to restore.
    EXPECT_THROW(c.client.TreeConnect("a"), InvalidOperation);
    // The refused call has not opened a fourth connection.
    EXPECT_EQ(connections, 3);
    ASSERT_TRUE(peer.WaitIdle());
    EXPECT_EQ(peer.Failure(), "");
}

// No peer is needed: the client was never connected, so each call has to fail on its own state
// before any network use.
TEST(Smb2ClientMisuse, OperationsOutOfOrderFailWithFixedMessages) {
    SMB2Client client;
    // Turns the expected exception into its text and gives "no error" when nothing was thrown.
    // Exceptions of other types pass through and fail the test.
    auto messageOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const InvalidOperation& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(messageOf([&] { client.Login("d", "u", "p"); }),
              "A connection must be successfully established before attempting login");
    EXPECT_EQ(messageOf([&] { client.TreeConnect("s"); }),
              "A login session must be successfully established before connecting to a share");
    EXPECT_EQ(messageOf([&] { client.ListShares(); }),
              "A login session must be successfully established before retrieving share list");
    EXPECT_EQ(messageOf([&] { client.Logoff(); }),
              "A login session must be successfully established before attempting logoff");
}

namespace {

std::uint8_t ReadPattern(std::size_t offset) {
    // The division keeps the sequence from repeating every 256 bytes: offsets 0 and 512 give 1 and
    // 2.
    return static_cast<std::uint8_t>((offset * 31 + offset / 509 + 1) & 0xFF);
}

}  // namespace

// READ replies of every shape and protection land in the reader's buffer and never past it.
TEST(ScriptedPeer, ReadRepliesGoStraightIntoTheBufferAndNeverPastIt) {
    // Each case combines a protection, a length that may differ from the one asked for, and a
    // piece size for sending. A case with a Refusal must end with a closed connection and that
    // text; the others must deliver the data.
    struct Case {
        const char* Name;
        SMB2Dialect Dialect;
        Guard Protection;
        std::uint32_t Asked;
        std::int64_t Extra;   // the reply's data length minus the asked one
        std::size_t Segment;  // the reply goes out in pieces of this size
        Tamper Change = Tamper::None;
        const char* Refusal = nullptr;  // in the client's last error when the reply is refused
    };
    // The two sizes, 98304 and 1000 bytes, put a long reply and a short one through the same
    // checks.
    constexpr std::uint32_t Large = 96 * 1024, Small = 1000;
    const Case cases[] = {
        {"large, whole", SMB2Dialect::SMB210, Guard::Plain, Large, 0, 1 << 20},
        {"large, in 7-byte pieces", SMB2Dialect::SMB210, Guard::Plain, Large, 0, 7},
        {"large, short", SMB2Dialect::SMB210, Guard::Plain, Large, -16 * 1024 - 3, 4096},
        {"large, short to a small reply", SMB2Dialect::SMB210, Guard::Plain, Large,
         -static_cast<std::int64_t>(Large) + 10, 3},
        {"large, one byte too long", SMB2Dialect::SMB210, Guard::Plain, Large, 1, 1 << 20, Tamper::None,
         "answered a READ of 98304 bytes with 98305 bytes"},
        {"small, one byte too long", SMB2Dialect::SMB210, Guard::Plain, Small, 1, 1 << 20, Tamper::None,
         "answered a READ of 1000 bytes with 1001 bytes"},
        {"signed HMAC, in pieces", SMB2Dialect::SMB210, Guard::Signed, Large, 0, 1000},
        {"signed CMAC, short", SMB2Dialect::SMB300, Guard::Signed, Large, -5, 65536},
        {"signed, data changed", SMB2Dialect::SMB300, Guard::Signed, Large, 0, 1 << 20, Tamper::DataByte,
         "neither properly signed"},
        {"encrypted, whole", SMB2Dialect::SMB300, Guard::Encrypted, Large, 0, 1 << 20},
        {"encrypted, in 13-byte pieces", SMB2Dialect::SMB300, Guard::Encrypted, Large, 0, 13},
        {"encrypted, short", SMB2Dialect::SMB300, Guard::Encrypted, Large, -1, 5000},
        {"encrypted, small", SMB2Dialect::SMB300, Guard::Encrypted, Small, 0, 1 << 20},
        {"encrypted, cipher text changed", SMB2Dialect::SMB300, Guard::Encrypted, Large, 0, 1 << 20, Tamper::DataByte,
         "authentication value did not match"},
        {"encrypted, one byte too long", SMB2Dialect::SMB300, Guard::Encrypted, Large, 1, 1 << 20, Tamper::None,
         "answered a READ of 98304 bytes with 98305 bytes"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        // Extra is signed and 64 bits wide, so the sum is formed without wrapping: 98304 with
        // -98294 gives 10 and with 1 gives 98305.
        const std::size_t sent = static_cast<std::size_t>(test.Asked + test.Extra);
        ScriptedPeer peer([&](PeerConnection& c) {
            // A signed case needs a session that requires signing, an encrypted one the session
            // flag that asks for encryption. Plain cases get neither.
            const std::uint16_t mode = test.Protection == Guard::Signed ? 0x0003 : 0x0001;
            const std::uint16_t flags = test.Protection == Guard::Encrypted ? SessionFlags::EncryptData : 0;
            if (!c.AcceptLogin(test.Dialect, mode, flags, Password, 1 << 20)) return;
            Bytes request = Expect(c, SMB2CommandName::TreeConnect);
            TreeConnectResponse tree;
            // Protected like the READ reply, since the client would otherwise refuse the share
            // before the case begins.
            c.SendMessage(Secure(c, c.BuildReply(request, tree), test.Protection));
            request = Expect(c, SMB2CommandName::Read);
            ReadResponse data;
            data.Data.resize(sent);
            for (std::size_t k = 0; k < sent; ++k) data.Data[k] = ReadPattern(k);
            // Protection and tampering are applied to the message first and the packet header is
            // put around the result. The framing therefore stays correct, and only the content is
            // wrong in a changed reply.
            Bytes packet =
                SessionPacket::Message(Secure(c, c.BuildReply(request, data), test.Protection, test.Change)).GetBytes();
            for (std::size_t at = 0; at < packet.size(); at += test.Segment)
                c.SendRaw(ByteSpan(packet.data() + at, std::min(test.Segment, packet.size() - at)));
            Drain(c);
        });
        Client c(peer.Port());
        auto [store, status] = c.client.TreeConnect("share");
        ASSERT_TRUE(store) << ToString(status) << " " << c.client.LastError();
        constexpr std::size_t GuardBytes = 64;
        // The extra 64 bytes behind the asked length belong to the test. They hold 0xEE, so a
        // write past the end leaves a trace.
        std::vector<std::uint8_t> buffer(test.Asked + GuardBytes, 0xEE);
        // The client is told only about the asked part, not about the extra bytes behind it.
        std::span<std::uint8_t> into(buffer.data(), test.Asked);
        // The buffer is handed over together with the request, so data can go into it as it
        // arrives from the socket.
        auto id = store->SendRead(FileID{5, 6}, 0, test.Asked, into);
        auto [count, readStatus] = store->ReceiveReadInto(id, into);
        if (test.Refusal) {
            EXPECT_FALSE(count);
            EXPECT_EQ(readStatus, NTStatus::STATUS_INVALID_SMB);
            EXPECT_FALSE(c.client.IsConnected());
            EXPECT_NE(c.client.LastError().find(test.Refusal), std::string::npos) << c.client.LastError();
        } else {
            ASSERT_EQ(readStatus, NTStatus::STATUS_SUCCESS) << c.client.LastError();
            // The count is that of the reply, which may be below the asked length: a short answer
            // is a success and not an error.
            ASSERT_EQ(count, sent);
            for (std::size_t k = 0; k < sent; ++k) ASSERT_EQ(buffer[k], ReadPattern(k)) << k;
            EXPECT_TRUE(c.client.IsConnected());
        }
        // Checked after refused replies too, since one byte too many must be noticed before it is
        // stored.
        for (std::size_t k = test.Asked; k < buffer.size(); ++k)
            ASSERT_EQ(buffer[k], 0xEE) << "written past the buffer at " << k;
        c.client.Disconnect();
        EXPECT_TRUE(peer.WaitIdle());
        EXPECT_EQ(peer.Failure(), "");
    }
}

// The buffer of a READ given up while its data is on its way is written no more.
TEST(ScriptedPeer, AbandonedReadWritesNoMoreIntoItsBuffer) {
    // Large enough that the answer can be stopped in the middle while the client is already
    // receiving it.
    constexpr std::uint32_t Asked = 256 * 1024;
    std::mutex mutex;
    std::condition_variable changed;
    bool halfSent = false, abandoned = false;
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!c.AcceptLogin(SMB2Dialect::SMB300, 1, 0, Password, 1 << 20, 64, 0x00000004)) return;
        AnswerTreeConnect(c);
        Bytes first = Expect(c, SMB2CommandName::Read);
        ReadResponse data;
        data.Data.assign(Asked, 0x11);
        Bytes packet = SessionPacket::Message(c.BuildReply(first, data)).GetBytes();
        // Half the packet leaves the client in the middle of the answer, with the target buffer in
        // use.
        c.SendRaw(ByteSpan(packet.data(), packet.size() / 2));
        {
            std::unique_lock lock(mutex);
            halfSent = true;
            changed.notify_all();
            // The wait releases the mutex, so the test thread can see the first flag and later set
            // the second. If that takes more than 5 seconds, the exception ends up in Failure.
            if (!changed.wait_for(lock, 5s, [&] { return abandoned; })) throw std::runtime_error("not abandoned");
        }
        // The rest is computed as size minus half, so an odd packet size loses no byte.
        c.SendRaw(ByteSpan(packet.data() + packet.size() / 2, packet.size() - packet.size() / 2));
        Bytes second = Expect(c, SMB2CommandName::Read);
        // Another fill value than in the first answer, so a byte that lands in the wrong buffer
        // can be traced to its source.
        data.Data.assign(Asked, 0x22);
        c.Reply(second, data);
        Drain(c);
    });
    Client c(peer.Port());
    auto [store, status] = c.client.TreeConnect("share");
    ASSERT_TRUE(store) << ToString(status);
    std::vector<std::uint8_t> first(Asked), second(Asked);
    auto id = store->SendRead(FileID{5, 6}, 0, Asked, first);
    {
        std::unique_lock lock(mutex);
        // The READ may only be given up once half of its answer is out; otherwise the case would
        // be an ordinary cancelled request.
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return halfSent; }));
    }
    c.client.AbandonCommand(id);
    // Done before the peer is told to go on. Late bytes would then overwrite the 0xAA with 0x11,
    // and the count at the end would fall short.
    std::fill(first.begin(), first.end(), 0xAA);  // the buffer is the caller's again
    {
        std::lock_guard lock(mutex);
        abandoned = true;
        changed.notify_all();
    }
    // To reach this answer the client has to take the second half of the abandoned one off the
    // stream first, which is when a stray write would happen.
    auto next = store->SendRead(FileID{5, 6}, Asked, Asked, second);
    auto [count, readStatus] = store->ReceiveReadInto(next, second);
    ASSERT_EQ(readStatus, NTStatus::STATUS_SUCCESS) << c.client.LastError();
    EXPECT_EQ(count, Asked);
    EXPECT_EQ(std::count(second.begin(), second.end(), 0x22), Asked);
    // Looked at only after the second answer is complete, when all bytes of the first have passed
    // through the client.
    EXPECT_EQ(std::count(first.begin(), first.end(), 0xAA), Asked) << "written after it was given up";
    c.client.Disconnect();
    EXPECT_TRUE(peer.WaitIdle());
    EXPECT_EQ(peer.Failure(), "");
}

// A wait for a READ is told once the server has sent nothing for the silence delay: not when it
// answers at once, nor while its answer comes slowly, byte after byte; when it is silent, while the
// wait lasts, and the answer that comes after is still taken.
TEST(ScriptedPeer, AWaitIsToldWhenTheServerSendsNothingForTheSilenceDelay) {
    // 1 MiB, so that the slow case can spread its answer over many pieces.
    constexpr std::uint32_t Asked = 1 << 20;
    enum class Answer { AtOnce, SilentUntilTold, Slowly };
    struct Case {
        const char* Name;
        Answer How;
        bool Told;
    } cases[] = {{"answers at once", Answer::AtOnce, false},
                 {"silent until the wait is told", Answer::SilentUntilTold, true},
                 {"answers slowly", Answer::Slowly, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        std::mutex mutex;
        std::condition_variable changed;
        int told = 0;
        ScriptedPeer peer([&](PeerConnection& c) {
            if (!c.AcceptLogin(SMB2Dialect::SMB300, 1, 0, Password, Asked, 64, 0x00000004)) return;
            AnswerTreeConnect(c);
            Bytes request = Expect(c, SMB2CommandName::Read);
            ReadResponse data;
            data.Data.assign(Asked, 0x5A);
            Bytes packet = SessionPacket::Message(c.BuildReply(request, data)).GetBytes();
            if (test.How == Answer::SilentUntilTold) {
                // The peer answers only after the listener has been called, so this case cannot
                // pass by lucky timing. Ten seconds without a call end the script with an error.
                std::unique_lock lock(mutex);
                if (!changed.wait_for(lock, 10s, [&] { return told > 0; })) throw std::runtime_error("never told");
            }
            if (test.How == Answer::Slowly) {
                // 64 pieces, 10 ms apart: the whole answer takes longer than the silence delay.
                const std::size_t piece = packet.size() / 64 + 1;
                // Pauses of 10 ms are far below the 400 ms delay, while all the pieces together
                // take about 640 ms. A clock that ran from the request instead of the last bytes
                // would go off here.
                for (std::size_t at = 0; at < packet.size(); at += piece) {
                    c.SendRaw(ByteSpan(packet.data() + at, std::min(piece, packet.size() - at)));
                    std::this_thread::sleep_for(10ms);  // a trickling peer on purpose
                }
            } else {
                c.SendRaw(packet);
            }
            Drain(c);
        });
        Client c(peer.Port());
        // The listener may run while the peer's thread waits on the same condition, so the count
        // changes under the mutex and the waiting script is woken.
        c.client.SetSilenceListener(400ms, [&] {
            std::lock_guard lock(mutex);
            ++told;
            changed.notify_all();
        });
        auto [store, status] = c.client.TreeConnect("share");
        ASSERT_TRUE(store) << ToString(status);
        std::vector<std::uint8_t> buffer(Asked);
        auto id = store->SendRead(FileID{5, 6}, 0, Asked, buffer);
        // The answer must arrive complete in all three cases: being told of the silence does not
        // end the wait.
        auto [count, readStatus] = store->ReceiveReadInto(id, buffer);
        ASSERT_EQ(readStatus, NTStatus::STATUS_SUCCESS) << c.client.LastError();
        EXPECT_EQ(count, Asked);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x5A), Asked);
        {
            std::lock_guard lock(mutex);
            // Exactly one call for the silent case, and none where bytes kept coming.
            EXPECT_EQ(told, test.Told ? 1 : 0);
        }
        c.client.Disconnect();
        EXPECT_TRUE(peer.WaitIdle());
        EXPECT_EQ(peer.Failure(), "");
    }
}
