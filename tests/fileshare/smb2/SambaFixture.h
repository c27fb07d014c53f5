#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SambaServer.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileStore.h"

namespace rz::smb2::test {

// The Samba configurations the tests use; each is started once per test run, on first use.
enum class SambaVariant {
    Main,             // default dialect (3.0 for this client), small transact size, many shares
    Smb202Signed,     // 2.0.2 with signing mandatory
    Smb210,           // 2.1
    Smb300Encrypted,  // 3.0 with encryption required
    Smb300Signed,     // 3.0 with signing mandatory (AES-CMAC)
    Smb300ShareEncrypted,  // 3.0 with encryption required by the "data" share only
};

SambaServer& Samba(SambaVariant variant);
void StopAllSamba();

// Test data written into every variant's "data" share.
constexpr const char* MovieName = "movie.bin";
constexpr std::size_t MovieSize = 3 * 1024 * 1024 + 12345;
std::vector<std::uint8_t> MovieBytes();
std::vector<std::string> BigFolderNames();  // the 3,000 names of Main's data\big
constexpr int ExtraShareCount = 200;
std::string ExtraShareName(int index);

// Connects and logs in as the variant's user; throws with LastError on failure.
std::unique_ptr<SMB2Client> LoggedInClient(SambaVariant variant);

}  // namespace rz::smb2::test
