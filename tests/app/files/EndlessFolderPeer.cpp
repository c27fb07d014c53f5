/*
 * Plays the server's side of an SMB2 conversation, one request at a time, for as long as the
 * connection gives messages. Opening a folder appends a record and hands out its position as the
 * file id; the directory queries and the close that follow carry this id and so find the record
 * again. The folder's name and its count of earlier replies decide what a query gets. The records
 * are shared with the test's thread, which reads them through Folders and Answered, so both sides
 * take the mutex.
 */
#include "EndlessFolderPeer.h"

#include <utility>

#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/SMB2Cryptography.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::app::test {
namespace {

using namespace smb2;
using smb2::test::PeerConnection;

constexpr const char* EndlessPeerPassword = "secret";

// The entries of one directory reply, named "<prefix><n>.mkv".
Bytes EndlessPage(const std::string& prefix, int first, int count) {
    Bytes page;
    for (int i = 0; i < count; ++i) {
        QueryDirectoryFileInformation entry;
        entry.FileName = prefix + std::to_string(first + i) + ".mkv";
        Bytes bytes = entry.GetBytes();
        while (bytes.size() % 8) bytes.push_back(0);
        // Each entry starts with the distance to the next one, which is its own padded size; the
        // last entry keeps the value GetBytes wrote. The write has to follow the padding, or the
        // offset would point short of the next entry.
        if (i + 1 < count) LittleEndianWriter::WriteUInt32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
        page.insert(page.end(), bytes.begin(), bytes.end());
    }
    return page;
}

bool IsFolderNamed(const std::string& path, const std::string& name) {
    // Only the end of the path counts, so "Other\Stalled" is a "Stalled" folder. The size test
    // comes first because the subtraction would wrap for a path shorter than the name.
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

}  // namespace

// The callback uses the mutex and the folder records. They exist before it can run because _peer
// is the last member and so is built last.
EndlessFolderPeer::EndlessFolderPeer(bool signing) : _signing(signing), _peer([this](PeerConnection& c) { Serve(c); }) {}

std::string EndlessFolderPeer::ConfigDetail() const {
    return "{\"Name\":\"nas\",\"IP\":\"127.0.0.1\",\"ProxyPort\":" + std::to_string(_peer.Port()) +
           ",\"UserName\":\"u\",\"Password\":\"" + EndlessPeerPassword + "\"}";
}

std::vector<EndlessFolderPeer::Folder> EndlessFolderPeer::Folders() const {
    std::lock_guard lock(_mutex);
    return _folders;
}

bool EndlessFolderPeer::Answered(std::size_t n, int replies) const {
    std::lock_guard lock(_mutex);
    // The size test guards the index: a folder not opened yet gives false.
    return _folders.size() >= n && _folders[n - 1].Replies >= replies;
}

void EndlessFolderPeer::Serve(PeerConnection& c) {
    // A stalled listing waits for the test's next click, however late a loaded machine makes it.
    c.IdleLimit = std::chrono::minutes(10);
    if (!c.AcceptLogin(SMB2Dialect::SMB210, _signing ? 0x0003 : 0x0001, 0, EndlessPeerPassword)) return;
    // Replies signed as the session asks.
    auto answer = [&](const Bytes& request, SMB2Command& response, NTStatus status = NTStatus::STATUS_SUCCESS) {
        Bytes reply = c.BuildReply(request, response, status);
        // Signing is the last step since the signature covers the finished message; a byte changed
        // afterwards would spoil it.
        if (_signing) SMB2Cryptography::SignMessage(reply, c.Session.SigningKey, c.Session.Dialect);
        c.SendMessage(reply);
    };
    while (auto message = c.Receive()) {
        const auto header = SMB2Header::Read(*message, 0);
        switch (header.Command) {
            case SMB2CommandName::TreeConnect: {
                TreeConnectResponse tree;
                answer(*message, tree);
                break;
            }
            case SMB2CommandName::Create: {
                // Offsets count from the start of the message: 64 bytes of header, then the
                // request's body. The length is in bytes of UTF-16, and 0 means the root of the
                // share.
                const std::uint16_t length = LittleEndianConverter::ToUInt16(*message, 64 + 46);
                std::string path = length ? TextEncoding::FromUtf16LE(ByteUtils::Slice(*message, 64 + 56, length)) : "";
                std::uint64_t id;
                {
                    std::lock_guard lock(_mutex);
                    _folders.push_back({path});
                    // The id is the size after the append, so the first folder gets 1 and at(id -
                    // 1) finds it. Records are never removed, which keeps earlier ids valid.
                    id = _folders.size();
                }
                CreateResponse create;
                create.FileId = FileID{id, id};
                create.FileAttributes = FileAttributes::Directory;
                answer(*message, create);
                break;
            }
            case SMB2CommandName::QueryDirectory: {
                const auto id = FileID::Read(*message, 64 + 8).Persistent;
                std::string path;
                int round;
                {
                    std::lock_guard lock(_mutex);
                    auto& folder = _folders.at(id - 1);
                    path = folder.Path;
                    round = folder.Replies;
                    // A stalled folder leaves its fourth query unanswered.
                    if (IsFolderNamed(path, "Stalled") && round >= StalledAfter) break;
                    // The count goes up before the reply is built, so Answered can turn true just
                    // before the bytes leave. The closing "no more files" reply counts too. round
                    // keeps the old value, 0 for a folder's first query.
                    ++folder.Replies;
                }
                const bool endless = path.empty() || IsFolderNamed(path, "Endless") || IsFolderNamed(path, "Stalled");
                QueryDirectoryResponse page;
                bool forge = false;
                if (IsFolderNamed(path, "Forged") && round == 0) {
                    std::lock_guard lock(_mutex);
                    // exchange gives the old value, so only the first caller sees false and
                    // forges. The next query of that folder has round 1 and ends the listing.
                    forge = !std::exchange(_forged, true);
                }
                if (forge) {
                    page.OutputBuffer = EndlessPage("planted", 0, 1);
                    Bytes reply = c.BuildReply(*message, page);
                    // Offset 40 of the header holds the session id. This reply goes out without
                    // the answer helper, which would sign it on a signing peer.
                    LittleEndianWriter::WriteUInt64(reply, 40, 0);
                    c.SendMessage(reply);
                    break;
                }
                if (IsFolderNamed(path, "Garbled")) {
                    // The first entry's next-entry offset points past the end of the reply.
                    page.OutputBuffer = EndlessPage("garbled", 0, 2);
                    LittleEndianWriter::WriteUInt32(page.OutputBuffer, 0,
                                                    static_cast<std::uint32_t>(page.OutputBuffer.size() + 8));
                } else if (endless && round < StopAfter) {
                    // Round 0 lists f0 to f499, round 1 f500 to f999, so no name comes twice.
                    page.OutputBuffer = EndlessPage("f", round * 500, 500);
                } else if (!endless && round == 0) {
                    page.OutputBuffer = EndlessPage("other", 0, 2);
                } else {
                    ErrorResponse done(SMB2CommandName::QueryDirectory);
                    answer(*message, done, NTStatus::STATUS_NO_MORE_FILES);
                    break;
                }
                answer(*message, page);
                break;
            }
            case SMB2CommandName::Close: {
                const auto id = FileID::Read(*message, 64 + 8).Persistent;
                {
                    std::lock_guard lock(_mutex);
                    auto& folder = _folders.at(id - 1);
                    folder.ClosedAfter = folder.Replies;
                }
                CloseResponse closed;
                answer(*message, closed);
                break;
            }
            default: {
                TreeDisconnectResponse done;
                answer(*message, done);
                break;
            }
        }
    }
}

}  // namespace rz::app::test
