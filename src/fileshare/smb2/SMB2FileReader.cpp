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

std::string NormalisePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    std::size_t start = path.find_first_not_of('\\');
    return start == std::string::npos ? std::string() : path.substr(start);
}

}  // namespace

SMB2FileReader::SMB2FileReader(SMB2ConnectionSettings settings, std::string shareName, std::string path)
    : _settings(std::move(settings)), _shareName(std::move(shareName)), _path(NormalisePath(std::move(path))) {}

SMB2FileReader::~SMB2FileReader() {
    try {
        Close();
    } catch (...) {
    }
}

void SMB2FileReader::Open(const core::CancelToken& token) {
    Teardown();
    try {
        Connect(token);
    } catch (...) {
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
    _sessionGeneration = _client->SessionGeneration();
}

void SMB2FileReader::Teardown() {
    _window.clear();
    AbandonPrefetch();
    if (_client && _client->IsConnected()) {
        // Closing is best effort: do not hold the caller long on a server that stopped answering.
        _client->SetResponseTimeout(std::chrono::milliseconds(1000));
        try {
            if (_store && _handle) _store->CloseFile(*_handle);
            if (_store) _store->Disconnect();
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
    struct Reading {
        bool& Flag;
        explicit Reading(bool& flag) : Flag(flag) { Flag = true; }
        ~Reading() { Flag = false; }
    } reading{_reading};
    auto count = buffer.size() >= _readAhead ? ReadWithRetry(offset, buffer, token) : ReadWindowed(offset, buffer, token);
    SayWaiting(false);
    return count;
}

void SMB2FileReader::SayWaiting(bool waiting) {
    if (_waiting == waiting) return;
    _waiting = waiting;
    if (_waitListener) _waitListener(waiting);
}

std::size_t SMB2FileReader::ReadWindowed(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                         const core::CancelToken& token) {
    std::size_t done = 0;
    while (done < buffer.size() && offset + done < _size) {
        const std::uint64_t at = offset + done;
        if (!(at >= _windowOffset && at < _windowOffset + _window.size())) {
            std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(_readAhead, _size - at));
            const bool prefetched = !_prefetch.empty() && _prefetchOffset == at;
            // Its READs write into the spare window, of this very length.
            if (!prefetched) AbandonPrefetch();
            // Filled apart from the window: a reconnect on the way tears the window down.
            std::vector<std::uint8_t> fresh = std::move(_spareWindow);
            fresh.resize(length);
            // Kept at its size for the next window: growing a cleared one would zero it first.
            std::vector<std::uint8_t> old = std::exchange(_window, {});
            std::size_t got = 0;
            if (prefetched) {
                auto sent = std::move(_prefetch);
                _prefetch.clear();
                try {
                    got = ReadOnce(at, fresh, token, std::move(sent));
                } catch (const ConnectionLostError&) {
                    got = ReadWithRetry(at, fresh, token);
                }
            } else {
                got = ReadWithRetry(at, fresh, token);
            }
            fresh.resize(got);
            _spareWindow = std::move(old);
            _window = std::move(fresh);
            _windowOffset = at;
            if (_window.empty()) break;  // the file ended early
            StartPrefetch(_windowOffset + _window.size());
        }
        std::size_t from = static_cast<std::size_t>(at - _windowOffset);
        std::size_t count = std::min(buffer.size() - done, _window.size() - from);
        std::memcpy(buffer.data() + done, _window.data() + from, count);
        done += count;
    }
    return done;
}

std::uint32_t SMB2FileReader::ChunkFor(std::uint64_t length) const {
    constexpr std::uint64_t Unit = 65536;
    const std::uint64_t perRead = ((length + _maxInFlight - 1) / _maxInFlight + Unit - 1) / Unit * Unit;
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(perRead, Unit, std::max<std::uint64_t>(_client->MaxReadSize(), Unit)));
}

void SMB2FileReader::StartPrefetch(std::uint64_t offset) {
    AbandonPrefetch();  // its READs write into the spare window resized below
    if (offset >= _size || !_client || !_store || !_handle || SessionLost()) return;
    const std::uint64_t end = offset + std::min<std::uint64_t>(_readAhead, _size - offset);
    const std::uint32_t chunk = ChunkFor(end - offset);
    std::uint64_t next = offset;
    _spareWindow.resize(static_cast<std::size_t>(end - offset));
    try {
        SendReads(_prefetch, next, end, chunk, _spareWindow, offset, false);
    } catch (const std::exception&) {
        AbandonPrefetch();  // the next read finds out what went wrong
        return;
    }
    _prefetchOffset = offset;
}

void SMB2FileReader::SendReads(std::deque<InFlight>& inFlight, std::uint64_t& next, std::uint64_t end,
                               std::uint32_t chunk, std::span<std::uint8_t> into, std::uint64_t intoOffset,
                               bool reading) {
    while (next < end && inFlight.size() < _maxInFlight) {
        auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, end - next));
        std::uint16_t charge = _client->Dialect() == SMB2Dialect::SMB202 ? 1 : SMB2FileStore::CreditChargeFor(length);
        if ((!reading || !inFlight.empty()) && _client->AvailableCredits() < charge) break;
        if (reading && SessionLost()) throw ConnectionLostError(LostReason("the connection was closed"));
        auto target = into.subspan(static_cast<std::size_t>(next - intoOffset), length);
        inFlight.push_back({_store->SendRead(*_handle, next, length, target), next, length});
        next += length;
    }
}

