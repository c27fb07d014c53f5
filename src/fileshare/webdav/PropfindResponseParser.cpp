/*
 * Turns a WebDAV multistatus reply into resource entries, either from a whole text or from chunks
 * as they arrive. The Parse overloads load one document and go through FromDocument; in
 * StreamParser, Feed adds bytes to _buffer, Scan finds where children of the root end, and
 * ParseCompleteChildren hands them to pugixml in batches. Both ways meet in AppendResources, which
 * has CreateResource build each entry. Text that cannot be parsed gives an empty list from Parse
 * but an exception from StreamParser. Finish must follow the last Feed, as it is what notices a
 * reply that stops early.
 */
#include "fileshare/webdav/PropfindResponseParser.h"

#include "core/Text.h"
#include "fileshare/webdav/ListingBounds.h"
#include "fileshare/webdav/LockResponseParser.h"
#include "fileshare/webdav/MultiStatusParser.h"
#include "fileshare/webdav/PropertyValueParser.h"
#include "fileshare/webdav/WebDavUrl.h"
#include "fileshare/webdav/XmlHelpers.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace rz::webdav::PropfindResponseParser {

namespace {

// Element is a handle into the parsed document, so it is usable only while that document lives.
struct NamedProperty {
    XmlName Name;
    pugi::xml_node Element;
};

// The first property named {DAV:}localName (exact, case-sensitive).
pugi::xml_node FindProp(const std::vector<NamedProperty>& properties, std::string_view localName) {
    for (const auto& p : properties)
        if (p.Name.Namespace == DavNamespace && p.Name.LocalName == localName) return p.Element;
    return {};
}

// Nothing means that no successful propstat held the property; a property that is present gives
// its text, even an empty one.
std::optional<std::string> PropText(const std::vector<NamedProperty>& properties, std::string_view localName) {
    if (auto e = FindProp(properties, localName)) return XmlHelpers::Text(e);
    return std::nullopt;
}

// Takes the last non-empty segment, so a trailing slash does no harm: "/a/b%20c/" gives "b c".
// Splitting comes before decoding, so an encoded slash stays inside its segment. An href made only
// of slashes gives an empty name.
std::string DisplayNameFromHref(std::string_view href) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= href.size()) {
        std::size_t end = href.find('/', start);
        if (end == std::string_view::npos) end = href.size();
        if (end > start) last = href.substr(start, end - start);
        start = end + 1;
    }
    return PercentDecode(last);
}

