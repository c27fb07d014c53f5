// The reader's stream of small reads against a scripted server: where a reply's bytes may go
// straight from the socket to the caller, pauses, jumps, and a connection lost inside a reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ScriptedPeer.h"
#include "fileshare/smb2/SMB2FileReader.h"
#include "fileshare/smb2/SessionPacket.h"

using namespace rz::smb2;
using namespace rz::smb2::test;
using namespace std::chrono_literals;

namespace {

constexpr const char* kStreamPassword = "secret";
constexpr std::uint32_t LargeMtu = 0x00000004;
constexpr std::uint16_t Credits = 256;

std::uint8_t Pattern(std::uint64_t offset) { return static_cast<std::uint8_t>((offset * 11 + offset / 1021 + 3) & 0xFF); }

// The whole session packet of a READ's reply with the file's bytes, protected as the session asks.
Bytes ReadReply(PeerConnection& c, const Bytes& request, Guard guard, Tamper tamper = Tamper::None) {
    const std::uint64_t offset = LittleEndianConverter::ToUInt64(request, 64 + 8);
    const std::uint32_t length = LittleEndianConverter::ToUInt32(request, 64 + 4);
    ReadResponse data;
    data.Data.resize(length);
    for (std::uint32_t k = 0; k < length; ++k) data.Data[k] = Pattern(offset + k);
    return SessionPacket::Message(Secure(c, c.BuildReply(request, data, NTStatus::STATUS_SUCCESS, Credits), guard, tamper))
        .GetBytes();
}

void Answer(PeerConnection& c, const Bytes& request, SMB2Command& response, Guard guard) {
    c.SendMessage(Secure(c, c.BuildReply(request, response, NTStatus::STATUS_SUCCESS, Credits), guard));
}

// Logs in with the protection of `guard`, connects the share and opens a file of `size` bytes.
bool OpenFile(PeerConnection& c, Guard guard, std::uint64_t size, std::uint32_t maxRead) {
    const std::uint16_t mode = guard == Guard::Signed ? 0x0003 : 0x0001;
    const std::uint16_t flags = guard == Guard::Encrypted ? SessionFlags::EncryptData : 0;
    const SMB2Dialect dialect = guard == Guard::Plain ? SMB2Dialect::SMB210 : SMB2Dialect::SMB300;
    if (!c.AcceptLogin(dialect, mode, flags, kStreamPassword, maxRead, Credits, LargeMtu)) return false;
    TreeConnectResponse tree;
    Answer(c, Expect(c, SMB2CommandName::TreeConnect), tree, guard);
    CreateResponse file;
    file.EndofFile = size;
    file.FileId = FileID{5, 6};
    Answer(c, Expect(c, SMB2CommandName::Create), file, guard);
    return true;
}

// Answers READs whole, and the closing requests, until the client goes away.
void Serve(PeerConnection& c, Guard guard, const std::function<void(std::uint64_t)>& asked = {}) {
    while (auto message = c.Receive()) {
        if (HeaderOf(*message).Command != SMB2CommandName::Read) {
            if (!AnswerClosingRequest(c, *message, guard)) return;
            continue;
        }
        if (asked) asked(LittleEndianConverter::ToUInt64(*message, 64 + 8));
        c.SendRaw(ReadReply(c, *message, guard));
    }
}

// Reads [from, to) in pieces of `piece` bytes and checks every byte.
void ReadRange(SMB2FileReader& reader, std::uint64_t from, std::uint64_t to, std::size_t piece) {
    std::vector<std::uint8_t> buffer(piece);
    for (std::uint64_t at = from; at < to; at += piece) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(piece, to - at));
        ASSERT_EQ(reader.Read(at, std::span(buffer.data(), length)), length) << "at " << at;
        for (std::size_t k = 0; k < length; ++k) ASSERT_EQ(buffer[k], Pattern(at + k)) << "at " << at + k;
    }
}

}  // namespace

