#include "fileshare/webdav/WebDavClient.h"

#include "core/Text.h"
#include "fileshare/webdav/ListingBounds.h"
#include "fileshare/webdav/PropfindRequestBuilder.h"
#include "fileshare/webdav/PropfindResponseParser.h"
#include "fileshare/webdav/WebDavUrl.h"

#include <fmt/format.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace rz::webdav {

namespace {

std::string Charset(const std::optional<std::string>& type) {
    if (!type) return {};
    for (const auto& part : core::Split(*type, ';')) {
        auto p = core::Trim(part);
        if (!core::StartsWithIgnoreCaseAscii(p, "charset=")) continue;
        auto value = core::Trim(p.substr(8));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return core::ToLowerAscii(value);
    }
    return {};
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (char c : bytes) text += static_cast<char32_t>(static_cast<unsigned char>(c));
    return core::EncodeUtf8(text);
}

// A byte-order mark decides the order and is dropped; without one the charset's order holds.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFE && b1 == 0xFF) return core::Utf16ToUtf8(bytes.substr(2), true);
        if (b0 == 0xFF && b1 == 0xFE) return core::Utf16ToUtf8(bytes.substr(2), false);
    }
    return core::Utf16ToUtf8(bytes, bigEndian);
}

bool IsLatin1(const std::string& charset) {
    return charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" || charset == "ascii";
}

// Whether DecodeResponseText gives a body of that type back as it is.
bool IsUtf8Text(const std::optional<std::string>& contentType) {
    const std::string charset = Charset(contentType);
    return !IsLatin1(charset) && !charset.starts_with("utf-16");
}

// Feeds a stream parser on a thread of its own, so that bytes keep being received while earlier
// ones are parsed. A failure of the parser (or of its consumer) is thrown by the next Feed, which
// ends the transfer, or by Finish.
class BackgroundParser {
public:
    explicit BackgroundParser(std::function<void(WebDavResource&&)> onResource)
        : _parser(std::move(onResource)), _thread([this] { Run(); }) {}
    BackgroundParser(const BackgroundParser&) = delete;
    BackgroundParser& operator=(const BackgroundParser&) = delete;

    // An abandoned transfer: the bytes not parsed yet are dropped.
    ~BackgroundParser() {
        {
            std::lock_guard lock(_mutex);
            _pending.clear();
        }
        Stop();
    }

    void Feed(std::string_view bytes) {
        std::lock_guard lock(_mutex);
        if (_error) std::rethrow_exception(_error);
        const bool wasEmpty = _pending.empty();
        _pending.append(bytes);
        if (wasEmpty) _wake.notify_one();
    }

    std::vector<WebDavResource> Finish() {
        Stop();
        if (_error) std::rethrow_exception(_error);
        return _parser.Finish();
    }

private:
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _closed = true;
        }
        _wake.notify_one();
        if (_thread.joinable()) _thread.join();
    }

    void Run() {
        std::string bytes;
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [&] { return _closed || !_pending.empty(); });
            if (_pending.empty()) return;
            bytes.clear();
            std::swap(bytes, _pending);
            lock.unlock();
            try {
                _parser.Feed(bytes);
            } catch (...) {
                lock.lock();
                _error = std::current_exception();
                _pending.clear();
                return;
            }
            lock.lock();
        }
    }

    PropfindResponseParser::StreamParser _parser;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::string _pending;
    bool _closed = false;
    std::exception_ptr _error;
    std::thread _thread;  // last: it starts once the rest is made
};

std::string StatusText(const core::HttpResponse& response) {
    return response.ReasonPhrase.empty() ? std::to_string(response.StatusCode)
                                         : fmt::format("{} {}", response.StatusCode, response.ReasonPhrase);
}

// The URL as shown in messages: no user information, no query.
std::string Displayed(const std::string& url) {
    auto parsed = WebDavUrl::TryParse(url);
    if (!parsed) return "the server";
    return parsed->Origin() + parsed->PathAndQuery.substr(0, parsed->PathAndQuery.find('?'));
}

[[noreturn]] void ThrowForStatus(const core::HttpResponse& response, const std::string& requestUrl) {
    const std::string url = Displayed(requestUrl);
    std::string message;
    switch (response.StatusCode) {
        case 401:
            message = fmt::format("The WebDAV server refused access to {} ({}): check the user name and password.", url,
                                  StatusText(response));
            break;
        case 403:
            message = fmt::format("The WebDAV server does not allow listing {} ({}).", url, StatusText(response));
            break;
        case 404:
            message = fmt::format("The WebDAV folder {} was not found ({}).", url, StatusText(response));
            break;
        default:
            message = fmt::format("The WebDAV server answered {} to the listing of {}.", StatusText(response), url);
    }
    throw core::HttpException(message, false, response.StatusCode);
}

}  // namespace

