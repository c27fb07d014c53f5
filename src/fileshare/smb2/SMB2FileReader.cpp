/*
 * Serves reads at any offset of one remote file over an SMB2 session that Connect builds in order:
 * connect, login, tree connect, open. Read passes buffers of at least the read-ahead size to
 * ReadWithRetry and ReadOnce, whose READs land directly in the caller's memory; smaller ones go to
 * ReadStreamed, which hands out bytes from the front of a queue that TopUpStream extends. Both
 * paths report a dead connection as ConnectionLostError, which ReadWithRetry answers with a
 * Teardown and a new Connect. The queue depends on the client and the handle, so it is dropped
 * before either goes. Open must have succeeded before the first Read.
 */
#include "fileshare/smb2/SMB2FileReader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

namespace rz::smb2 {
namespace {

// Turns slashes into backslashes and strips the leading ones, so "/films/a.mkv" becomes
// "films\a.mkv". A path of separators alone becomes empty.
std::string NormalisePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    std::size_t start = path.find_first_not_of('\\');
    return start == std::string::npos ? std::string() : path.substr(start);
}

}  // namespace

SMB2FileReader::SMB2FileReader(SMB2ConnectionSettings settings, std::string shareName, std::string path)
    : _settings(std::move(settings)), _shareName(std::move(shareName)), _path(NormalisePath(std::move(path))) {}

SMB2FileReader::~SMB2FileReader() {
    // An exception leaving a destructor would end the program, so whatever Close throws stops
    // here.
    try {
        Close();
    } catch (...) {
    }
}

void SMB2FileReader::Open(const core::CancelToken& token) {
    // Opening twice is allowed: the former session is closed before the new one starts.
    Teardown();
    try {
        Connect(token);
    } catch (...) {
        // Connect fills the members step by step, so a failure halfway leaves some of them set.
        // Clearing them leaves _client null, which Read reports as a file that is not open.
        Teardown();
        throw;
    }
}

void SMB2FileReader::Connect(const core::CancelToken& token) {
    const std::string where = "\\\\" + _settings.Host + "\\" + _shareName + "\\" + _path;
    _client = std::make_unique<SMB2Client>();
    _client->SetDesiredCredits(DesiredCredits);
    // A read that hears nothing from the server says so long before the response timeout gives up.
    if (_silenceDelay.count() > 0)
        _client->SetSilenceListener(_silenceDelay, [this] {
            // The client also waits for answers outside Read, for instance during Open or Close;
            // the flag keeps those waits from the listener.
            if (_reading) SayWaiting(true);
        });
    if (!_client->Connect(_settings.Host, _settings.Port, token))
        throw SMB2Error("Cannot connect to the SMB server " + _settings.Host + ": " +
                        LostReason("the server did not answer"));
    std::string domain = _settings.DomainName.empty() ? _settings.Host : _settings.DomainName;
    NTStatus status = _client->Login(domain, _settings.UserName, _settings.Password, token);
    if (status != NTStatus::STATUS_SUCCESS) {
        std::string reason = ToString(status);
        if (status == NTStatus::STATUS_LOGON_FAILURE) reason = "wrong user name or password, " + reason;
        throw SMB2Error("Login to the SMB server " + _settings.Host + " failed: " + reason, status);
    }
    auto [store, treeStatus] = _client->TreeConnect(_shareName, token);
    if (!store)
        throw SMB2Error("Cannot open the share " + _shareName + ": " + ToString(treeStatus), treeStatus);
    _store = store;
    auto created = _store->CreateFile(_path, AccessMask::GenericRead, 0, 0x7, FILE_OPEN, CreateOptions::NonDirectoryFile,
                                      token);
    if (!created.Handle) throw SMB2Error("Cannot open " + where + ": " + ToString(created.Code), created.Code);
    _handle = created.Handle;
    _size = created.EndOfFile;
    // Ties the handle to this login. SessionLost compares the number before each READ is sent,
    // because a handle from an earlier login means nothing to a later one.
    _sessionGeneration = _client->SessionGeneration();
}