// A small read of a plain session takes its bytes as they come, while the rest of the reply is still
// on its way; a signed or encrypted reply reaches the reader only whole and checked, and one that
// fails its check fails the read.
TEST(StreamedRead, APlainReplyIsTakenAsItComesAndACheckedOneOnlyWhole) {
    struct Case {
        const char* Name;
        Guard Protection;
        Tamper Change;
        bool Early;  // the first bytes are read before the rest of the reply is sent
        bool Fails;
    };
    const Case cases[] = {
        {"plain", Guard::Plain, Tamper::None, true, false},
        {"signed", Guard::Signed, Tamper::None, false, false},
        {"signed, data changed", Guard::Signed, Tamper::DataByte, false, true},
        {"encrypted", Guard::Encrypted, Tamper::None, false, false},
        {"encrypted, cipher text changed", Guard::Encrypted, Tamper::DataByte, false, true},
    };
    constexpr std::uint32_t Size = 1u << 20;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        std::atomic<bool> restSent{false}, release{false};
        ScriptedPeer peer([&](PeerConnection& c) {
            if (!OpenFile(c, test.Protection, Size, Size)) return;
            const Bytes packet = ReadReply(c, Expect(c, SMB2CommandName::Read), test.Protection, test.Change);
            const std::size_t first = packet.size() / 4;  // the header and about a quarter of the data
            c.SendRaw(ByteSpan(packet.data(), first));
            // Held until the reader has its first bytes, or a while when it must wait for the whole reply.
            for (int i = 0; i < (test.Early ? 500 : 30) && !release; ++i) std::this_thread::sleep_for(10ms);
            restSent = true;
            c.SendRaw(ByteSpan(packet.data() + first, packet.size() - first));
            Serve(c, test.Protection);
        });
        SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", kStreamPassword}, "share", "file.mkv");
        reader.SetReadAhead(Size);
        reader.SetMaxReadsInFlight(1);
        reader.Open();
        std::vector<std::uint8_t> buffer(64 * 1024);
        if (test.Fails) {
            EXPECT_THROW(reader.Read(0, buffer), SMB2Error);  // on the connection made again too
        } else {
            ASSERT_EQ(reader.Read(0, buffer), buffer.size());
            EXPECT_EQ(restSent.load(), !test.Early);
            release = true;
            for (std::size_t k = 0; k < buffer.size(); ++k) ASSERT_EQ(buffer[k], Pattern(k)) << k;
            ReadRange(reader, buffer.size(), Size, 64 * 1024);
            EXPECT_EQ(reader.ReconnectCount(), 0);
        }
        release = true;
        reader.Close();
        EXPECT_TRUE(peer.WaitIdle());
        EXPECT_EQ(peer.Failure(), "");
    }
}

// Where the server reads a whole window in one READ, a plain session's next READ goes out only once
// the data of the one before has begun to come (so the server answers them in turn); a signed
// session, whose replies land whole anyway, keeps several in flight at once.
TEST(StreamedRead, WholeWindowReadsOfAPlainSessionGoOutOneAfterAnothersDataBegan) {
    constexpr std::uint32_t Size = 16u << 20, MaxRead = 8u << 20;
    for (Guard guard : {Guard::Plain, Guard::Signed}) {
        SCOPED_TRACE(guard == Guard::Plain ? "plain" : "signed");
        std::atomic<bool> secondBeforeReply{false};
        std::mutex mutex;
        std::vector<std::uint64_t> asked;
        auto record = [&](std::uint64_t offset) {
            std::lock_guard lock(mutex);
            asked.push_back(offset);
        };
        ScriptedPeer peer([&](PeerConnection& c) {
            if (!OpenFile(c, guard, Size, MaxRead)) return;
            const Bytes first = Expect(c, SMB2CommandName::Read);
            record(LittleEndianConverter::ToUInt64(first, 64 + 8));
            c.IdleLimit = 300ms;
            auto second = c.Receive();
            c.IdleLimit = 5000ms;
            secondBeforeReply = second.has_value();
            const Bytes reply = ReadReply(c, first, guard);
            // The reply's start, then the rest once the next READ came (if it comes before the rest):
            // a reader that reads the start only never waits on the socket's buffers for the rest.
            const std::size_t start = second ? reply.size() : std::min<std::size_t>(reply.size(), 256 * 1024);
            c.SendRaw(ByteSpan(reply.data(), start));
            if (!second) second = c.Receive();
            if (second) record(LittleEndianConverter::ToUInt64(*second, 64 + 8));
            c.SendRaw(ByteSpan(reply.data() + start, reply.size() - start));
            if (second) c.SendRaw(ReadReply(c, *second, guard));
            Serve(c, guard, record);
        });
        SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", kStreamPassword}, "share", "file.mkv");
        reader.Open();
        ReadRange(reader, 0, 2 * 64 * 1024, 64 * 1024);
        EXPECT_EQ(secondBeforeReply.load(), guard == Guard::Signed);
        if (guard == Guard::Plain) {
            for (int i = 0; i < 300 && [&] { std::lock_guard lock(mutex); return asked.size() < 2; }(); ++i)
                std::this_thread::sleep_for(10ms);
            std::lock_guard lock(mutex);
            EXPECT_EQ(asked, (std::vector<std::uint64_t>{0, 4u << 20})) << "a window a READ, the next one sent";
        }
        reader.Close();
        EXPECT_TRUE(peer.WaitIdle());
        EXPECT_EQ(peer.Failure(), "");
    }
}