void SMB2FileReader::AbandonPrefetch() {
    if (_client)
        for (const auto& r : _prefetch) _client->AbandonCommand(r.MessageId);
    _prefetch.clear();
}

std::size_t SMB2FileReader::ReadWithRetry(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                          const core::CancelToken& token) {
    std::string lastError;
    try {
        return ReadOnce(offset, buffer, token);
    } catch (const ConnectionLostError& e) {
        lastError = e.what();
    }
    const auto deadline = std::chrono::steady_clock::now() + _policy.Window;
    auto delay = _policy.FirstDelay;
    while (true) {
        ++_reconnects;
        Teardown();
        try {
            Connect(token);
            return ReadOnce(offset, buffer, token);
        } catch (const ConnectionLostError& e) {
            lastError = e.what();
        } catch (const SMB2Error& e) {
            if (!IsConnectionFailure(e.Status)) throw;
            lastError = e.what();
        } catch (const InvalidOperation& e) {
            lastError = e.what();
        }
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
                                     const core::CancelToken& token, std::deque<InFlight> sent) {
    std::deque<InFlight> inFlight = std::move(sent);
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
    const std::uint64_t end = std::min<std::uint64_t>(offset + buffer.size(), _size);
    const std::uint32_t chunk = ChunkFor(end - offset);
    std::uint64_t next = inFlight.empty() ? offset : inFlight.back().Offset + inFlight.back().Length;
    std::uint64_t filledTo = offset;  // bytes are contiguous up to here
    bool shortRead = false;
    try {
        while (true) {
            if (!shortRead) SendReads(inFlight, next, end, chunk, buffer, offset, true);
            if (inFlight.empty()) break;
            InFlight request = inFlight.front();
            inFlight.pop_front();
            // Later chunks of a short read do not count: the first short one ends the result.
            auto [count, status] = _store->ReceiveReadInto(
                request.MessageId, buffer.subspan(request.Offset - offset, request.Length), token);
            if (status == NTStatus::STATUS_END_OF_FILE) {
                shortRead = true;
                continue;
            }
            // A server silent past the response timeout is as gone as one that closed the connection.
            if (status == NTStatus::STATUS_IO_TIMEOUT)
                throw ConnectionLostError(LostReason("the server did not answer a read within " +
                                                     std::to_string(_client->ResponseTimeout().count()) + " ms"));
            if (status == NTStatus::STATUS_INVALID_SMB || (status != NTStatus::STATUS_SUCCESS && SessionLost()))
                throw ConnectionLostError(LostReason(ToString(status)));
            if (status != NTStatus::STATUS_SUCCESS || !count)
                throw SMB2Error("Reading " + _path + " at offset " + std::to_string(request.Offset) +
                                    " failed: " + ToString(status),
                                status);
            if (shortRead) continue;
            filledTo = request.Offset + *count;
            if (*count < request.Length) shortRead = true;
        }
    } catch (const InvalidOperation& e) {
        abandonAll();
        throw ConnectionLostError(e.what());
    } catch (...) {
        abandonAll();
        throw;
    }
    return static_cast<std::size_t>(filledTo - offset);
}

}  // namespace rz::smb2
