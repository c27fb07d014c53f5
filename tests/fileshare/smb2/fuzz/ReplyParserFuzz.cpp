// Feeds one received SMB2 message to the reply parsers, as the receive thread does, and to the
// loops a server drives with such replies: a directory listing whose every reply is this one, and
// an RPC response whose every fragment is this one without the last-fragment flag. Both loops must
// end within their bounds. Where the driver counts allocations (CorpusDriver), the memory one
// message costs is checked against its size, and the memory of a loop against the loop's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fileshare/smb2/ListingBounds.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/RPCPDU.h"
#include "fileshare/smb2/SMB2Command.h"
#include "fileshare/smb2/ServerService.h"

// Defined by a driver that counts allocations: the most bytes held at once since the last mark.
extern "C" __attribute__((weak)) void RzFuzzMarkMemory();
extern "C" __attribute__((weak)) std::size_t RzFuzzPeakMemorySinceMark();

namespace {

using namespace rz::smb2;

// What parsing one message may hold at once: a few copies of it, and a little more.
constexpr std::size_t MessageMemory(std::size_t size) { return 8 * size + (1u << 20); }
// What a loop may hold at its bounds: the entries and names of a listing at its limits.
constexpr std::size_t LoopMemory = 256u << 20;

void Mark() {
    if (RzFuzzMarkMemory) RzFuzzMarkMemory();
}

void CheckMemory(const char* what, std::size_t allowed) {
    if (!RzFuzzPeakMemorySinceMark) return;
    const std::size_t peak = RzFuzzPeakMemorySinceMark();
    if (peak <= allowed) return;
    std::fprintf(stderr, "%s held %zu bytes at once, more than the %zu allowed\n", what, peak, allowed);
    std::abort();
}

[[noreturn]] void Endless(const char* what) {
    std::fprintf(stderr, "%s did not end within its bounds\n", what);
    std::abort();
}

// An endless server: every directory query answered with this output buffer.
void RepeatListing(ByteSpan output) {
    DirectoryListingGatherer gathered(FileInformationClass::FileDirectoryInformation);
    try {
        for (std::size_t i = 0; i <= DirectoryListingGatherer::MaxReplies; ++i) gathered.Add(output);
    } catch (const std::exception&) {
        return;
    }
    Endless("A directory listing");
}

// An endless server: every read of the pipe answered with this fragment, never the last one.
void RepeatFragment(ResponsePDU fragment) {
    fragment.Flags &= static_cast<std::uint8_t>(~PacketFlags::LastFragment);
    FragmentAssembler assembled;
    try {
        for (std::size_t i = 0; i <= FragmentAssembler::MaxFragments; ++i) assembled.Add(fragment);
    } catch (const std::exception&) {
        return;
    }
    Endless("An RPC response");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteSpan message(data, size);
    if (!SMB2Header::IsValidSMB2Header(message)) return 0;
    std::unique_ptr<SMB2Command> response;
    Mark();
    try {
        response = SMB2Command::ReadResponse(message, 0);
    } catch (const std::exception&) {
        // A malformed reply is an error the caller reports; only crashes, bad reads, memory and
        // endless loops count here.
    }
    CheckMemory("Parsing the reply", MessageMemory(size));
    if (auto* query = dynamic_cast<QueryDirectoryResponse*>(response.get())) {
        Mark();
        try {
            QueryDirectoryFileInformation::ReadFileInformationList(query->OutputBuffer,
                                                                   FileInformationClass::FileDirectoryInformation);
        } catch (const std::exception&) {
        }
        CheckMemory("Reading the directory entries", MessageMemory(size));
        Mark();
        RepeatListing(query->OutputBuffer);
        CheckMemory("A directory listing of this reply", LoopMemory);
    }
    if (auto* ioctl = dynamic_cast<IOCtlResponse*>(response.get())) {
        std::unique_ptr<RPCPDU> pdu;
        Mark();
        try {
            pdu = RPCPDU::GetPDU(ioctl->Output, 0);
            if (auto* fragment = dynamic_cast<ResponsePDU*>(pdu.get())) NetrShareEnumResponse shares(fragment->Data);
        } catch (const std::exception&) {
        }
        CheckMemory("Reading the RPC reply", MessageMemory(size));
        if (auto* fragment = dynamic_cast<ResponsePDU*>(pdu.get())) {
            Mark();
            RepeatFragment(*fragment);
            CheckMemory("An RPC response of this fragment", LoopMemory);
        }
    }
    return 0;
}
