#include "fileshare/smb2/NetBiosUtils.h"

#include <stdexcept>

#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {

std::string NetBiosUtils::GetMSNetBiosName(const std::string& name, std::uint8_t suffix) {
    std::string n = name.size() > 15 ? name.substr(0, 15) : name + std::string(15 - name.size(), ' ');
    return n + static_cast<char>(suffix);
}

std::uint8_t NetBiosUtils::GetSuffixFromMSNetBiosName(const std::string& netBiosName) {
    if (netBiosName.size() != 16) throw std::invalid_argument("Invalid MS NetBIOS name");
    return static_cast<std::uint8_t>(netBiosName[15]);
}

std::string NetBiosUtils::FirstLevelEncoding(const std::string& netBiosName, const std::string& scopeId) {
    if (netBiosName.size() != 16) throw std::invalid_argument("Invalid MS NetBIOS name");
    std::string out;
    for (char c : netBiosName) {
        auto b = static_cast<std::uint8_t>(c);
        out += static_cast<char>('A' + (b >> 4));
        out += static_cast<char>('A' + (b & 15));
    }
    if (!scopeId.empty()) out += "." + scopeId;
    return out;
}

Bytes NetBiosUtils::SecondLevelEncoding(const std::string& domainName) {
    Bytes out;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = domainName.find('.', start);
        std::string label = domainName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        Bytes bytes = TextEncoding::ToLatin1(label);
        if (bytes.size() > 63) throw std::invalid_argument("Invalid NetBIOS label length");
        out.push_back(static_cast<std::uint8_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    out.push_back(0);
    return out;
}

Bytes NetBiosUtils::EncodeName(const std::string& netBiosName, const std::string& scopeId) {
    return SecondLevelEncoding(FirstLevelEncoding(netBiosName, scopeId));
}

std::string NetBiosUtils::FirstLevelDecoding(const std::string& encoded) {
    std::string label = encoded.substr(0, encoded.find('.'));
    if (label.size() != 32) throw std::invalid_argument("Invalid MS NetBIOS name");
    std::string out;
    for (std::size_t i = 0; i < 32; i += 2)
        out += static_cast<char>(((label[i] - 'A') << 4) | (label[i + 1] - 'A'));
    return out;
}

std::string NetBiosUtils::SecondLevelDecoding(ByteSpan buffer, std::size_t& offset) {
    std::string out;
    while (true) {
        if (offset >= buffer.size()) throw std::out_of_range("NetBIOS name runs past the end");
        std::uint8_t length = buffer[offset++];
        if (length == 0) break;
        if (length > 63) throw std::invalid_argument("Invalid NetBIOS label length");
        if (!out.empty()) out += '.';
        out += std::string(reinterpret_cast<const char*>(ByteUtils::Slice(buffer, offset, length).data()), length);
        offset += length;
    }
    return out;
}

std::string NetBiosUtils::DecodeName(ByteSpan buffer, std::size_t& offset) {
    return FirstLevelDecoding(SecondLevelDecoding(buffer, offset));
}

}  // namespace rz::smb2
