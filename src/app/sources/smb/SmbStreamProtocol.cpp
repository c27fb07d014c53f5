/*
 * Lets libmpv read files from SMB servers through URLs of its own scheme. BuildUrl and ParseUrl
 * are counterparts that escape and check each name. Passwords stay out of the URL: SetCredentials
 * must have stored one for the same host, port and user before Open is called, or Open throws.
 * RegisterOn hooks Open into a player client, and each opened file is served by an SmbStream with
 * its own reader and position. One mutex guards the passwords and the reconnect window.
 */
#include "app/sources/smb/SmbStreamProtocol.h"

#include <charconv>
#include <span>
#include <stdexcept>

#include "core/CancelToken.h"
#include "core/Text.h"
#include "fileshare/smb2/SMB2FileReader.h"

namespace rz::app {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would index outside the hex table. A space
    // becomes "%20", and "/" or "@" inside a name becomes "%2F" or "%40", so it cannot be taken
    // for a separator.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text; a cut-off "%4" yields -1 and is refused.
        int high = i + 2 < text.size() ? core::AsciiHexValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? core::AsciiHexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) throw std::invalid_argument("The SMB stream URL has a bad escape.");
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return out;
}

// A share, folder or file name that cannot leave its place.
void CheckName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        throw std::invalid_argument("The SMB stream URL names an invalid path part.");
}

// A stream over one open SMB file; reads continue from the current offset. A read that finds the
// server gone waits for it as the reader's reconnect policy allows; libmpv's cancel ends that wait.
class SmbStream : public mpv::IMpvStream {
public:
    // Takes ownership of a reader that Open has already opened.
    explicit SmbStream(std::unique_ptr<smb2::SMB2FileReader> reader) : _reader(std::move(reader)) {}

    std::int64_t Read(char* buffer, std::uint64_t size) override {
        auto count = _reader->Read(_position, std::span(reinterpret_cast<std::uint8_t*>(buffer), size), _cancel.Token());
        // Advances by what was really read, so a short read continues at the right place. If the
        // reader throws, the position stays.
        _position += count;
        return static_cast<std::int64_t>(count);
    }
    std::int64_t Seek(std::int64_t offset) override {
        // The end itself is a valid target: in a file of 100 bytes 100 is accepted and 101 gives
        // -1. A refused seek leaves the position unchanged.
        if (offset < 0 || static_cast<std::uint64_t>(offset) > _reader->Size()) return -1;
        _position = static_cast<std::uint64_t>(offset);
        return offset;
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(_reader->Size()); }
    void Close() override { _reader->Close(); }
    // Signals through the token alone and leaves reader and position untouched, as Read may be
    // waiting meanwhile. The source is not renewed, so a cancel also holds for later reads.
    void Cancel() override { _cancel.Cancel(); }
    void SetWaitListener(std::function<void(bool waiting)> listener) override {
        _reader->SetWaitListener(std::move(listener));
    }

private:
    std::unique_ptr<smb2::SMB2FileReader> _reader;
    std::uint64_t _position = 0;
    core::CancelSource _cancel;
};

}  // namespace

std::shared_ptr<SmbStreamProtocol> SmbStreamProtocol::Shared() {
    // Created on first use. It has to be owned by a shared_ptr because RegisterOn calls
    // shared_from_this.
    static const auto protocol = std::make_shared<SmbStreamProtocol>();
    return protocol;
}

// SetCredentials and Open both build their key here and so agree: "NAS", 445 and "Guest" give
// "nas|445|guest".
std::string SmbStreamProtocol::Key(const std::string& host, std::uint16_t port, const std::string& userName) {
    // Host names and Windows account names compare without case.
    return core::ToLowerAscii(host) + "|" + std::to_string(port) + "|" + core::ToLowerAscii(userName);
}

std::string SmbStreamProtocol::BuildUrl(const SmbStreamLocation& location) {
    // These characters delimit the parts of the URL, and a host in brackets is written without
    // escaping.
    if (location.Host.empty() || location.Host.find_first_of("/@[]") != std::string::npos)
        throw std::invalid_argument("The SMB server's host is empty or invalid.");
    CheckName(location.Share);
    if (location.Path.empty()) throw std::invalid_argument("The SMB stream URL names no file.");
    bool ipv6 = location.Host.find(':') != std::string::npos;
    std::string user = location.UserName.empty() ? std::string() : Encode(location.UserName) + "@";
    std::string url = std::string(Scheme) + "://" + user + (ipv6 ? "[" + location.Host + "]" : Encode(location.Host)) + ":" +
                      std::to_string(location.Port) + "/" + Encode(location.Share);
    for (const auto& name : location.Path) {
        CheckName(name);
        url += '/';
        url += Encode(name);
    }
    return url;
}