WebDavResource CreateResource(std::optional<std::string> href, const std::vector<MultiStatusParser::Propstat>& propstats,
                              const XmlHelpers::NamespaceScope& responseScope) {
    // One pass over every property: each status is kept, the values of successful ones are read.
    WebDavResource resource;
    // Holds only properties from successful propstats, so a value sent along with a 404 is never
    // read below. PropertyStatuses gets the failed ones too.
    std::vector<NamedProperty> properties;
    for (const auto& propstat : propstats) {
        const bool success = MultiStatusParser::IsSuccessStatusCode(propstat.StatusCode);
        // Each scope is given the address of the enclosing one, so declarations on the response,
        // propstat and prop elements are all in reach when a child's name is resolved.
        const XmlHelpers::NamespaceScope propstatScope(propstat.Element, &responseScope);
        for (pugi::xml_node prop : XmlHelpers::LocalNameElements(propstat.Element, "prop")) {
            const XmlHelpers::NamespaceScope propScope(prop, &propstatScope);
            for (pugi::xml_node child = prop.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element || XmlHelpers::LocalName(child).empty()) continue;
                XmlName name = XmlHelpers::ResolveName(child, propScope);
                // The name is copied here because the next statement moves it away.
                if (success) properties.push_back({name, child});
                resource.PropertyStatuses.emplace_back(std::move(name), propstat.StatusCode, propstat.Description);
            }
        }
    }

    // Called even when the property is absent; the node passed is then a null one.
    resource.ActiveLocks = LockResponseParser::ParseLockDiscovery(FindProp(properties, "lockdiscovery"));
    resource.ContentLanguage = PropText(properties, "getcontentlanguage");
    resource.ContentType = PropText(properties, "getcontenttype");
    resource.ETag = PropText(properties, "getetag");
    if (auto text = PropText(properties, "getcontentlength")) resource.ContentLength = PropertyValueParser::ParseLong(*text);
    if (auto text = PropText(properties, "creationdate"))
        resource.CreationDate = PropertyValueParser::ParseDateTimeOffset(*text);
    if (auto text = PropText(properties, "getlastmodified"))
        resource.LastModifiedDate = PropertyValueParser::ParseDateTimeOffset(*text);

    // An empty display name counts as missing, and the href supplies the name instead. This has to
    // happen before the href is moved into Uri.
    auto displayName = PropText(properties, "displayname");
    if (displayName && !displayName->empty()) resource.DisplayName = std::move(*displayName);
    else if (href) resource.DisplayName = DisplayNameFromHref(*href);

    if (auto text = PropText(properties, "ishidden")) resource.IsHidden = PropertyValueParser::ParseInteger(*text).value_or(0) > 0;
    bool collection = false;
    // A positive number settles it. With 0, other text or no such property, resourcetype still
    // decides, so an iscollection of 0 does not rule out a collection.
    if (auto text = PropText(properties, "iscollection"))
        collection = PropertyValueParser::ParseInteger(*text).value_or(0) > 0;
    if (!collection) {
        if (auto type = FindProp(properties, "resourcetype"))
            collection = static_cast<bool>(XmlHelpers::LocalNameElement(type, "collection", false));
    }
    resource.IsCollection = collection;

    // Last: the names move into the property list.
    resource.Properties.reserve(properties.size());
    // FindProp compares these names, so a lookup placed after this loop would see moved-from
    // strings.
    for (auto& p : properties) resource.Properties.emplace_back(std::move(p.Name), XmlHelpers::InnerXml(p.Element));

    // Only a non-collection with a display name may lack an href. The exceptions here are not
    // caught in this file, so one such entry ends the whole parse.
    if (!href) {
        if (collection) throw std::runtime_error("A WebDAV reply holds a collection entry without an href.");
        if (resource.DisplayName.empty())
            throw std::runtime_error("A WebDAV reply holds an entry without an href or a display name.");
    } else if (collection) {
        // Collection addresses end in exactly one slash: "/docs", "/docs/" and "/docs//" all
        // become "/docs/", and "/" stays "/". Other entries keep their href as sent.
        std::string_view trimmed = *href;
        while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
        resource.Uri = std::string(trimmed) + "/";
    } else {
        resource.Uri = std::move(href);
    }
    return resource;
}

// One resource per "response" element among `first` and its later siblings (children of the root
// whose scope is given), in document order.
void AppendResources(pugi::xml_node first, const XmlHelpers::NamespaceScope& rootScope,
                     std::vector<WebDavResource>& resources) {
    // Gathered first so that their number is known before space is reserved. Elements with other
    // names are passed over, and the namespace of "response" is not checked.
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node node = first; node; node = node.next_sibling())
        if (node.type() == pugi::node_element && core::EqualsIgnoreCaseAscii(XmlHelpers::LocalName(node), "response"))
            elements.push_back(node);
    // Only a first batch sets the size: later ones grow the list geometrically.
    if (resources.empty()) resources.reserve(elements.size());
    for (pugi::xml_node element : elements) {
        std::optional<std::string> href;
        if (auto e = XmlHelpers::LocalNameElement(element, "href")) href = XmlHelpers::Text(e);
        const XmlHelpers::NamespaceScope responseScope(element, &rootScope);
        resources.push_back(CreateResource(std::move(href), MultiStatusParser::GetPropstats(element), responseScope));
    }
}

