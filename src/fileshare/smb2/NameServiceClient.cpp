#include "fileshare/smb2/NameServiceClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "fileshare/smb2/SessionPacket.h"
#include "fileshare/smb2/NetBiosUtils.h"

namespace rz::smb2 {
namespace {

constexpr std::uint16_t NbStat = 0x0021;
constexpr std::uint16_t ClassIn = 0x0001;

void PutBE16(Bytes& out, std::uint16_t v) {
    auto b = BigEndianConverter::GetBytes(v);
    out.insert(out.end(), b.begin(), b.end());
}

std::string StarName() { return std::string("*") + std::string(15, '\0'); }

}  // namespace

NameServicePacketHeader NameServicePacketHeader::Read(ByteSpan b, std::size_t o) {
    NameServicePacketHeader h;
    h.TransactionID = BigEndianConverter::ToUInt16(b, o);
    std::uint16_t word = BigEndianConverter::ToUInt16(b, o + 2);
    h.OpCode = static_cast<std::uint8_t>(word >> 11);
    h.Flags = static_cast<std::uint8_t>((word >> 4) & 0x7F);
    h.ResultCode = static_cast<std::uint8_t>(word & 0x0F);
    h.QDCount = BigEndianConverter::ToUInt16(b, o + 4);
    h.ANCount = BigEndianConverter::ToUInt16(b, o + 6);
    h.NSCount = BigEndianConverter::ToUInt16(b, o + 8);
    h.ARCount = BigEndianConverter::ToUInt16(b, o + 10);
    return h;
}

void NameServicePacketHeader::WriteBytes(Bytes& out) const {
    PutBE16(out, TransactionID);
    PutBE16(out, static_cast<std::uint16_t>((OpCode & 0x1F) << 11 | (Flags & 0x7F) << 4 | (ResultCode & 0x0F)));
    PutBE16(out, QDCount);
    PutBE16(out, ANCount);
    PutBE16(out, NSCount);
    PutBE16(out, ARCount);
}

Bytes NodeStatusRequest::GetBytes() const {
    NameServicePacketHeader header = Header;
    header.QDCount = 1;
    Bytes out;
    header.WriteBytes(out);
    Bytes name = NetBiosUtils::EncodeName(StarName(), "");
    out.insert(out.end(), name.begin(), name.end());
    PutBE16(out, NbStat);
    PutBE16(out, ClassIn);
    return out;
}

NodeStatusResponse::NodeStatusResponse(ByteSpan b) {
    Header = NameServicePacketHeader::Read(b, 0);
    std::size_t o = NameServicePacketHeader::Length;
    NetBiosUtils::DecodeName(b, o);
    o += 2 + 2 + 4;  // type, class, TTL
    std::uint16_t dataLength = BigEndianConverter::ToUInt16(b, o);
    o += 2;
    Bytes data = ByteUtils::Slice(b, o, dataLength);
    if (data.empty()) throw std::out_of_range("Node status without names");
    std::size_t p = 1;
    for (int i = 0; i < data[0]; ++i, p += 18) {
        NodeName n;
        n.Name = std::string(reinterpret_cast<const char*>(ByteUtils::Slice(data, p, 16).data()), 16);
        n.Flags = BigEndianConverter::ToUInt16(data, p + 16);
        Names.push_back(std::move(n));
    }
}

Bytes NodeStatusResponse::GetBytes() const {
    Bytes out;
    Header.WriteBytes(out);
    Bytes name = NetBiosUtils::EncodeName(StarName(), "");
    out.insert(out.end(), name.begin(), name.end());
    PutBE16(out, NbStat);
    PutBE16(out, ClassIn);
    out.insert(out.end(), 4, 0);  // TTL
    Bytes data{static_cast<std::uint8_t>(Names.size())};
    for (const auto& n : Names) {
        std::string padded = n.Name;
        padded.resize(16, ' ');
        data.insert(data.end(), padded.begin(), padded.end());
        PutBE16(data, n.Flags);
    }
    data.insert(data.end(), 46, 0);  // statistics
    PutBE16(out, static_cast<std::uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

NameServiceClient::NameServiceClient(std::string serverAddress, std::uint16_t port, std::chrono::milliseconds timeout)
    : _serverAddress(std::move(serverAddress)), _port(port), _timeout(timeout) {}

std::optional<NodeStatusResponse> NameServiceClient::SendNodeStatusRequest(const NodeStatusRequest& request) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(_serverAddress.c_str(), std::to_string(_port).c_str(), &hints, &result) != 0 || !result)
        return std::nullopt;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(result, &freeaddrinfo);
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    Bytes bytes = request.GetBytes();
    std::optional<NodeStatusResponse> response;
    if (sendto(fd, bytes.data(), bytes.size(), 0, result->ai_addr, result->ai_addrlen) ==
        static_cast<ssize_t>(bytes.size())) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(_timeout.count())) > 0) {
            Bytes buffer(1500);
            ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                buffer.resize(static_cast<std::size_t>(n));
                try {
                    response = NodeStatusResponse(buffer);
                } catch (const std::exception&) {
                    response.reset();
                }
            }
        }
    }
    close(fd);
    return response;
}

std::optional<std::string> NameServiceClient::GetServerName() {
    auto response = SendNodeStatusRequest(NodeStatusRequest{});
    if (!response) return std::nullopt;
    for (const auto& n : response->Names)
        if (n.Name.size() == 16 && static_cast<std::uint8_t>(n.Name[15]) == NetBiosUtils::FileServiceServer)
            return n.Name;
    return std::nullopt;
}

}  // namespace rz::smb2
