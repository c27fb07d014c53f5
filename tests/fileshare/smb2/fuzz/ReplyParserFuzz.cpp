// Feeds one received SMB2 message to the reply parsers, as the receive thread does.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/SMB2Command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rz::smb2;
    ByteSpan message(data, size);
    if (!SMB2Header::IsValidSMB2Header(message)) return 0;
    try {
        auto response = SMB2Command::ReadResponse(message, 0);
        if (auto* query = dynamic_cast<QueryDirectoryResponse*>(response.get()))
            QueryDirectoryFileInformation::ReadFileInformationList(query->OutputBuffer,
                                                                   FileInformationClass::FileDirectoryInformation);
    } catch (const std::exception&) {
        // A malformed reply is an error the caller reports; only crashes and bad reads count here.
    }
    return 0;
}
