#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "fileshare/smb2/SessionPacket.h"

namespace rz::smb2 {

// Cuts a TCP byte stream into session packets. Not thread-safe: one connection owns it.
class NBTConnectionReceiveBuffer {
public:
    static constexpr std::size_t MinimumLength = 0x20003;  // 4 + 0x1FFFF

    explicit NBTConnectionReceiveBuffer(std::size_t bufferLength = MinimumLength);

    std::uint8_t* WritePointer() { return _buffer.data() + _readOffset + _bytesInBuffer; }
    std::size_t AvailableLength() const { return _buffer.size() - (_readOffset + _bytesInBuffer); }
    void SetNumberOfBytesReceived(std::size_t count) { _bytesInBuffer += count; }
    bool HasCompletePacket();
    // The whole length (header included) of the packet being received, when its header is in.
    std::optional<std::size_t> PendingPacketLength();
    SessionPacket DequeuePacket();
    // A packet of at least `threshold` bytes (header included) that has not fully arrived leaves the
    // buffer, so that the rest can be received straight into its trailer: returns it with the
    // trailer at its full length (in the buffer `storage` gives, reused when large enough; called only
    // for a packet that leaves) and how many trailer bytes are in. Nothing for a smaller or a complete
    // packet. InvalidSessionPacket for an unknown type.
    std::optional<std::pair<SessionPacket, std::size_t>> DetachLargePacket(std::size_t threshold,
                                                                         const std::function<Bytes()>& storage);
    // The bytes received and not yet dequeued.
    ByteSpan Received() const { return ByteSpan(_buffer.data() + _readOffset, _bytesInBuffer); }
    // Forgets them (taken by the caller).
    void Clear() {
        _readOffset = _bytesInBuffer = 0;
        _packetLength.reset();
    }
    void IncreaseBufferSize(std::size_t newLength);
    std::size_t BufferLength() const { return _buffer.size(); }
    std::size_t ReadOffset() const { return _readOffset; }
    std::size_t BytesInBuffer() const { return _bytesInBuffer; }
    void Dispose();

private:
    Bytes _buffer;
    std::size_t _readOffset = 0;
    std::size_t _bytesInBuffer = 0;
    std::optional<std::size_t> _packetLength;
};

}  // namespace rz::smb2