// Releases things in reverse order of Connect: the stream's READs, the file handle, the share, the
// login, the connection. The stream goes first because giving up its READs needs the client. It
// works from any half-finished state, and _size is left as it was.
void SMB2FileReader::Teardown() {
    DropStream();
    if (_client && _client->IsConnected()) {
        // Closing is best effort: do not hold the caller long on a server that stopped answering.
        _client->SetResponseTimeout(std::chrono::milliseconds(1000));
        try {
            // A server that answered none of these goes unasked for the rest (each would wait as
            // long), and a connection lost meanwhile is not signed in again just to close.
            auto answered = [](NTStatus status) {
                return status != NTStatus::STATUS_IO_TIMEOUT && status != NTStatus::STATUS_INVALID_SMB;
            };
            // The chain stops at the first request that got no answer. A missing store or handle
            // counts as answered, so a Connect that failed after the login still logs off.
            if ((!_store || !_handle || answered(_store->CloseFile(*_handle))) &&
                (!_store || answered(_store->Disconnect())) && _client->IsConnected())
                _client->Logoff();
        } catch (const std::exception&) {
            // The connection is going away anyway.
        }
    }
    _handle.reset();
    _store.reset();
    if (_client) _client->Disconnect();
    _client.reset();
}

void SMB2FileReader::Close() { Teardown(); }

std::size_t SMB2FileReader::Read(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token) {
    if (!_client) throw InvalidOperation("The file is not open");
    if (buffer.empty() || offset >= _size) return 0;
    // Clears the flag on every way out of Read, exceptions included.
    struct Reading {
        bool& Flag;
        explicit Reading(bool& flag) : Flag(flag) { Flag = true; }
        ~Reading() { Flag = false; }
    } reading{_reading};
    std::size_t count = 0;
    // A read-ahead of 0 sends every buffer this way, since none is smaller than 0.
    if (buffer.size() >= _readAhead) {
        DropStream();
        count = ReadWithRetry(offset, buffer, token);
    } else {
        // The inner try only translates. A handler's exception is not caught by the other handlers
        // of the same try, so the translation needs its own level for the outer handler to see it.
        try {
            try {
                ReadStreamed(offset, buffer, token, count);
            } catch (const InvalidOperation& e) {
                throw ConnectionLostError(e.what());
            }
        } catch (const ConnectionLostError& e) {
            DropStream();
            // Bytes already handed out are kept and only the rest is read again: if 30000 of
            // 100000 bytes came before the loss, the retry asks for 70000 bytes at offset + 30000.
            count += ReadWithRetry(offset + count, buffer.subspan(count), token, e.what());
        } catch (...) {
            DropStream();  // its chunks' responses may have been given up
            throw;
        }
    }
    // Reached only when the read succeeded; a read that throws leaves the listener's last state
    // standing.
    SayWaiting(false);
    return count;
}

void SMB2FileReader::SayWaiting(bool waiting) {
    if (_waiting == waiting) return;
    _waiting = waiting;
    if (_waitListener) _waitListener(waiting);
}

// Each pass serves what it can from the front chunk, then looks again. The count goes out through
// `done` rather than a return value, so that Read still knows it after an exception.
void SMB2FileReader::ReadStreamed(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                  const core::CancelToken& token, std::size_t& done) {
    while (done < buffer.size() && offset + done < _size) {
        const std::uint64_t at = offset + done;
        while (!_stream.empty() && at >= _stream.front().Offset + _stream.front().Length) DropFront();
        // Pulled bytes are not kept, so nothing before Taken can be handed out again. With a front
        // chunk at offset 0 and 4096 bytes taken, a read at 10000 stays in the stream, while one
        // at 1000 starts it anew.
        if (_stream.empty() || at < _stream.front().Offset + _stream.front().Taken) {
            DropStream();
            _streamStart = _sentTo = at;
        }
        // Leaves at least one chunk in the queue: `at` lies before the end of the file, and with
        // nothing pending the first READ goes out whatever the credits.
        TopUpStream(at);
        Chunk& chunk = _stream.front();
        const auto from = static_cast<std::uint32_t>(at - chunk.Offset);
        const std::span<std::uint8_t> rest = buffer.subspan(done);
        // Pulling takes bytes off the socket in order, so it fits only a read that continues
        // exactly where the last one stopped. After a skip within the chunk, the data has to land
        // first.
        if (!chunk.Filled && chunk.Deferred && from == chunk.Taken) {
            auto pulled = _client->PullRead(
                chunk.MessageId, rest.first(std::min<std::size_t>(rest.size(), chunk.Length - from)), token);
            // Both counts move before the state is looked at, so bytes that came ahead of a
            // timeout or a loss are not asked for again.
            chunk.Taken += static_cast<std::uint32_t>(pulled.Count);
            done += pulled.Count;
            if (pulled.State == SMB2Client::PullState::TimedOut) throw SilentServer();
            if (pulled.State == SMB2Client::PullState::Lost)
                throw ConnectionLostError(LostReason("the connection was closed"));
            if (pulled.State == SMB2Client::PullState::Pulled) {
                // With the last byte pulled the response still has to be taken; that sets Filled,
                // and the chunk stops counting as pending.
                if (chunk.Taken == chunk.Length) FinishChunk(chunk, token);
                continue;
            }
        }
        // Passed over, answered whole, or not to be pulled: its data lands and is copied from there.
        if (!chunk.Filled) FinishChunk(chunk, token);
        if (from >= *chunk.Filled) break;  // the file ends here
        const std::size_t count = std::min<std::size_t>(rest.size(), *chunk.Filled - from);
        std::memcpy(rest.data(), chunk.Landing.get() + from, count);
        // Counts skipped bytes as taken too, since `from` may lie past the old Taken.
        chunk.Taken = from + static_cast<std::uint32_t>(count);
        done += count;
        if (chunk.Taken == *chunk.Filled && *chunk.Filled < chunk.Length) break;  // a short READ: the file ended
    }
}

