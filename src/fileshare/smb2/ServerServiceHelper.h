#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CancelToken.h"
#include "fileshare/smb2/SMB2FileStore.h"
#include "fileshare/smb2/ServerService.h"

namespace rz::smb2 {

struct PipeBinding {
    std::optional<FileID> Handle;
    std::uint16_t MaxTransmitFragmentSize = 0;
    NTStatus Status = NTStatus::STATUS_SUCCESS;
};

struct NamedPipeHelper {
    static constexpr std::uint32_t BindMaxOutput = 4096;
    // Opens the pipe on an IPC$ store and binds it to the interface.
    static PipeBinding BindPipe(SMB2FileStore& store, const std::string& pipeName, const SyntaxID& interface,
                                const core::CancelToken& token = {});
};

struct ServerServiceHelper {
    // Share names through NetrShareEnum level 1, in server order, keeping only the given type when
    // a filter is given (the special and temporary bits are ignored, so "C$" stays a disk share).
    // Throws ListingLimitExceeded when the reply's fragments do not end within their bounds.
    static std::pair<std::optional<std::vector<std::string>>, NTStatus> ListShares(
        SMB2FileStore& store, const std::string& serverName, std::optional<ShareType> filter,
        const core::CancelToken& token = {});
};

}  // namespace rz::smb2
