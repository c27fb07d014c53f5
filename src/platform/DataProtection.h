#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rz::platform {

// Raised when a protected value cannot be opened (damaged, tampered with, or made with another key)
// or when the key file is unusable.
class DataProtectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by Unprotect when the key file does not exist: values made with a lost key stay closed.
class DataProtectionKeyMissing : public DataProtectionError {
public:
    using DataProtectionError::DataProtectionError;
};

// Per-user protection of stored credentials: AES-256-GCM with a random 32-byte key kept in a key file
// (mode 0600) of the local folder. A protected value is text: "rzdp1:" + Base64(nonce | ciphertext |
// tag). The key file is created on the first Protect, never by Unprotect (a missing key cannot open
// anything); a key file of the wrong size is an error and is never replaced, since that would lose
// every protected value.
// Thread-safe.
class DataProtection {
public:
    static constexpr std::string_view Prefix = "rzdp1:";

    // The instance for the key file "DataProtection.key" of the current local folder.
    static std::shared_ptr<DataProtection> ForCurrentUser();

    explicit DataProtection(std::filesystem::path keyFile);
    ~DataProtection();
    DataProtection(const DataProtection&) = delete;
    DataProtection& operator=(const DataProtection&) = delete;

    const std::filesystem::path& KeyFile() const noexcept { return _keyFile; }

    std::string Protect(std::string_view plain) const;

    // The plain text of a protected value. Text without the prefix is returned unchanged (values
    // stored before protection existed); a prefixed value that does not decode or authenticate
    // throws DataProtectionError.
    std::string Unprotect(std::string_view text) const;

    static bool IsProtected(std::string_view text) noexcept { return text.starts_with(Prefix); }

private:
    const std::array<unsigned char, 32>& Key(bool create) const;

    std::filesystem::path _keyFile;
    mutable std::mutex _mutex;
    mutable std::optional<std::array<unsigned char, 32>> _key;
};

}  // namespace rz::platform