SmbStreamLocation SmbStreamProtocol::ParseUrl(const std::string& url) {
    const std::string prefix = std::string(Scheme) + "://";
    if (url.compare(0, prefix.size(), prefix) != 0) throw std::invalid_argument("Not an SMB stream URL.");
    auto rest = url.substr(prefix.size());
    auto slash = rest.find('/');
    if (slash == std::string::npos) throw std::invalid_argument("The SMB stream URL names no share.");
    auto authority = rest.substr(0, slash);
    SmbStreamLocation location;
    // BuildUrl escapes an "@" in the user name, so the last one is the separator.
    if (auto at = authority.rfind('@'); at != std::string::npos) {
        location.UserName = Decode(authority.substr(0, at));
        authority = authority.substr(at + 1);
    }
    std::string portText;
    // Tells "nas" from "nas:": the first keeps the Port that location started with, the second has
    // an empty port text and is refused.
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) throw std::invalid_argument("The SMB stream URL has a bad host.");
        // Taken as it stands, matching BuildUrl, which does not escape a bracketed host.
        location.Host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') throw std::invalid_argument("The SMB stream URL has a bad host.");
            hasPort = true;
            portText = authority.substr(close + 2);
        }
    } else {
        auto colon = authority.rfind(':');
        location.Host = Decode(authority.substr(0, colon));
        if (colon != std::string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }
    if (location.Host.empty() || location.Host.find_first_of("/\\@") != std::string::npos)
        throw std::invalid_argument("The SMB stream URL has a bad host.");
    if (hasPort) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (error != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
            throw std::invalid_argument("The SMB stream URL has a bad port.");
        location.Port = static_cast<std::uint16_t>(value);
    }
    // Split before decoding, so an escaped slash does not add a path level.
    auto parts = core::Split(rest.substr(slash + 1), '/');
    if (parts.size() < 2) throw std::invalid_argument("The SMB stream URL names no file.");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto name = Decode(parts[i]);
        // Checked after decoding, since "%2E%2E" only then shows itself as "..".
        CheckName(name);
        if (i == 0)
            location.Share = std::move(name);
        else
            location.Path.push_back(std::move(name));
    }
    return location;
}

void SmbStreamProtocol::SetCredentials(const std::string& host, std::uint16_t port, const std::string& userName,
                                       const std::string& password) {
    std::lock_guard lock(_mutex);
    // A newer password replaces the older one for the same key; streams already open keep the copy
    // they were given.
    _passwords[Key(host, port, userName)] = password;
}

std::unique_ptr<mpv::IMpvStream> SmbStreamProtocol::Open(const std::string& url) const {
    auto location = ParseUrl(url);
    smb2::SMB2ConnectionSettings settings;
    settings.Host = location.Host;
    settings.Port = location.Port;
    settings.UserName = location.UserName;
    {
        // Held for the lookup only, so a slow connection does not block SetCredentials or other
        // opens.
        std::lock_guard lock(_mutex);
        auto it = _passwords.find(Key(location.Host, location.Port, location.UserName));
        if (it == _passwords.end())
            throw std::runtime_error("No login is known for the user " + location.UserName + " on the SMB server " +
                                     location.Host + ".");
        settings.Password = it->second;
    }
    std::string path;
    // The reader gets the path below the share with backslashes: "shows" and "a.mkv" become
    // "shows\a.mkv".
    for (const auto& name : location.Path) path += (path.empty() ? "" : "\\") + name;
    auto reader = std::make_unique<smb2::SMB2FileReader>(std::move(settings), location.Share, path);
    reader->SetSilenceDelay(SilenceDelay);
    reader->Open();
    {
        std::lock_guard lock(_mutex);
        // Set after Open, so this window is not yet in force while the first connection is made.
        reader->SetReconnectPolicy({_reconnectWindow});
    }
    return std::make_unique<SmbStream>(std::move(reader));
}

void SmbStreamProtocol::SetReconnectWindow(std::chrono::milliseconds window) {
    std::lock_guard lock(_mutex);
    // Applies to streams opened from now on; Open copies the value into each reader.
    _reconnectWindow = window;
}

void SmbStreamProtocol::RegisterOn(mpv::MpvClient& client) {
    // The callback holds this pointer, which keeps the protocol and its passwords alive for as
    // long as the client keeps the callback.
    std::shared_ptr<const SmbStreamProtocol> self = shared_from_this();
    try {
        client.AddStreamProtocol(Scheme, [self](const std::string& url) { return self->Open(url); });
    } catch (const mpv::MpvException& error) {
        // libmpv answers with this error when the scheme is already registered on the client, so
        // registering twice does no harm; other errors go on to the caller.
        if (error.ErrorCode() != mpv::MpvError::InvalidParameter) throw;
    }
}

}  // namespace rz::app
