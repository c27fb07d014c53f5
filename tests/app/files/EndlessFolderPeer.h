#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ScriptedPeer.h"

namespace rz::app::test {

// An SMB server on 127.0.0.1 whose folders named "Endless" (and the root of every share) never end
// their listing: every query gets success and 500 new entries, for StopAfter replies, after which
// the listing ends. Folders named "Stalled" answer StalledAfter such queries and leave the next one
// unanswered, as a listing that still runs. Folders named "Garbled" answer with entries that run past
// the end of the reply. Every other folder holds two files, "other0.mkv" and
// "other1.mkv". It counts the replies of each folder opened and the replies sent before its handle
// was closed. A signing peer signs every reply, except the first reply to a folder named "Forged",
// which lists "planted.mkv" unsigned under session id 0 (later "Forged" folders hold the two files).
class EndlessFolderPeer {
public:
    // Twice the replies the listing's entry bound allows.
    static constexpr int StopAfter = 400;
    static constexpr int StalledAfter = 3;

    struct Folder {
        std::string Path;
        int Replies = 0;
        int ClosedAfter = -1;  // replies sent before its CLOSE; -1 while open
    };

    explicit EndlessFolderPeer(bool signing = false);
    // The detail of an SMB configuration that signs in to this server.
    std::string ConfigDetail() const;
    // The folders opened so far, in order.
    std::vector<Folder> Folders() const;
    // Whether the n-th folder opened (from 1) has been answered at least `replies` times.
    bool Answered(std::size_t n, int replies) const;

private:
    void Serve(smb2::test::PeerConnection& c);

    const bool _signing;
    mutable std::mutex _mutex;
    std::vector<Folder> _folders;
    bool _forged = false;  // the first "Forged" folder got its forged reply
    smb2::test::ScriptedPeer _peer;  // last: its thread stops before the folders go
};

}  // namespace rz::app::test