// The status code and description are passed on even when parsing failed; only the resources are
// then missing.
PropfindResponse FromDocument(const pugi::xml_document& doc, bool parsed, int statusCode, std::string description) {
    PropfindResponse response;
    response.StatusCode = statusCode;
    response.Description = std::move(description);
    if (parsed) {
        const pugi::xml_node root = doc.document_element();
        const XmlHelpers::NamespaceScope rootScope(root, nullptr);
        AppendResources(root.first_child(), rootScope, response.Resources);
    }
    return response;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position of the first `last` at or after `from` that ends `marker` without reaching back
// before `floor`; npos when there is none yet.
std::size_t FindEnd(std::string_view text, std::size_t from, std::size_t floor, std::string_view marker) {
    // Searches for the last character of the marker and then looks back, so a marker split between
    // two feeds is still found. The floor stops the opening characters from serving as part of the
    // end: with floor 4 and a marker of 3 characters, the earliest index accepted is 6, since 6 +
    // 1 >= 4 + 3. The same test keeps the subtraction from wrapping below zero.
    const char last = marker.back();
    for (std::size_t i = text.find(last, from); i != std::string_view::npos; i = text.find(last, i + 1)) {
        if (i + 1 >= floor + marker.size() && text.substr(i + 1 - marker.size(), marker.size()) == marker) return i;
    }
    return std::string_view::npos;
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The bytes of children parsed under one copy of the root before it is parsed again.
constexpr std::size_t MinBytesPerRoot = std::size_t{256} << 10;

}  // namespace

PropfindResponse Parse(std::string_view text, int statusCode, std::string description) {
    pugi::xml_document doc;
    const bool parsed = XmlHelpers::TryParse(doc, text);
    return FromDocument(doc, parsed, statusCode, std::move(description));
}

PropfindResponse Parse(std::string&& text, int statusCode, std::string description) {
    // Declared before doc and so destroyed after it: nodes that pugixml parses in place point into
    // this buffer.
    std::string buffer = std::move(text);
    pugi::xml_document doc;
    const bool parsed = XmlHelpers::TryParseInPlace(doc, buffer);
    return FromDocument(doc, parsed, statusCode, std::move(description));
}


// ---- StreamParser

StreamParser::StreamParser(std::function<void(WebDavResource&&)> onResource) : _onResource(std::move(onResource)) {}

StreamParser::~StreamParser() = default;

// Does not return, so code after a call can rely on the condition that was tested.
void StreamParser::Fail(const char* what) const {
    throw MalformedReply(std::string("The WebDAV reply is not a complete multistatus document: ") + what + ".");
}

void StreamParser::Feed(std::string_view bytes) {
    // Set once a NUL has been met after the root; whatever follows is ignored.
    if (_ended) return;
    _buffer.append(bytes);
    Scan();
    // Keep only what is still needed: the unparsed children, or the markup being scanned.
    std::size_t keep = _scan;
    // Inside the root, bytes from _done on have not been parsed yet. Outside it, an unfinished
    // piece of markup is needed from its first character, because Scan looks back to _markup.
    if (_depth > 0) keep = _done;
    else if (_state != State::Text) keep = _markup;
    // Erasing moves the rest of the buffer, so small prefixes wait: of 1000 bytes, 300 finished
    // ones stay, while 500 are dropped. Every stored offset must then shift by the same amount.
    // _markup and _done may lie before the cut and are held at 0.
    if (keep > 0 && (keep >= _buffer.size() / 2 || keep > (1u << 16))) {
        _buffer.erase(0, keep);
        _scan -= keep;
        _markup -= std::min(_markup, keep);
        _done -= std::min(_done, keep);
        // Zero means "not in a comment", so only a real position is shifted. It lies after
        // _markup, where the cut is made in that state, and therefore stays above zero.
        if (_subsetComment) _subsetComment -= keep;
    }
}

void StreamParser::Scan() {
    const std::string_view text = _buffer;
    if (!_started) {
        // Compares as many bytes as have arrived. If they are only the beginning of a byte order
        // mark, nothing is consumed and the next feed decides.
        const std::size_t have = std::min(text.size(), ByteOrderMark.size());
        if (text.substr(0, have) == ByteOrderMark.substr(0, have)) {
            if (have < ByteOrderMark.size()) return;
            _scan = ByteOrderMark.size();
        }
        _started = true;
    }
    std::size_t boundary = 0;  // end of the last child of the root completed in this call
    while (_scan < text.size()) {
        switch (_state) {
            case State::Text: {
                const std::size_t open = text.find('<', _scan);
                const std::size_t end = open == std::string_view::npos ? text.size() : open;
                // Text outside the root is skipped, as the whole-text parser does; a NUL ends the
                // reply there (servers written in C send one after the root).
                if (_depth == 0) {
                    // Only text at depth 0 is checked here; a NUL among the children is caught by
                    // ParseCompleteChildren.
                    if (text.substr(_scan, end - _scan).find('\0') != std::string_view::npos) {
                        if (!_rootClosed) Fail("it holds a NUL byte before its root element");
                        _ended = true;
                        _buffer.clear();
                        _scan = _markup = _done = 0;
                        return;
                    }
                }
                _scan = end;
                if (open == std::string_view::npos) break;
                _markup = open;
                _scan = open + 1;
                _state = State::Markup;
                break;
            }
            case State::Markup: {
                // This read is in range: _scan is at least _markup + 1 and the loop condition
                // keeps it below the size. If the opening bracket is the last byte, the loop ends
                // and the next feed resumes in this state.
                const char c = text[_markup + 1];
                if (c == '/') {
                    _state = State::EndTag;
                    ++_scan;
                } else if (c == '?') {
                    _state = State::Instruction;
                    ++_scan;
                } else if (c == '!') {
                    // Nine characters are the length of the longest openers. With fewer at hand,
                    // opens() sets waiting if they could still grow into one.
                    const std::string_view seen = text.substr(_markup, 9);
                    bool waiting = false;
                    auto opens = [&](std::string_view start) {
                        if (seen.size() < start.size()) {
                            waiting = waiting || start.substr(0, seen.size()) == seen;
                            return false;
                        }
                        return seen.substr(0, start.size()) == start;
                    };
                    if (opens("<!--")) {
                        _state = State::Comment;
                        _scan = _markup + 4;
                    } else if (opens("<![CDATA[")) {
                        if (_depth == 0) Fail("it holds a CDATA section outside the root element");
                        _state = State::CData;
                        _scan = _markup + 9;
                    } else if (opens("<!DOCTYPE")) {
                        // A DOCTYPE is accepted only before the root. It is skipped and not copied
                        // into _rootStart, so pugixml does not see it.
                        if (_depth > 0 || _rootClosed || !_rootName.empty()) Fail("it holds a misplaced DOCTYPE");
                        _state = State::Doctype;
                        _quote = 0;
                        _subset = 0;
                        _subsetComment = 0;
                        _scan = _markup + 9;
                    } else if (waiting) {
                        // The state stays Markup and _markup is kept, so the next feed examines
                        // the same characters again together with the new ones.
                        _scan = text.size();
                    } else {
                        Fail("it holds unknown markup");
                    }
                } else {
                    _state = State::StartTag;
                    _quote = 0;
                }
                break;
            }
            case State::StartTag: {
                std::size_t close = std::string_view::npos;
                // A closing bracket inside an attribute value does not end the tag. _quote is a
                // member because a value may be split between feeds, and the search then resumes
                // at the new bytes.
                for (std::size_t i = _scan; i < text.size(); ++i) {
                    const char c = text[i];
                    if (_quote) {
                        if (c == _quote) _quote = 0;
                    } else if (c == '"' || c == '\'') {
                        _quote = c;
                    } else if (c == '>') {
                        close = i;
                        break;
                    }
                }
                if (close == std::string_view::npos) {
                    _scan = text.size();
                    break;
                }
                const bool empty = text[close - 1] == '/' && close - 1 > _markup;
                if (_depth == 0) {
                    if (_rootClosed) Fail("it holds a second root element");
                    const std::string_view tag = text.substr(_markup, close + 1 - _markup);
                    const std::size_t nameEnd = tag.find_first_of(" \t\r\n/>", 1);
                    // The name keeps its prefix, as the end tag is compared with it character by
                    // character.
                    _rootName = std::string(tag.substr(1, nameEnd - 1));
                    if (_rootName.empty()) Fail("its root element has no name");
                    // Stored in open form even for a self-closing root, because ParseRoot adds the
                    // end tag itself.
                    _rootStart = empty ? std::string(tag.substr(0, tag.size() - 2)) + ">" : std::string(tag);
                    _done = close + 1;
                    if (empty) {
                        // There are no children, as the end equals _done, but the call still has
                        // pugixml check the root tag.
                        ParseCompleteChildren(_done);
                        _rootClosed = true;
                    } else {
                        _depth = 1;
                    }
                } else if (!empty) {
                    ++_depth;
                } else if (_depth == 1) {
                    // A self-closing child directly under the root is complete at once; a deeper
                    // one leaves its ancestor open and sets no boundary.
                    boundary = close + 1;
                }
                _scan = close + 1;
                _state = State::Text;
                break;
            }
            case State::EndTag: {
                const std::size_t close = text.find('>', _scan);
                if (close == std::string_view::npos) {
                    _scan = text.size();
                    break;
                }
                if (_depth == 0) Fail("it closes an element that was never opened");
                // Names of inner end tags are not compared here: a mismatch comes up when pugixml
                // parses the batch. The root's end tag never reaches pugixml, so its name must be
                // checked in this place.
                if (--_depth == 0) {
                    std::string_view name = text.substr(_markup + 2, close - _markup - 2);
                    while (!name.empty() && IsXmlSpace(name.back())) name.remove_suffix(1);
                    if (name != _rootName) Fail("its root element is closed by another name");
                    // Takes the remaining children up to the start of this end tag. The boundary
                    // is then cleared, since nothing is left for the call after the loop.
                    ParseCompleteChildren(_markup);
                    boundary = 0;
                    _rootClosed = true;
                } else if (_depth == 1) {
                    boundary = close + 1;
                }
                _scan = close + 1;
                _state = State::Text;
                break;
            }
            case State::Comment:
            case State::CData:
            case State::Instruction: {
                const std::string_view marker =
                    _state == State::Comment ? "-->" : _state == State::CData ? "]]>" : "?>";
                // The lengths of the three openers, so that the end marker cannot overlap them.
                const std::size_t floor = _markup + (_state == State::Comment ? 4 : _state == State::CData ? 9 : 2);
                const std::size_t close = FindEnd(text, _scan, floor, marker);
                if (close == std::string_view::npos) {
                    // The marker is looked for from the new bytes on, reaching back into these.
                    _scan = text.size();
                    break;
                }
                _scan = close + 1;
                _state = State::Text;
                break;
            }
            case State::Doctype: {
                std::size_t close = std::string_view::npos;
                for (std::size_t i = _scan; i < text.size(); ++i) {
                    const char c = text[i];
                    // Comments in the internal subset are tracked because an apostrophe or bracket
                    // in them would otherwise upset _quote or _subset. The + 4 keeps the opener's
                    // own dashes from closing the comment.
                    if (_subsetComment) {
                        if (c == '>' && text.substr(i - 2, 2) == "--" && i - 2 >= _subsetComment + 4)
                            _subsetComment = 0;
                    } else if (_quote) {
                        if (c == _quote) _quote = 0;
                    } else if (c == '"' || c == '\'') {
                        _quote = c;
                    } else if (c == '-' && _subset > 0 && text.substr(i - 3, 4) == "<!--") {
                        _subsetComment = i - 3;
                    } else if (c == '[') {
                        ++_subset;
                    } else if (c == ']') {
                        if (_subset > 0) --_subset;
                    } else if (c == '>' && _subset == 0) {
                        // Inside square brackets this character ends a declaration of the subset,
                        // not the DOCTYPE.
                        close = i;
                        break;
                    }
                }
                if (close == std::string_view::npos) {
                    _scan = text.size();
                    break;
                }
                _scan = close + 1;
                _state = State::Text;
                break;
            }
        }
    }
    // Children completed in one call are parsed together. An unfinished one stays in the buffer
    // from _done on.
    if (boundary > _done) ParseCompleteChildren(boundary);
}

void StreamParser::ParseRoot() {
    // The root's start tag plus a matching end tag makes a small document of its own; the 3 covers
    // the extra characters around the name.
    std::string document;
    document.reserve(_rootStart.size() + _rootName.size() + 3);
    document += _rootStart;
    document += "</";
    document += _rootName;
    document += '>';
    // The old scope was built from a node of the old document, so it is dropped before that
    // document is replaced.
    _rootScope.reset();
    _root = std::make_unique<pugi::xml_document>();
    _appended = 0;
    if (!XmlHelpers::TryParse(*_root, document)) Fail("it is not well-formed XML");
    // Read once per parse of the root, not per batch: a batch may hold a single entry.
    _rootScope = std::make_unique<XmlHelpers::NamespaceScope>(_root->document_element(), nullptr);
}

void StreamParser::ParseCompleteChildren(std::size_t end) {
    // Each batch of children is parsed under the root element, which carries the namespace
    // declarations in scope and is parsed once. The document keeps every batch appended, so it is
    // made again once they hold as many bytes as the start tag (256 KiB at least): a large start tag
    // is parsed at most once more per as many bytes of children.
    if (!_root || _appended > std::max(_rootStart.size(), MinBytesPerRoot)) ParseRoot();
    pugi::xml_node root = _root->document_element();
    // Remembered before appending, so that the batch can be told from earlier children. In a fresh
    // document it is null and the batch starts at the first child.
    const pugi::xml_node last = root.last_child();
    if (end > _done) {
        // pugixml ends a text at a NUL: inside the root it would cut the children short.
        if (std::string_view(_buffer).substr(_done, end - _done).find('\0') != std::string_view::npos)
            Fail("it holds a NUL byte inside its root element");
        // append_buffer copies the bytes, so Feed may erase them from _buffer afterwards. The
        // fragment flag lets pugixml accept several elements or none.
        const auto result = root.append_buffer(_buffer.data() + _done, end - _done,
                                               pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
        if (!result) Fail("it is not well-formed XML");
        _appended += end - _done;
    }
    _done = end;
    const pugi::xml_node first = last ? last.next_sibling() : root.first_child();
    std::vector<WebDavResource> batch;
    AppendResources(first, *_rootScope, _onResource ? batch : _resources);
    // With a callback the batch sizes add up; without one, adding the difference sets _count to
    // the size of _resources.
    _count += _onResource ? batch.size() : _resources.size() - _count;
    // Checked before delivery, so no entry of the batch that exceeds the limit reaches the
    // callback, though earlier batches already have. Exactly MaxEntries is still allowed.
    if (_count > ListingBounds::MaxEntries)
        throw ListingLimitExceeded(ListingBounds::MaxEntries, "The WebDAV server listed more than " +
                                                                  std::to_string(ListingBounds::MaxEntries) +
                                                                  " entries; the listing was stopped.");
    for (auto& resource : batch) _onResource(std::move(resource));
}

// To be called once, after the last Feed: the list is moved out. With a callback it is empty, as
// the entries have been handed over already.
std::vector<WebDavResource> StreamParser::Finish() {
    if (_rootName.empty()) Fail("it holds no XML element");
    // The state test also refuses a reply that breaks off inside a comment or other markup after
    // the closed root.
    if (!_rootClosed || _state != State::Text) Fail("it ends before its root element is closed");
    return std::move(_resources);
}

}  // namespace rz::webdav::PropfindResponseParser
