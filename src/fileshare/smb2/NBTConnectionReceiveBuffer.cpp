#include "fileshare/smb2/NBTConnectionReceiveBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace rz::smb2 {

NBTConnectionReceiveBuffer::NBTConnectionReceiveBuffer(std::size_t bufferLength) {
    if (bufferLength < MinimumLength)
        throw std::invalid_argument("bufferLength must be large enough to hold the largest possible NBT packet");
    _buffer.resize(bufferLength);
}

std::optional<std::size_t> NBTConnectionReceiveBuffer::PendingPacketLength() {
    if (_bytesInBuffer < SessionPacket::HeaderLength) return std::nullopt;
    if (!_packetLength) _packetLength = SessionPacket::GetSessionPacketLength(_buffer, _readOffset);
    return _packetLength;
}

bool NBTConnectionReceiveBuffer::HasCompletePacket() {
    auto length = PendingPacketLength();
    return length && _bytesInBuffer >= *length;
}

SessionPacket NBTConnectionReceiveBuffer::DequeuePacket() {
    std::size_t length = *PendingPacketLength();
    SessionPacket packet;
    try {
        packet = SessionPacket::GetSessionPacket(ByteSpan(_buffer.data(), _readOffset + _bytesInBuffer), _readOffset);
    } catch (...) {
        // Drop the unreadable packet so that the buffer stays consistent.
        _bytesInBuffer -= std::min(length, _bytesInBuffer);
        _readOffset = 0;
        _bytesInBuffer = 0;
        _packetLength.reset();
        throw;
    }
    _bytesInBuffer -= length;
    _packetLength.reset();
    if (_bytesInBuffer == 0) {
        _readOffset = 0;
    } else {
        _readOffset += length;
        if (!HasCompletePacket()) {
            std::memmove(_buffer.data(), _buffer.data() + _readOffset, _bytesInBuffer);
            _readOffset = 0;
        }
    }
    return packet;
}

std::optional<std::pair<SessionPacket, std::size_t>> NBTConnectionReceiveBuffer::DetachLargePacket(
    std::size_t threshold, const std::function<Bytes()>& storage) {
    auto length = PendingPacketLength();
    if (!length || *length < threshold || _bytesInBuffer >= *length) return std::nullopt;
    SessionPacket packet;
    packet.Type = SessionPacket::CheckedType(_buffer[_readOffset]);
    // An incomplete packet is the last thing in the buffer.
    const std::size_t have = _bytesInBuffer - SessionPacket::HeaderLength;
    packet.Trailer = storage();
    packet.Trailer.resize(*length - SessionPacket::HeaderLength);
    std::memcpy(packet.Trailer.data(), _buffer.data() + _readOffset + SessionPacket::HeaderLength, have);
    _readOffset = 0;
    _bytesInBuffer = 0;
    _packetLength.reset();
    return std::pair{std::move(packet), have};
}

void NBTConnectionReceiveBuffer::IncreaseBufferSize(std::size_t newLength) {
    Bytes buffer(newLength);
    if (_bytesInBuffer) std::memcpy(buffer.data(), _buffer.data() + _readOffset, _bytesInBuffer);
    _buffer.swap(buffer);
    _readOffset = 0;
}

void NBTConnectionReceiveBuffer::Dispose() {
    Bytes().swap(_buffer);
    _readOffset = _bytesInBuffer = 0;
    _packetLength.reset();
}

}  // namespace rz::smb2