void SMB2FileReader::TopUpStream(std::uint64_t at) {
    const std::uint64_t window = std::max<std::uint64_t>(_readAhead, 1);
    // The end moves in whole windows counted from the stream's start. With 4 MiB windows starting
    // at 0, a read at 3 MiB asks up to 8 MiB and one at 5 MiB up to 12 MiB, cut at the file's
    // size.
    const std::uint64_t end = std::min(_size, _streamStart + ((at - _streamStart) / window + 2) * window);
    // Pulled data never needs checking first: only a session that neither signs nor encrypts.
    const bool deferred = !_client->SigningRequired() && !_client->EncryptSessionData();
    // A server answers READs in flight in any order (Samba reads on a thread pool), and a reply that
    // comes before the one the reader takes must land and be copied. Where the server reads a whole
    // window at once, a READ goes out only once every earlier one's data has begun to come: its
    // reply is then sent after theirs, and the stream stays full while the server reads it.
    const bool inOrder = deferred && ChunkFor(window, 1) >= InOrderReadSize;
    // In order, one READ covers a window as far as the server's limit allows; otherwise the window
    // is split. For 4 MiB and 8 READs that gives 512 KiB each.
    const std::uint32_t chunkSize = ChunkFor(window, inOrder ? 1 : _maxInFlight);
    if (chunkSize != _landingSize) {
        _spareLandings.clear();
        _landingSize = chunkSize;
    }
    std::size_t pending = 0, unstarted = 0;
    for (const auto& chunk : _stream) {
        pending += !chunk.Filled;
        unstarted += !chunk.Filled && chunk.Taken == 0;
    }
    // The limit is twice _maxInFlight because the stream reaches over two windows. In order, the
    // loop sends at most one READ per call, since the one just sent counts as unstarted.
    while (_sentTo < end && pending < 2 * _maxInFlight && !(inOrder && unstarted > 0)) {
        const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSize, end - _sentTo));
        const std::uint16_t charge =
            _client->Dialect() == SMB2Dialect::SMB202 ? 1 : SMB2FileStore::CreditChargeFor(length);
        // Waiting for credits makes sense only while some reply is outstanding; with none, holding
        // back would leave the stream empty.
        if (pending > 0 && _client->AvailableCredits() < charge) break;
        if (SessionLost()) throw ConnectionLostError(LostReason("the connection was closed"));
        Chunk chunk;
        chunk.Offset = _sentTo;
        chunk.Length = length;
        chunk.Deferred = deferred;
        if (_spareLandings.empty()) {
            chunk.Landing.reset(new std::uint8_t[chunkSize]);
        } else {
            chunk.Landing = std::move(_spareLandings.back());
            _spareLandings.pop_back();
        }
        // The span points at the heap block, not into the Chunk, so it stays valid when the Chunk
        // is moved into the queue.
        chunk.MessageId = _store->SendRead(*_handle, _sentTo, length, std::span(chunk.Landing.get(), length), deferred);
        _stream.push_back(std::move(chunk));
        _sentTo += length;
        ++pending;
        ++unstarted;
    }
}

