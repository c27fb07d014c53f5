#include "fileshare/smb2/SMB2FileStore.h"

#include <cstring>

#include "fileshare/smb2/ListingBounds.h"
#include "fileshare/smb2/SMB2Client.h"

namespace rz::smb2 {

SMB2FileStore::SMB2FileStore(SMB2Client& client, std::uint32_t treeId, bool encryptShareData, std::string shareName,
                             std::uint64_t sessionGeneration)
    : _client(client),
      _treeId(treeId),
      _encryptShareData(encryptShareData),
      _shareName(std::move(shareName)),
      _sessionGeneration(sessionGeneration) {}

void SMB2FileStore::TrySendCommand(SMB2Command& request, const core::CancelToken& token,
                                   std::span<std::uint8_t> readInto, bool deferred) {
    if (!_client.EnsureSession(token)) throw InvalidOperation("The client is no longer connected");
    if (!_shareName.empty() && _client.SessionGeneration() != _sessionGeneration) ReconnectShare(token);
    request.Header.TreeId = _treeId;
    _client.TrySendCommand(request, _encryptShareData, readInto, deferred);
}

void SMB2FileStore::ReconnectShare(const core::CancelToken& token) {
    std::lock_guard lock(_reconnectMutex);
    if (_client.SessionGeneration() == _sessionGeneration) return;
    auto [store, status] = _client.TreeConnect(_shareName, token);
    if (!store)
        throw ReconnectError("Connecting the share " + _shareName + " again after a new login failed: " + ToString(status),
                             status);
    _treeId = store->TreeId();
    _encryptShareData = store->EncryptShareData();
    _sessionGeneration = store->_sessionGeneration.load();
}

NTStatus SMB2FileStore::NoResponseStatus(bool connectionTerminated) const {
    return connectionTerminated ? NTStatus::STATUS_INVALID_SMB : NTStatus::STATUS_IO_TIMEOUT;
}

std::uint16_t SMB2FileStore::CreditChargeFor(std::uint32_t length) {
    return static_cast<std::uint16_t>((static_cast<std::uint64_t>(length) + 65535) / 65536);
}

CreateFileResult SMB2FileStore::CreateFile(const std::string& path, std::uint32_t desiredAccess,
                                           std::uint32_t fileAttributes, std::uint32_t shareAccess,
                                           std::uint32_t createDisposition, std::uint32_t createOptions,
                                           const core::CancelToken& token) {
    CreateRequest request;
    request.Name = path;
    request.DesiredAccess = desiredAccess;
    request.FileAttributes = fileAttributes;
    request.ShareAccess = shareAccess;
    request.CreateDisposition = createDisposition;
    request.CreateOptions = createOptions;
    request.ImpersonationLevel = 2;
    TrySendCommand(request, token);
    bool terminated = false;
    auto response = _client.WaitForCommand(request.Header.MessageId, terminated, token);
    CreateFileResult result;
    if (!response) {
        result.Code = NoResponseStatus(terminated);
        return result;
    }
    result.Code = response->Header.Status;
    auto* create = dynamic_cast<CreateResponse*>(response.get());
    if (create && result.Code == NTStatus::STATUS_SUCCESS) {
        result.Handle = create->FileId;
        switch (create->CreateAction) {
            case 0: result.Status = FileStatus::FILE_SUPERSEDED; break;
            case 2: result.Status = FileStatus::FILE_CREATED; break;
            case 3: result.Status = FileStatus::FILE_OVERWRITTEN; break;
            default: result.Status = FileStatus::FILE_OPENED; break;
        }
        result.EndOfFile = create->EndofFile;
        result.FileAttributes = create->FileAttributes;
    }
    return result;
}

NTStatus SMB2FileStore::CloseFile(const FileID& handle, const core::CancelToken& token) {
    CloseRequest request;
    request.FileId = handle;
    TrySendCommand(request, token);
    bool terminated = false;
    auto response = _client.WaitForCommand(request.Header.MessageId, terminated, token);
    return response ? response->Header.Status : NoResponseStatus(terminated);
}

std::uint64_t SMB2FileStore::SendRead(const FileID& handle, std::uint64_t offset, std::uint32_t count,
                                      std::span<std::uint8_t> into, bool deferred) {
    ReadRequest request;
    request.Header.CreditCharge = CreditChargeFor(count);
    request.FileId = handle;
    request.Offset = offset;
    request.ReadLength = count;
    TrySendCommand(request, {}, into.first(std::min<std::size_t>(into.size(), count)), deferred && !into.empty());
    return request.Header.MessageId;
}

std::pair<std::optional<std::size_t>, NTStatus> SMB2FileStore::ReceiveReadInto(std::uint64_t messageId,
                                                                               std::span<std::uint8_t> into,
                                                                               const core::CancelToken& token) {
    auto [read, status] = ReceiveRead(messageId, token);
    if (!read) return {std::nullopt, status};
    if (read->PlacedCount) return {*read->PlacedCount, NTStatus::STATUS_SUCCESS};
    // A reply small enough to come whole with others: its data is copied (the client refused a longer one).
    ByteSpan data = read->Payload();
    std::size_t count = std::min(data.size(), into.size());
    if (count) std::memcpy(into.data(), data.data(), count);
    _client.RecycleBuffer(std::move(read->RawBytes));
    return {count, NTStatus::STATUS_SUCCESS};
}

std::pair<std::optional<Bytes>, NTStatus> SMB2FileStore::ReadFile(const FileID& handle, std::uint64_t offset,
                                                                  std::uint32_t maxCount, const core::CancelToken& token) {
    auto [read, status] = ReceiveRead(SendRead(handle, offset, maxCount, {}), token);
    if (!read) return {std::nullopt, status};
    ByteSpan data = read->Payload();
    return {Bytes(data.begin(), data.end()), NTStatus::STATUS_SUCCESS};
}

std::pair<std::unique_ptr<ReadResponse>, NTStatus> SMB2FileStore::ReceiveRead(std::uint64_t messageId,
                                                                              const core::CancelToken& token) {
    bool terminated = false;
    auto response = _client.WaitForCommand(messageId, terminated, token);
    if (!response) return {nullptr, NoResponseStatus(terminated)};
    const NTStatus status = response->Header.Status;
    if (status != NTStatus::STATUS_SUCCESS || !dynamic_cast<ReadResponse*>(response.get())) return {nullptr, status};
    return {std::unique_ptr<ReadResponse>(static_cast<ReadResponse*>(response.release())), status};
}

DirectoryListing SMB2FileStore::QueryDirectory(const FileID& handle, const std::string& fileName,
                                               FileInformationClass cls, const core::CancelToken& token) {
    DirectoryListing listing;
    QueryDirectoryRequest request;
    request.Header.CreditCharge = CreditChargeFor(_client.MaxTransactSize());
    request.FileInformationClass = static_cast<std::uint8_t>(cls);
    request.Flags = QueryDirectoryRequest::Reopen;
    request.FileIndex = 0;
    request.FileId = handle;
    request.OutputBufferLength = _client.MaxTransactSize();
    request.FileName = fileName;
    const std::uint16_t charge = request.Header.CreditCharge;
    DirectoryListingGatherer gathered(cls);
    while (true) {
        token.ThrowIfCancellationRequested();
        TrySendCommand(request, token);
        bool terminated = false;
        auto response = _client.WaitForCommand(request.Header.MessageId, terminated, token);
        if (!response) {
            listing.Code = NoResponseStatus(terminated);
            listing.Entries = gathered.Take();
            return listing;
        }
        listing.Code = response->Header.Status;
        auto* query = dynamic_cast<QueryDirectoryResponse*>(response.get());
        if (!query || listing.Code != NTStatus::STATUS_SUCCESS) {
            listing.Entries = gathered.Take();
            return listing;
        }
        gathered.Add(query->OutputBuffer);
        request.Flags = 0;
        request.Header.CreditCharge = charge;
        request.Header.Credits = 0;
    }
}

std::pair<std::optional<Bytes>, NTStatus> SMB2FileStore::DeviceIOControl(const FileID& handle, std::uint32_t ctlCode,
                                                                         const Bytes& input,
                                                                         std::uint32_t maxOutputLength,
                                                                         const core::CancelToken& token) {
    IOCtlRequest request;
    request.Header.CreditCharge = CreditChargeFor(maxOutputLength);
    request.CtlCode = ctlCode;
    request.FileId = handle;
    request.Input = input;
    request.MaxOutputResponse = maxOutputLength;
    request.Flags = 0x00000001;
    TrySendCommand(request, token);
    bool terminated = false;
    auto response = _client.WaitForCommand(request.Header.MessageId, terminated, token);
    if (!response) return {std::nullopt, NoResponseStatus(terminated)};
    NTStatus status = response->Header.Status;
    auto* ioctl = dynamic_cast<IOCtlResponse*>(response.get());
    if (ioctl && (status == NTStatus::STATUS_SUCCESS || status == NTStatus::STATUS_BUFFER_OVERFLOW))
        return {std::move(ioctl->Output), status};
    return {std::nullopt, status};
}

NTStatus SMB2FileStore::Disconnect(const core::CancelToken& token) {
    TreeDisconnectRequest request;
    TrySendCommand(request, token);
    bool terminated = false;
    auto response = _client.WaitForCommand(request.Header.MessageId, terminated, token);
    return response ? response->Header.Status : NTStatus::STATUS_INVALID_SMB;
}

}  // namespace rz::smb2
