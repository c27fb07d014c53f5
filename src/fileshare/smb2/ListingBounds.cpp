#include "fileshare/smb2/ListingBounds.h"

#include "fileshare/smb2/RPCPDU.h"

namespace rz::smb2 {

void DirectoryListingGatherer::Add(ByteSpan outputBuffer) {
    if (++_replies > MaxReplies)
        throw ListingLimitExceeded(
            ListingLimitExceeded::Kind::DirectoryReplies, MaxReplies,
            "The SMB server did not end the directory listing within " + std::to_string(MaxReplies) + " replies");
    _bytes += outputBuffer.size();
    if (_bytes > MaxBytes)
        throw ListingLimitExceeded(
            ListingLimitExceeded::Kind::DirectoryBytes, MaxBytes,
            "The SMB server sent more than " + std::to_string(MaxBytes >> 20) + " MiB for one directory listing");
    auto entries = QueryDirectoryFileInformation::ReadFileInformationList(outputBuffer, _class);
    if (entries.size() > MaxEntries - _entries.size())
        throw ListingLimitExceeded(
            ListingLimitExceeded::Kind::DirectoryEntries, MaxEntries,
            "The SMB server listed more than " + std::to_string(MaxEntries) + " entries in one directory");
    for (auto& entry : entries)
        if (IsEntryName(entry.FileName)) _entries.push_back(std::move(entry));
}

bool IsEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("\\/\0", 3)) == std::string_view::npos;
}

void FragmentAssembler::Add(const ResponsePDU& fragment) {
    if (_complete) throw std::logic_error("The RPC response is already complete");
    if (++_fragments > MaxFragments)
        throw ListingLimitExceeded(
            ListingLimitExceeded::Kind::ShareListFragments, MaxFragments,
            "The RPC response did not end within " + std::to_string(MaxFragments) + " fragments");
    if (fragment.Data.size() > MaxBytes - _stub.size())
        throw ListingLimitExceeded(ListingLimitExceeded::Kind::ShareListBytes, MaxBytes,
                                   "The RPC response is larger than " + std::to_string(MaxBytes >> 20) + " MiB");
    _stub.insert(_stub.end(), fragment.Data.begin(), fragment.Data.end());
    _complete = (fragment.Flags & PacketFlags::LastFragment) != 0;
}

}  // namespace rz::smb2
