/*
 * Derives a stable id of 32 hex digits, either from the machine's own id by a keyed hash or, when
 * there is none, from random bytes kept in the settings. Get picks the path; both end in Hex over
 * 16 bytes.
 */
#include "platform/MachineId.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fstream>
#include <stdexcept>
#include <string_view>

#include "platform/SettingsContainer.h"

namespace rz::platform {
namespace {

// Changing this text changes the id derived on every machine that has a source id.
constexpr std::string_view kApplicationKey = "RarezoRurozo.MachineGuid";

// Writes the high half of each byte first: 0xAF becomes "af".
std::string Hex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

bool IsIdText(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The first line of the file without surrounding white space; empty when it cannot be read. The
// value "uninitialized" (a machine id not yet committed at boot) counts as none.
std::string ReadSourceId(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    // An overlong first line counts as no id.
    if (line.size() > 1024) return {};
    auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = line.find_last_not_of(" \t\r\n");
    line = line.substr(first, last - first + 1);
    return line == "uninitialized" ? std::string() : line;
}

std::string GeneratedId() {
    auto settings = SettingsContainer::Open(MachineId::GeneratedContainer);
    if (auto stored = settings->Find(MachineId::GeneratedKey)) {
        // A stored value of another type or shape is passed over, and a new id is made.
        if (auto* text = std::get_if<std::string>(&*stored); text && IsIdText(*text)) return *text;
    }
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("Cannot generate a random machine id.");
    auto id = Hex(bytes, sizeof bytes);
    // Another thread may have stored one meanwhile; the stored one wins.
    auto stored = settings->GetOrAdd(MachineId::GeneratedKey, SettingValue(id));
    if (auto* text = std::get_if<std::string>(&stored); text && IsIdText(*text)) return *text;
    // Reached when the stored value is malformed: GetOrAdd handed it back, so it is overwritten
    // here.
    settings->Set(MachineId::GeneratedKey, SettingValue(id));
    return id;
}

}  // namespace

std::string MachineId::Get(const std::filesystem::path& sourceFile) {
    auto source = ReadSourceId(sourceFile);
    if (source.empty()) return GeneratedId();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The application string is the key and the source id the message. SHA-256 gives 32 bytes, of
    // which the first 16 are used; the size check guards that read.
    if (!HMAC(EVP_sha256(), kApplicationKey.data(), static_cast<int>(kApplicationKey.size()),
              reinterpret_cast<const unsigned char*>(source.data()), source.size(), digest, &size) ||
        size < 16)
        throw std::runtime_error("Cannot derive the machine id.");
    return Hex(digest, 16);
}

}  // namespace rz::platform
