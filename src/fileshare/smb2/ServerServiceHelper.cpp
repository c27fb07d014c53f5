#include "fileshare/smb2/ServerServiceHelper.h"

#include "fileshare/smb2/ListingBounds.h"

namespace rz::smb2 {

PipeBinding NamedPipeHelper::BindPipe(SMB2FileStore& store, const std::string& pipeName, const SyntaxID& interface,
                                      const core::CancelToken& token) {
    PipeBinding binding;
    auto created = store.CreateFile(pipeName, AccessMask::FileReadData | AccessMask::FileWriteData, 0, 0x3, FILE_OPEN, 0,
                                    token);
    binding.Handle = created.Handle;
    binding.Status = created.Code;
    if (created.Code != NTStatus::STATUS_SUCCESS || !created.Handle) return binding;

    BindPDU bind;
    BindPDU::ContextElement element;
    element.ContextID = 0;
    element.AbstractSyntax = interface;
    element.TransferSyntaxList.push_back(RemoteServiceHelper::NDRTransferSyntax());
    bind.ContextList.push_back(element);
    auto [output, status] =
        store.DeviceIOControl(*created.Handle, FSCTL_PIPE_TRANSCEIVE, bind.GetBytes(), BindMaxOutput, token);
    binding.Status = status;
    if (status != NTStatus::STATUS_SUCCESS || !output) return binding;
    auto pdu = RPCPDU::GetPDU(*output, 0);
    auto* ack = dynamic_cast<BindAckPDU*>(pdu.get());
    if (!ack) {
        binding.Status = NTStatus::STATUS_NOT_SUPPORTED;
        return binding;
    }
    binding.MaxTransmitFragmentSize = ack->MaxTransmitFragmentSize;
    return binding;
}

std::pair<std::optional<std::vector<std::string>>, NTStatus> ServerServiceHelper::ListShares(
    SMB2FileStore& store, const std::string& serverName, std::optional<ShareType> filter,
    const core::CancelToken& token) {
    auto binding = NamedPipeHelper::BindPipe(store, ServerService::PipeName, ServerService::Interface(), token);
    if (binding.Status != NTStatus::STATUS_SUCCESS) return {std::nullopt, binding.Status};
    const FileID pipe = *binding.Handle;
    const std::uint32_t fragment = binding.MaxTransmitFragmentSize;

    NetrShareEnumRequest request;
    request.ServerName = "\\\\" + serverName;
    request.InfoStruct.Level = 1;
    request.InfoStruct.HasContainer = true;
    RequestPDU pdu;
    pdu.Flags = PacketFlags::FirstFragment | PacketFlags::LastFragment;
    pdu.OpNum = ServerService::NetrShareEnumOpNum;
    pdu.Data = request.GetBytes();
    pdu.AllocationHint = static_cast<std::uint32_t>(pdu.Data.size());

    auto [output, status] = store.DeviceIOControl(pipe, FSCTL_PIPE_TRANSCEIVE, pdu.GetBytes(), fragment, token);
    if (status != NTStatus::STATUS_SUCCESS || !output) return {std::nullopt, status};
    auto reply = RPCPDU::GetPDU(*output, 0);
    auto* response = dynamic_cast<ResponsePDU*>(reply.get());
    if (!response) return {std::nullopt, NTStatus::STATUS_NOT_SUPPORTED};
    FragmentAssembler assembled;
    assembled.Add(*response);
    while (!assembled.IsComplete()) {
        token.ThrowIfCancellationRequested();
        auto [data, readStatus] = store.ReadFile(pipe, 0, fragment, token);
        if (readStatus != NTStatus::STATUS_SUCCESS || !data) return {std::nullopt, readStatus};
        auto next = RPCPDU::GetPDU(*data, 0);
        auto* more = dynamic_cast<ResponsePDU*>(next.get());
        if (!more) return {std::nullopt, NTStatus::STATUS_NOT_SUPPORTED};
        assembled.Add(*more);
    }
    store.CloseFile(pipe, token);
    Bytes stub = assembled.Take();

    NetrShareEnumResponse enumResponse(stub);
    const auto& info = enumResponse.InfoStruct;
    if (info.Level == 1 && info.HasContainer && info.Entries) {
        std::vector<std::string> names;
        for (const auto& entry : *info.Entries) {
            if (filter && entry.Type != *filter) continue;
            // A share is named in paths and mount folders: a name that could reach past it is left out.
            if (!IsEntryName(entry.NetName.value_or(""))) continue;
            names.push_back(entry.NetName.value_or(""));
        }
        return {std::move(names), NTStatus::STATUS_SUCCESS};
    }
    return {std::nullopt, enumResponse.Result == 5 ? NTStatus::STATUS_ACCESS_DENIED : NTStatus::STATUS_NOT_SUPPORTED};
}

}  // namespace rz::smb2