// A player pausing inside a reply for longer than the response timeout, jumping ahead within it and
// stepping back behind what it read: every byte right, on the one connection, and closing is prompt.
TEST(StreamedRead, PausesJumpsAndStepsBackReadTheRightBytes) {
    constexpr std::uint32_t Size = 2u << 20, Chunk = 1u << 20;
    std::mutex mutex;
    std::vector<std::uint64_t> asked;
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!OpenFile(c, Guard::Plain, Size, Chunk)) return;
        Serve(c, Guard::Plain, [&](std::uint64_t offset) {
            std::lock_guard lock(mutex);
            asked.push_back(offset);
        });
    });
    SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", kStreamPassword}, "share", "file.mkv");
    reader.SetReadAhead(Chunk);
    reader.SetMaxReadsInFlight(1);
    reader.Open();
    reader.Client().SetResponseTimeout(400ms);
    ReadRange(reader, 0, 1000, 1000);
    std::this_thread::sleep_for(1s);  // the rest of the first reply waits meanwhile, past the timeout
    ReadRange(reader, 1000, 1000 + 64 * 1024, 64 * 1024);
    ReadRange(reader, 300000, 301000, 1000);
    ReadRange(reader, 200000, 201000, 1000);  // behind what was handed out: asked again
    ReadRange(reader, 201000, Size, 64 * 1024);
    EXPECT_EQ(reader.ReconnectCount(), 0);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), 200000u), 1) << "the step back asks from where it reads";
    }
    ReadRange(reader, 5000, 6000, 1000);  // a reply held in the socket while the reader closes
    const auto start = std::chrono::steady_clock::now();
    reader.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(peer.WaitIdle());
    EXPECT_EQ(peer.Failure(), "");
}

// The connection closed, or the server silent past the response timeout, inside a reply whose bytes
// the reader is taking: it connects again and reads on from the byte it had.
TEST(StreamedRead, AConnectionLostInsideAReplyIsReadOnAfterReconnecting) {
    constexpr std::uint32_t Size = 1u << 20;
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "closed");
        std::atomic<int> connections{0};
        ScriptedPeer peer([&](PeerConnection& c) {
            const bool first = connections++ == 0;
            if (!OpenFile(c, Guard::Plain, Size, Size)) return;
            if (!first) return Serve(c, Guard::Plain);
            const Bytes packet = ReadReply(c, Expect(c, SMB2CommandName::Read), Guard::Plain);
            c.SendRaw(ByteSpan(packet.data(), 100 * 1024));
            if (!silent) return;
            // A peer silent on purpose: well past the reader's timeout, the rest, and answers to the
            // reader closing the file.
            std::this_thread::sleep_for(1s);
            c.SendRaw(ByteSpan(packet.data() + 100 * 1024, packet.size() - 100 * 1024));
            Serve(c, Guard::Plain);
        });
        SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", kStreamPassword}, "share", "file.mkv");
        reader.SetReadAhead(Size);
        reader.SetMaxReadsInFlight(1);
        reader.Open();
        reader.Client().SetResponseTimeout(400ms);
        ReadRange(reader, 0, Size, 64 * 1024);
        EXPECT_EQ(reader.ReconnectCount(), 1);
        reader.Close();
        EXPECT_TRUE(peer.WaitIdle());
        EXPECT_EQ(peer.Failure(), "");
    }
}

// Closing is best effort: a server that answers neither the CLOSE nor anything after it is asked
// nothing more, so a reader given up on is let go after one wait instead of one for each request.
TEST(StreamedRead, ClosingAsksASilentServerNothingMore) {
    std::mutex mutex;
    std::vector<SMB2CommandName> after;  // what came after the unanswered CLOSE
    ScriptedPeer peer([&](PeerConnection& c) {
        if (!OpenFile(c, Guard::Plain, 1u << 20, 1u << 20)) return;
        Expect(c, SMB2CommandName::Close);
        c.IdleLimit = 2500ms;
        while (auto message = c.Receive()) {
            std::lock_guard lock(mutex);
            after.push_back(HeaderOf(*message).Command);
        }
    });
    SMB2FileReader reader({"127.0.0.1", peer.Port(), "", "user", kStreamPassword}, "share", "file.mkv");
    reader.Open();
    const auto start = std::chrono::steady_clock::now();
    reader.Close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 1800ms);
    EXPECT_TRUE(peer.WaitIdle());
    std::lock_guard lock(mutex);
    EXPECT_TRUE(after.empty()) << after.size() << " more requests";
    EXPECT_EQ(peer.Failure(), "");
}