void SMB2FileReader::FinishChunk(Chunk& chunk, const core::CancelToken& token) {
    auto count = ReceiveRead(chunk.MessageId, chunk.Offset, std::span(chunk.Landing.get(), chunk.Length), token);
    // The end of the file is stored as 0, which differs from an unset Filled: unset means the
    // response is still to be taken.
    chunk.Filled = static_cast<std::uint32_t>(count.value_or(0));
}

// Sorts a reply into three outcomes: data or end of file for the caller, a lost connection worth a
// retry, or an error that reaches the user.
std::optional<std::size_t> SMB2FileReader::ReceiveRead(std::uint64_t messageId, std::uint64_t offset,
                                                       std::span<std::uint8_t> into, const core::CancelToken& token) {
    auto [count, status] = _store->ReceiveReadInto(messageId, into, token);
    if (status == NTStatus::STATUS_END_OF_FILE) return std::nullopt;
    if (status == NTStatus::STATUS_IO_TIMEOUT) throw SilentServer();
    // A failure status in a session that is already gone is put down to the loss, so it leads to a
    // reconnect instead of a final error.
    if (status == NTStatus::STATUS_INVALID_SMB || (status != NTStatus::STATUS_SUCCESS && SessionLost()))
        throw ConnectionLostError(LostReason(ToString(status)));
    if (status != NTStatus::STATUS_SUCCESS || !count)
        throw SMB2Error("Reading " + _path + " at offset " + std::to_string(offset) + " failed: " + ToString(status),
                        status);
    return count;
}

SMB2FileReader::ConnectionLostError SMB2FileReader::SilentServer() const {
    // A server silent past the response timeout is as gone as one that closed the connection.
    return ConnectionLostError(LostReason("the server did not answer a read within " +
                                          std::to_string(_client->ResponseTimeout().count()) + " ms"));
}

void SMB2FileReader::DropFront() {
    Chunk& chunk = _stream.front();
    // Must come before the landing buffer is reused or freed, as the client holds a span into it.
    if (!chunk.Filled && _client) _client->AbandonCommand(chunk.MessageId);  // no more writes into its landing
    if (_spareLandings.size() < 2) _spareLandings.push_back(std::move(chunk.Landing));
    _stream.pop_front();
}

void SMB2FileReader::DropStream() {
    while (!_stream.empty()) DropFront();
}

std::uint32_t SMB2FileReader::ChunkFor(std::uint64_t length, std::size_t parts) const {
    constexpr std::uint64_t Unit = 65536;
    // Rounds up twice: to an equal share, then to whole 64 KiB units. For 1000000 bytes in 8
    // parts, 125000 becomes 131072, so seven full READs leave 82496 bytes for the last.
    const std::uint64_t perRead = ((length + parts - 1) / parts + Unit - 1) / Unit * Unit;
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(perRead, Unit, std::max<std::uint64_t>(_client->MaxReadSize(), Unit)));
}

void SMB2FileReader::SendReads(std::deque<InFlight>& inFlight, std::uint64_t& next, std::uint64_t end,
                               std::uint32_t chunk, std::span<std::uint8_t> into, std::uint64_t intoOffset) {
    while (next < end && inFlight.size() < _maxInFlight) {
        auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, end - next));
        std::uint16_t charge = _client->Dialect() == SMB2Dialect::SMB202 ? 1 : SMB2FileStore::CreditChargeFor(length);
        // The first READ ignores the credits because ReadOnce takes an empty queue to mean that
        // the range is finished.
        if (!inFlight.empty() && _client->AvailableCredits() < charge) break;
        if (SessionLost()) throw ConnectionLostError(LostReason("the connection was closed"));
        auto target = into.subspan(static_cast<std::size_t>(next - intoOffset), length);
        inFlight.push_back({_store->SendRead(*_handle, next, length, target), next, length});
        next += length;
    }
}

