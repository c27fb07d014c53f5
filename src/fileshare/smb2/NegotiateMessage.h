#pragma once

#include <string>

#include "fileshare/smb2/NTLMVersion.h"

namespace rz::smb2 {

namespace NegotiateFlags {
constexpr std::uint32_t Unicode = 0x00000001;
constexpr std::uint32_t OEM = 0x00000002;
constexpr std::uint32_t RequestTarget = 0x00000004;
constexpr std::uint32_t Sign = 0x00000010;
constexpr std::uint32_t Seal = 0x00000020;
constexpr std::uint32_t LanManagerSessionKey = 0x00000080;
constexpr std::uint32_t NTLMSessionSecurity = 0x00000200;
constexpr std::uint32_t Anonymous = 0x00000800;
constexpr std::uint32_t DomainNameSupplied = 0x00001000;
constexpr std::uint32_t WorkstationNameSupplied = 0x00002000;
constexpr std::uint32_t AlwaysSign = 0x00008000;
constexpr std::uint32_t ExtendedSessionSecurity = 0x00080000;
constexpr std::uint32_t TargetInfo = 0x00800000;
constexpr std::uint32_t Version = 0x02000000;
constexpr std::uint32_t Use128BitEncryption = 0x20000000;
constexpr std::uint32_t KeyExchange = 0x40000000;
constexpr std::uint32_t Use56BitEncryption = 0x80000000;
}  // namespace NegotiateFlags

struct NegotiateMessage {
    std::uint32_t NegotiateFlags = 0;
    std::string DomainName;
    std::string Workstation;
    NTLMVersion Version;
    Bytes GetBytes() const;
};

}  // namespace rz::smb2