std::string DepthHeaderValue(PropfindDepth depth) {
    switch (depth) {
        case PropfindDepth::ResourceOnly: return "0";
        case PropfindDepth::ResourceAndChildren: return "1";
        case PropfindDepth::ResourceAndDescendants: return "infinity";
    }
    throw std::out_of_range("applyTo");
}

std::string DecodeResponseText(std::string body, const std::optional<std::string>& contentType) {
    const std::string charset = Charset(contentType);
    if (IsLatin1(charset)) return Latin1ToUtf8(body);
    if (charset == "utf-16" || charset == "utf-16le") return Utf16ToUtf8(body, false);
    if (charset == "utf-16be") return Utf16ToUtf8(body, true);
    return body;
}

WebDavClient::WebDavClient(WebDavClientParams params)
    : _maxResponseSize(params.MaxResponseSize), _dispatcher(std::make_unique<WebDavDispatcher>(std::move(params))) {}

PropfindResponse WebDavClient::PropfindAsync(std::string_view requestUrl, const PropfindParameters& parameters) const {
    if (requestUrl.empty()) throw std::invalid_argument("requestUri");

    RequestParameters request;
    request.Headers.emplace_back("Depth", DepthHeaderValue(parameters.ApplyTo.value_or(PropfindDepth::ResourceAndChildren)));
    for (const auto& header : parameters.Headers)
        std::erase_if(request.Headers, [&](const auto& h) { return core::EqualsIgnoreCaseAscii(h.first, header.first); });
    request.Headers.insert(request.Headers.end(), parameters.Headers.begin(), parameters.Headers.end());

    switch (parameters.RequestType) {
        case PropfindRequestType::AllProperties:
            request.Content = PropfindRequestBuilder::BuildAllPropRequest(parameters.CustomProperties, parameters.Namespaces);
            break;
        case PropfindRequestType::NamedProperties:
            request.Content = PropfindRequestBuilder::BuildNamedPropRequest(parameters.CustomProperties, parameters.Namespaces);
            break;
        case PropfindRequestType::AllPropertiesImplied:
            break;
    }
    if (request.Content && !parameters.ContentType.empty()) request.ContentType = parameters.ContentType;

    const std::string url = _dispatcher->Resolve(requestUrl);

    // A successful reply is parsed while it arrives; any other keeps its body for the message.
    // UTF-8 text streams into the parser, text in another charset is decoded once complete.
    std::optional<BackgroundParser> parser;
    std::optional<std::string> undecoded;
    std::size_t received = 0;
    request.BodySinkFor = [&](const core::HttpResponse& head) {
        if (!head.IsSuccessStatusCode()) return false;
        parser.emplace(parameters.OnResource);
        received = 0;
        if (IsUtf8Text(head.Header("Content-Type"))) undecoded.reset();
        else undecoded.emplace();
        return true;
    };
    request.BodySink = [&](std::string_view chunk) {
        received += chunk.size();
        if (received > _maxResponseSize)
            throw ListingReplyTooLarge(
                _maxResponseSize, fmt::format("The reply from {} is larger than the limit of {} bytes.", Displayed(url),
                                              _maxResponseSize));
        if (undecoded) undecoded->append(chunk);
        else parser->Feed(chunk);
    };

    PropfindResponse result;
    try {
        core::HttpResponse response =
            _dispatcher->Send(url, "PROPFIND", std::move(request), parameters.CancellationToken);
        if (!response.IsSuccessStatusCode()) ThrowForStatus(response, url);
        if (!parser) parser.emplace(parameters.OnResource);  // a reply without a body
        if (undecoded) parser->Feed(DecodeResponseText(std::move(*undecoded), response.Header("Content-Type")));
        result.Resources = parser->Finish();
        result.StatusCode = response.StatusCode;
        result.Description = std::move(response.ReasonPhrase);
    } catch (const PropfindResponseParser::MalformedReply& error) {
        throw PropfindResponseParser::MalformedReply(fmt::format(
            "The WebDAV server's answer to the listing of {} cannot be read. {}", Displayed(url), error.what()));
    }
    return result;
}

void WebDavClient::Dispose() { _dispatcher->Dispose(); }

}  // namespace rz::webdav