// Without `lost` the existing connection is tried first; with it, the reconnect starts at once.
// Each attempt reads the whole range again from offset, overwriting what a failed one left in the
// buffer.
std::size_t SMB2FileReader::ReadWithRetry(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                          const core::CancelToken& token, std::optional<std::string> lost) {
    std::string lastError;
    if (lost) {
        lastError = *lost;
    } else {
        try {
            return ReadOnce(offset, buffer, token);
        } catch (const ConnectionLostError& e) {
            lastError = e.what();
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + _policy.Window;
    auto delay = _policy.FirstDelay;
    while (true) {
        // Counts attempts, whether or not they succeed.
        ++_reconnects;
        Teardown();
        try {
            Connect(token);
            return ReadOnce(offset, buffer, token);
        } catch (const ConnectionLostError& e) {
            lastError = e.what();
        } catch (const SMB2Error& e) {
            // A refused login or a missing file will not change by waiting, so such a status
            // leaves the loop at once.
            if (!IsConnectionFailure(e.Status)) throw;
            lastError = e.what();
        } catch (const InvalidOperation& e) {
            lastError = e.what();
        }
        // Gives up when the next wait would end past the deadline. With a window of 10 s, the
        // default delays and instant failures, attempts run at 0, 0.25, 0.75, 1.75, 3.75 and 7.75
        // s; another 4 s would pass the limit. A zero window ends after the first attempt.
        if (std::chrono::steady_clock::now() + delay > deadline) {
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(_policy.Window).count();
            throw SMB2Error("Reading " + _path + " failed: the connection to the SMB server " + _settings.Host +
                                " was lost and did not come back" +
                                (seconds > 0 ? " within " + std::to_string(seconds) + " s" : std::string()) + ": " +
                                (lastError.empty() ? std::string("no reason was given") : lastError),
                            NTStatus::STATUS_INVALID_SMB);
        }
        SayWaiting(true);
        core::SleepFor(delay, token);
        delay = std::min(delay * 2, _policy.MaxDelay);
    }
}

std::string SMB2FileReader::LostReason(const std::string& otherwise) const {
    auto error = _client ? _client->LastError() : std::string();
    return error.empty() ? otherwise : error;
}

bool SMB2FileReader::IsConnectionFailure(NTStatus status) {
    switch (status) {
    // Connect's failure to reach the server carries no status of its own, so it arrives with the
    // default of SMB2Error's constructor.
    case NTStatus::STATUS_SUCCESS:  // no answer at all: the server cannot be reached
    case NTStatus::STATUS_INVALID_SMB:
    case NTStatus::STATUS_IO_TIMEOUT:
    case NTStatus::STATUS_NETWORK_NAME_DELETED:
    case NTStatus::STATUS_USER_SESSION_DELETED:
    case NTStatus::STATUS_SMB_BAD_TID: return true;
    default: return false;
    }
}

std::size_t SMB2FileReader::ReadOnce(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                     const core::CancelToken& token) {
    std::deque<InFlight> inFlight;
    // READs still queued point into the caller's buffer, so they are given up before an early
    // exit; the caller may free that memory as soon as this returns.
    auto abandonAll = [&] {
        for (const auto& r : inFlight) _client->AbandonCommand(r.MessageId);
        inFlight.clear();
    };
    if (!_client || !_handle || SessionLost()) {
        if (_client) abandonAll();
        throw ConnectionLostError(_client ? LostReason("the connection was closed") : "not connected");
    }
    if (offset >= _size || buffer.empty()) {
        abandonAll();
        return 0;
    }
    // The range is cut at the file's size, so a buffer reaching past the end asks only for bytes
    // that exist.
    const std::uint64_t end = std::min<std::uint64_t>(offset + buffer.size(), _size);
    const std::uint32_t chunk = ChunkFor(end - offset, _maxInFlight);
    std::uint64_t next = offset;
    std::uint64_t filledTo = offset;  // bytes are contiguous up to here
    bool shortRead = false;
    try {
        while (true) {
            // After a short READ no more are sent, but those in flight are still received one by
            // one until the queue is empty.
            if (!shortRead) SendReads(inFlight, next, end, chunk, buffer, offset);
            if (inFlight.empty()) break;
            InFlight request = inFlight.front();
            inFlight.pop_front();
            // Later chunks of a short read do not count: the first short one ends the result.
            auto count = ReceiveRead(request.MessageId, request.Offset,
                                     buffer.subspan(request.Offset - offset, request.Length), token);
            if (!count) {
                shortRead = true;
                continue;
            }
            if (shortRead) continue;
            // Replies are taken in the order sent, so the range up to here has no gaps. With READs
            // of 131072 bytes, a second one that brings 50000 ends the result at 181072, whatever
            // later ones bring.
            filledTo = request.Offset + *count;
            if (*count < request.Length) shortRead = true;
        }
    } catch (const InvalidOperation& e) {
        // The client's InvalidOperation is treated as a lost connection here too, so that
        // ReadWithRetry reconnects.
        abandonAll();
        throw ConnectionLostError(e.what());
    } catch (...) {
        abandonAll();
        throw;
    }
    return static_cast<std::size_t>(filledTo - offset);
}

}  // namespace rz::smb2
