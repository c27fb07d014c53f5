#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// NetBIOS name-service packets (RFC 1002, big-endian).
struct NameServicePacketHeader {
    static constexpr std::size_t Length = 12;
    std::uint16_t TransactionID = 0;
    std::uint8_t OpCode = 0;  // response bit and 4-bit opcode, top 5 bits of the flags word
    std::uint8_t Flags = 0;   // 7 bits
    std::uint8_t ResultCode = 0;
    std::uint16_t QDCount = 0, ANCount = 0, NSCount = 0, ARCount = 0;
    static NameServicePacketHeader Read(ByteSpan buffer, std::size_t offset);
    void WriteBytes(Bytes& out) const;
};

struct NodeStatusRequest {
    NameServicePacketHeader Header;
    Bytes GetBytes() const;  // one NBSTAT question for "*"
};

struct NodeName {
    std::string Name;  // 16 characters, the suffix last
    std::uint16_t Flags = 0;
    bool IsGroup() const { return Flags & 0x8000; }
};

struct NodeStatusResponse {
    NameServicePacketHeader Header;
    std::vector<NodeName> Names;
    NodeStatusResponse() = default;
    // std::out_of_range / std::invalid_argument for a malformed answer.
    explicit NodeStatusResponse(ByteSpan buffer);
    Bytes GetBytes() const;  // for test peers
};

// Asks a server for its NetBIOS names over UDP.
class NameServiceClient {
public:
    static constexpr std::uint16_t NameServicePort = 137;
    explicit NameServiceClient(std::string serverAddress, std::uint16_t port = NameServicePort,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    // The file-server name (suffix 0x20, 16 characters), or nothing.
    std::optional<std::string> GetServerName();
    // Nothing when no answer came within the time-out.
    std::optional<NodeStatusResponse> SendNodeStatusRequest(const NodeStatusRequest& request);

private:
    std::string _serverAddress;
    std::uint16_t _port;
    std::chrono::milliseconds _timeout;
};

}  // namespace rz::smb2
