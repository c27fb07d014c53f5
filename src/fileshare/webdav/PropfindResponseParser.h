#pragma once

#include "fileshare/webdav/WebDavResponse.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}

namespace rz::webdav::XmlHelpers {
class NamespaceScope;
}

namespace rz::webdav::PropfindResponseParser {

// Turns a multistatus body into resources, one per "response" child of the root, in document
// order. Text that is empty or not XML gives no resources. Properties are matched by their
// resolved name ("{DAV:}getcontentlength"), whatever prefix the server used. Throws
// std::runtime_error for a response entry without an href that has no display name or is a
// collection.
PropfindResponse Parse(std::string_view text, int statusCode, std::string description);
// The same, parsing the text in place (no copy of a large reply).
PropfindResponse Parse(std::string&& text, int statusCode, std::string description);

// Reads a multistatus reply as it arrives: each child of the root is turned into a resource (as
// Parse does) once its end tag is in, while later bytes are still on their way. Text outside the
// root is skipped and a NUL after it ends the reply, as Parse reads them; unlike Parse, a text that
// is empty, not XML, cut off or holding a second root is an error.
class StreamParser {
public:
    // With a consumer, each resource is handed to it once read and Finish returns none.
    explicit StreamParser(std::function<void(WebDavResource&&)> onResource = {});
    ~StreamParser();
    StreamParser(const StreamParser&) = delete;
    StreamParser& operator=(const StreamParser&) = delete;

    // The next bytes of the UTF-8 text, split anywhere. Throws MalformedReply as soon as the text
    // cannot be a multistatus document, std::runtime_error as Parse does for an entry, and
    // ListingLimitExceeded once it holds more than ListingBounds::MaxEntries resources.
    void Feed(std::string_view bytes);
    // The resources in document order. Throws MalformedReply when the root element is not closed.
    std::vector<WebDavResource> Finish();

private:
    void Scan();
    void ParseRoot();
    void ParseCompleteChildren(std::size_t end);
    [[noreturn]] void Fail(const char* what) const;

    enum class State { Text, Markup, StartTag, EndTag, Comment, CData, Instruction, Doctype };
    std::string _buffer;        // the bytes not yet handed to the XML parser
    std::size_t _scan = 0;      // where scanning resumes in _buffer
    std::size_t _markup = 0;    // start of the markup being scanned
    std::size_t _done = 0;      // end of the last complete child of the root
    State _state = State::Text;
    char _quote = 0;            // the open quote inside a tag or doctype
    std::size_t _subset = 0;    // bracket depth inside a doctype
    std::size_t _subsetComment = 0;  // start of a comment inside it, 0 when none
    std::size_t _depth = 0;     // open elements, the root included
    bool _rootClosed = false;
    bool _ended = false;        // a NUL after the root: the rest is not read
    bool _started = false;      // any byte seen (for the byte order mark)
    std::string _rootStart;     // the root's start tag, with its namespace declarations
    std::string _rootName;
    std::unique_ptr<pugi::xml_document> _root;  // the root's start tag, parsed, under which batches parse
    std::unique_ptr<XmlHelpers::NamespaceScope> _rootScope;  // the declarations of _root's element
    std::size_t _appended = 0;  // bytes of children parsed under _root
    std::vector<WebDavResource> _resources;
    std::size_t _count = 0;  // resources read, at most ListingBounds::MaxEntries
    std::function<void(WebDavResource&&)> _onResource;
};

// A reply that is not a complete multistatus document.
class MalformedReply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rz::webdav::PropfindResponseParser
