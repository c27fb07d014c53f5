#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"

namespace rz::smb2 {

class ResponsePDU;

// A listing the server drove past a bound no real server reaches (a directory that never ends, a
// share list without its last fragment). Limit names the bound and Value its size.
class ListingLimitExceeded : public std::runtime_error {
public:
    enum class Kind { DirectoryEntries, DirectoryBytes, DirectoryReplies, ShareListFragments, ShareListBytes };
    ListingLimitExceeded(Kind limit, std::uint64_t value, const std::string& message)
        : std::runtime_error(message), Limit(limit), Value(value) {}
    Kind Limit;
    std::uint64_t Value;
};

// Whether a name from a listing names one entry in its place: not empty, not "." or "..", without
// "\\", "/" or NUL, so that it cannot climb out of its folder or reach another one.
bool IsEntryName(std::string_view name);

// The entries of one directory listing, gathered reply by reply. A real directory of a media share
// fills far fewer entries, bytes and replies than the bounds.
class DirectoryListingGatherer {
public:
    static constexpr std::size_t MaxEntries = 100'000;
    static constexpr std::size_t MaxBytes = 64u << 20;  // of entry data over all replies
    static constexpr std::size_t MaxReplies = 10'000;

    explicit DirectoryListingGatherer(FileInformationClass cls) : _class(cls) {}
    // Adds the entries of one successful reply's output buffer, all but "." and ".." and those whose
    // names are no entry's (IsEntryName). Throws ListingLimitExceeded past a bound and
    // MalformedListingError for entries that overlap or run past their bounds.
    void Add(ByteSpan outputBuffer);
    std::vector<QueryDirectoryFileInformation> Take() { return std::move(_entries); }
    std::size_t Count() const { return _entries.size(); }

private:
    FileInformationClass _class;
    std::vector<QueryDirectoryFileInformation> _entries;
    std::size_t _bytes = 0;
    std::size_t _replies = 0;
};

// The stub data of one RPC response over its fragments, up to the fragment with the last-fragment
// flag. A share list of thousands of shares takes a few hundred kilobytes.
class FragmentAssembler {
public:
    static constexpr std::size_t MaxFragments = 4'096;
    static constexpr std::size_t MaxBytes = 16u << 20;

    // Adds the next fragment. Throws ListingLimitExceeded past a bound.
    void Add(const ResponsePDU& fragment);
    bool IsComplete() const { return _complete; }
    Bytes Take() { return std::move(_stub); }

private:
    Bytes _stub;
    std::size_t _fragments = 0;
    bool _complete = false;
};

}  // namespace rz::smb2
