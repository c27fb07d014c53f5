/*
 * Exercises framing on plain byte vectors, with no socket: the 4-byte session header, the receive
 * buffer that cuts a stream into packets, and NetBIOS name coding. The buffer tests share one
 * path. Packet builds a framed message, Feed copies a slice to the buffer's write pointer and then
 * reports the count, and the test dequeues a whole packet or detaches one that is still arriving.
 * Sizes and offsets in the expectations therefore include the 4 header bytes unless they speak of
 * the trailer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fileshare/smb2/NameServiceClient.h"
#include "fileshare/smb2/SessionPacket.h"
#include "fileshare/smb2/NBTConnectionReceiveBuffer.h"
#include "fileshare/smb2/NetBiosUtils.h"

using namespace rz::smb2;

namespace {

// The result is trailerLength + 4 bytes, header first: Packet(10, 1) gives 14 bytes, with the fill
// starting at index 4.
Bytes Packet(std::size_t trailerLength, std::uint8_t fill) {
    return SessionPacket::Message(Bytes(trailerLength, fill)).GetBytes();
}

// Stands in for one read. The count is reported only after the bytes are in place, since the
// buffer judges completeness from it. The ASSERT leaves this helper alone, so a slice that does
// not fit is not copied but the calling test runs on. The caller keeps from + count within bytes.
void Feed(NBTConnectionReceiveBuffer& buffer, const Bytes& bytes, std::size_t from, std::size_t count) {
    ASSERT_LE(count, buffer.AvailableLength());
    std::memcpy(buffer.WritePointer(), bytes.data() + from, count);
    buffer.SetNumberOfBytesReceived(count);
}

}  // namespace

TEST(SessionPacket, LengthIsTwentyFourBitsBigEndian) {
    Bytes header{0x00, 0x01, 0x00, 0x00};
    // The returned length counts the header too: 0x010000 is 65536, plus 4 gives 65540. The 1 sits
    // in the second byte, so a reader using just the last two would see 0.
    EXPECT_EQ(SessionPacket::GetSessionPacketLength(header, 0), 65540u);
    Bytes keepAlive{0x85, 0, 0, 0};
    auto p = SessionPacket::GetSessionPacket(keepAlive, 0);
    EXPECT_EQ(p.Type, SessionPacketType::SessionKeepAlive);
    EXPECT_TRUE(p.Trailer.empty());
    // 0x12345 needs 17 bits, so the length has to spill into byte 1.
    Bytes written = Packet(0x12345, 7);
    EXPECT_EQ(written[1], 0x01);
    EXPECT_EQ(written[2], 0x23);
    EXPECT_EQ(written[3], 0x45);
    SessionPacket huge;
    // One more than 24 bits can hold. Its low 24 bits are all zero, so without the throw the
    // header would announce an empty trailer.
    huge.Trailer.resize(0x1000000);
    EXPECT_THROW(huge.GetBytes(), std::overflow_error);
}

TEST(SessionPacket, UnknownTypeAndShortTrailerAreInvalid) {
    Bytes bad{0x86, 0, 0, 0};
    try {
        SessionPacket::GetSessionPacket(bad, 0);
        FAIL();
    } catch (const InvalidSessionPacket& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid NetBIOS session packet type: 0x86"), std::string::npos);
    }
    // The header promises 10 trailer bytes and 2 follow.
    Bytes shortTrailer{0x00, 0, 0, 10, 1, 2};
    EXPECT_THROW(SessionPacket::GetSessionPacket(shortTrailer, 0), InvalidSessionPacket);
}

TEST(ReceiveBuffer, CutsTheStreamIntoPackets) {
    EXPECT_THROW(NBTConnectionReceiveBuffer(1000), std::invalid_argument);

    {  // two packets in one read
        NBTConnectionReceiveBuffer buffer;
        Bytes stream = ByteUtils::Concatenate(Packet(10, 1), Packet(20, 2));
        // 14 + 24 = 38 bytes arrive at once, so the second packet must be found without another
        // read.
        Feed(buffer, stream, 0, stream.size());
        ASSERT_TRUE(buffer.HasCompletePacket());
        EXPECT_EQ(buffer.DequeuePacket().Trailer, Bytes(10, 1));
        ASSERT_TRUE(buffer.HasCompletePacket());
        EXPECT_EQ(buffer.DequeuePacket().Trailer, Bytes(20, 2));
        EXPECT_FALSE(buffer.HasCompletePacket());
        // Once drained, the read offset is back at 0 instead of creeping towards the end of the
        // storage.
        EXPECT_EQ(buffer.BytesInBuffer(), 0u);
        EXPECT_EQ(buffer.ReadOffset(), 0u);
    }
    {  // one packet over three reads, the header itself split
        NBTConnectionReceiveBuffer buffer;
        Bytes stream = Packet(30, 3);
        // Half a header: the length is not known yet, so the buffer must answer false rather than
        // read past what it holds.
        Feed(buffer, stream, 0, 2);
        EXPECT_FALSE(buffer.HasCompletePacket());
        // Now 22 bytes are in: the header and 18 of the 30 trailer bytes.
        Feed(buffer, stream, 2, 20);
        EXPECT_FALSE(buffer.HasCompletePacket());
        Feed(buffer, stream, 22, stream.size() - 22);
        ASSERT_TRUE(buffer.HasCompletePacket());
        EXPECT_EQ(buffer.DequeuePacket().Trailer, Bytes(30, 3));
    }
    {  // a read ending inside the second packet: its start moves to the front
        NBTConnectionReceiveBuffer buffer;
        Bytes stream = ByteUtils::Concatenate(Packet(10, 1), Packet(20, 2));
        // 20 bytes are the whole first packet (14) and 6 of the second: its header and 2 trailer
        // bytes.
        Feed(buffer, stream, 0, 20);
        EXPECT_EQ(buffer.DequeuePacket().Trailer, Bytes(10, 1));
        EXPECT_EQ(buffer.ReadOffset(), 0u);
        EXPECT_EQ(buffer.BytesInBuffer(), 6u);
        Feed(buffer, stream, 20, stream.size() - 20);
        EXPECT_EQ(buffer.DequeuePacket().Trailer, Bytes(20, 2));
    }
}

TEST(ReceiveBuffer, GrowsKeepingUnconsumedBytes) {
    NBTConnectionReceiveBuffer buffer;
    Bytes stream = Packet(200000, 9);
    // The first 1000 bytes include the header, which is enough to know the full length, 200000 +
    // 4.
    Feed(buffer, stream, 0, 1000);
    EXPECT_EQ(buffer.PendingPacketLength(), 200004u);
    // Growth comes before the second feed, which appends 199004 bytes behind the 1000 already
    // held. Feed asks for the write pointer afresh, so storage that moved while growing does no
    // harm.
    buffer.IncreaseBufferSize(300000);
    Feed(buffer, stream, 1000, stream.size() - 1000);
    ASSERT_TRUE(buffer.HasCompletePacket());
    EXPECT_EQ(buffer.DequeuePacket().Trailer, Bytes(200000, 9));
}

// Detaching needs three things together: a whole header, a packet not yet complete, and a length
// above the threshold. Each refused row breaks one of them. Fed counts header bytes, so 100004 is
// the complete packet.
TEST(ReceiveBuffer, DetachesOnlyALargePacketStillArriving) {
    struct Case {
        const char* Name;
        std::size_t Trailer, Fed, Threshold;
        bool Detached;
    };
    const Case cases[] = {
        {"header only", 100000, 4, 65536, true},
        {"part of the trailer", 100000, 5000, 65536, true},
        {"complete", 100000, 100004, 65536, false},
        {"below the threshold", 60000, 5000, 65536, false},
        {"header not in yet", 100000, 3, 65536, false},
    };
    for (const auto& c : cases) {
        NBTConnectionReceiveBuffer buffer;
        Bytes stream = Packet(c.Trailer, 5);
        // A varying pattern, unlike a constant fill, reveals bytes copied from the wrong position.
        // It starts at 4 to leave the header intact.
        for (std::size_t i = 0; i < c.Trailer; ++i) stream[4 + i] = static_cast<std::uint8_t>(i * 31);
        Feed(buffer, stream, 0, c.Fed);
        Bytes storage;
        // Reserving more than the largest trailer lets the vector be resized without reallocating.
        // Moving a vector keeps its allocation, so the address noted here can be compared after
        // the callback has given the storage away.
        storage.reserve(200000);
        const auto* kept = storage.data();
        auto detached = buffer.DetachLargePacket(c.Threshold, [&] { return std::move(storage); });
        ASSERT_EQ(detached.has_value(), c.Detached) << c.Name;
        if (!detached) continue;
        auto& [packet, filled] = *detached;
        EXPECT_EQ(packet.Trailer.size(), c.Trailer) << c.Name;
        EXPECT_EQ(packet.Trailer.data(), kept) << c.Name << ": the storage given is reused";
        // Counts trailer bytes alone: 5000 fed gives 4996, and a bare header gives 0. The rest of
        // the trailer belongs at this position in the packet.
        EXPECT_EQ(filled, c.Fed - 4) << c.Name;
        EXPECT_TRUE(std::equal(packet.Trailer.begin(), packet.Trailer.begin() + filled, stream.begin() + 4)) << c.Name;
        // The buffer gives up the packet entirely, so the next bytes it receives would be taken as
        // a new header.
        EXPECT_EQ(buffer.BytesInBuffer(), 0u) << c.Name;
        EXPECT_FALSE(buffer.PendingPacketLength()) << c.Name;
    }
    NBTConnectionReceiveBuffer buffer;
    Bytes bad = Packet(100000, 1);
    bad[0] = 0x86;
    // Ten bytes suffice: the bad type is reported from the header, without waiting for the
    // trailer.
    Feed(buffer, bad, 0, 10);
    EXPECT_THROW(buffer.DetachLargePacket(65536, [] { return Bytes(); }), InvalidSessionPacket);
}

TEST(NetBios, Names) {
    // Names are padded with spaces to 15 characters, and the suffix is the 16th. Longer names are
    // cut to 15 so that the suffix keeps its place.
    EXPECT_EQ(NetBiosUtils::GetMSNetBiosName("HOST", 0x20), std::string("HOST           ") + '\x20');
    EXPECT_EQ(NetBiosUtils::GetMSNetBiosName("ABCDEFGHIJKLMNOPQRST", 0x00).substr(0, 15), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(NetBiosUtils::GetSuffixFromMSNetBiosName(NetBiosUtils::GetMSNetBiosName("x", 0x20)), 0x20);
    EXPECT_THROW(NetBiosUtils::GetSuffixFromMSNetBiosName("short"), std::invalid_argument);
    std::string star = std::string("*") + std::string(15, '\0');
    // Each byte becomes two letters, one per half, counted from 'A': '*' is 0x2A, so 2 gives C and
    // 10 gives K. The 15 zero bytes give 30 times A.
    EXPECT_EQ(NetBiosUtils::FirstLevelEncoding(star, ""), "CK" + std::string(30, 'A'));
    Bytes encoded = NetBiosUtils::EncodeName(NetBiosUtils::GetMSNetBiosName("SERVER", 0x20), "");
    // A length byte, 32 letters and the closing zero. DecodeName leaves the offset just past that
    // zero.
    EXPECT_EQ(encoded.size(), 34u);
    std::size_t offset = 0;
    EXPECT_EQ(NetBiosUtils::DecodeName(encoded, offset), NetBiosUtils::GetMSNetBiosName("SERVER", 0x20));
    EXPECT_EQ(offset, 34u);
    // A label holds at most 63 characters, because the top two bits of its length byte mark a
    // pointer.
    EXPECT_THROW(NetBiosUtils::SecondLevelEncoding(std::string(64, 'a')), std::invalid_argument);
    // Such a pointer is refused, not followed.
    Bytes pointer{0xC0, 0x0C};
    offset = 0;
    EXPECT_THROW(NetBiosUtils::SecondLevelDecoding(pointer, offset), std::invalid_argument);
}

TEST(NetBios, NodeStatusPackets) {
    Bytes request = NodeStatusRequest{}.GetBytes();
    ASSERT_EQ(request.size(), 12u + 34u + 4u);
    EXPECT_EQ(BigEndianConverter::ToUInt16(request, 4), 1);  // one question
    // Byte 12 is the label's length, so the letters start at 13. The name ends at 12 + 34 = 46,
    // where the two closing fields begin.
    EXPECT_EQ(std::string(request.begin() + 13, request.begin() + 15), "CK");
    EXPECT_EQ(BigEndianConverter::ToUInt16(request, 46), 0x0021);
    EXPECT_EQ(BigEndianConverter::ToUInt16(request, 48), 0x0001);

    NodeStatusResponse response;
    response.Names = {{NetBiosUtils::GetMSNetBiosName("GROUP", 0x00), 0x8000},
                      {NetBiosUtils::GetMSNetBiosName("SERVER", 0x20), 0x0400}};
    NodeStatusResponse parsed(response.GetBytes());
    ASSERT_EQ(parsed.Names.size(), 2u);
    EXPECT_TRUE(parsed.Names[0].IsGroup());
    EXPECT_EQ(parsed.Names[1].Name, NetBiosUtils::GetMSNetBiosName("SERVER", 0x20));
    Bytes cut = response.GetBytes();
    // The 12-byte header and 34-byte name leave 14 bytes, too few for even one 16-character name.
    cut.resize(60);
    EXPECT_THROW(NodeStatusResponse{cut}, std::out_of_range);
}
