#pragma once

#include <string>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// MS NetBIOS names and the RFC 1001 encodings.
struct NetBiosUtils {
    static constexpr std::uint8_t FileServiceServer = 0x20;
    static constexpr std::uint8_t WorkstationService = 0x00;
    static std::string GetMSNetBiosName(const std::string& name, std::uint8_t suffix);
    static std::uint8_t GetSuffixFromMSNetBiosName(const std::string& netBiosName);
    static std::string FirstLevelEncoding(const std::string& netBiosName, const std::string& scopeId);
    static Bytes SecondLevelEncoding(const std::string& domainName);
    static Bytes EncodeName(const std::string& netBiosName, const std::string& scopeId);
    static std::string FirstLevelDecoding(const std::string& encoded);
    static std::string SecondLevelDecoding(ByteSpan buffer, std::size_t& offset);
    static std::string DecodeName(ByteSpan buffer, std::size_t& offset);
};

}  // namespace rz::smb2
