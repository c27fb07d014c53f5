#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/CancelToken.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/SMB2Command.h"

namespace rz::smb2 {

class SMB2Client;

enum class FileStatus {
    FILE_SUPERSEDED = 0,
    FILE_OPENED = 1,
    FILE_CREATED = 2,
    FILE_OVERWRITTEN = 3,
    FILE_EXISTS = 4,
    FILE_DOES_NOT_EXIST = 5,
};

namespace AccessMask {
constexpr std::uint32_t FileReadData = 0x00000001;
constexpr std::uint32_t FileWriteData = 0x00000002;
constexpr std::uint32_t FileReadAttributes = 0x00000080;
constexpr std::uint32_t GenericRead = 0x80000000;
}  // namespace AccessMask

namespace CreateOptions {
constexpr std::uint32_t DirectoryFile = 0x00000001;
constexpr std::uint32_t NonDirectoryFile = 0x00000040;
}  // namespace CreateOptions

constexpr std::uint32_t FILE_OPEN = 1;
constexpr std::uint32_t FSCTL_PIPE_TRANSCEIVE = 0x0011C017;

struct CreateFileResult {
    std::optional<FileID> Handle;
    FileStatus Status = FileStatus::FILE_DOES_NOT_EXIST;
    NTStatus Code = NTStatus::STATUS_SUCCESS;
    std::uint64_t EndOfFile = 0;
    std::uint32_t FileAttributes = 0;
};

struct DirectoryListing {
    std::vector<QueryDirectoryFileInformation> Entries;
    NTStatus Code = NTStatus::STATUS_SUCCESS;  // STATUS_NO_MORE_FILES after a complete listing
};

// One connected share (tree) of a client. The client must outlive its stores. Thread-safe as far as
// the client is: stores of one client may be used from several threads at once. A store that knows
// its share connects it again when the client has signed in anew since (after a lost connection);
// handles opened before stay invalid.
class SMB2FileStore {
public:
    SMB2FileStore(SMB2Client& client, std::uint32_t treeId, bool encryptShareData, std::string shareName = {},
                  std::uint64_t sessionGeneration = 0);

    CreateFileResult CreateFile(const std::string& path, std::uint32_t desiredAccess, std::uint32_t fileAttributes,
                                std::uint32_t shareAccess, std::uint32_t createDisposition,
                                std::uint32_t createOptions, const core::CancelToken& token = {});
    NTStatus CloseFile(const FileID& handle, const core::CancelToken& token = {});
    std::pair<std::optional<Bytes>, NTStatus> ReadFile(const FileID& handle, std::uint64_t offset,
                                                       std::uint32_t maxCount, const core::CancelToken& token = {});
    // Every entry of the directory, over as many replies as the server sends. Throws
    // ListingLimitExceeded when the server does not end the listing within its bounds, and
    // core::OperationCanceled between replies once the token is cancelled.
    DirectoryListing QueryDirectory(const FileID& handle, const std::string& fileName, FileInformationClass cls,
                                    const core::CancelToken& token = {});
    std::pair<std::optional<Bytes>, NTStatus> DeviceIOControl(const FileID& handle, std::uint32_t ctlCode,
                                                              const Bytes& input, std::uint32_t maxOutputLength,
                                                              const core::CancelToken& token = {});
    NTStatus Disconnect(const core::CancelToken& token = {});

    // Pipelined reads: send a READ and collect its response later (in any order). The data is
    // received straight into `into` (count bytes), which must stay valid until ReceiveReadInto
    // returns or the client's AbandonCommand; a reply longer than count loses the connection.
    // `deferred`: its plain data waits in the socket for the client's PullRead.
    std::uint64_t SendRead(const FileID& handle, std::uint64_t offset, std::uint32_t count,
                           std::span<std::uint8_t> into, bool deferred = false);
    // Waits for a READ's response with its data in `into` (the span given to SendRead): the count
    // (none without a READ response) and the status.
    std::pair<std::optional<std::size_t>, NTStatus> ReceiveReadInto(std::uint64_t messageId, std::span<std::uint8_t> into,
                                                     const core::CancelToken& token = {});
    // The credits one READ of count bytes is charged.
    static std::uint16_t CreditChargeFor(std::uint32_t length);

    std::uint32_t TreeId() const { return _treeId.load(); }
    bool EncryptShareData() const { return _encryptShareData.load(); }
    SMB2Client& Client() const { return _client; }

private:
    void TrySendCommand(SMB2Command& request, const core::CancelToken& token = {},
                        std::span<std::uint8_t> readInto = {}, bool deferred = false);
    void ReconnectShare(const core::CancelToken& token);
    NTStatus NoResponseStatus(bool connectionTerminated) const;
    // Waits for a READ's response: the response when it is a successful READ (else null) and the status.
    std::pair<std::unique_ptr<ReadResponse>, NTStatus> ReceiveRead(std::uint64_t messageId, const core::CancelToken& token);

    SMB2Client& _client;
    std::atomic<std::uint32_t> _treeId;
    std::atomic<bool> _encryptShareData;
    const std::string _shareName;  // empty: the store is not connected again
    std::atomic<std::uint64_t> _sessionGeneration;
    std::mutex _reconnectMutex;
};

}  // namespace rz::smb2
