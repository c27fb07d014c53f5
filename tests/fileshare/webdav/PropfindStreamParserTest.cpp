// The multistatus read while it arrives: the same resources as the whole-text parser however the
// bytes are split, and an error for every text that is not a complete document.

#include "fileshare/webdav/PropfindResponseParser.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rz::webdav;
using PropfindResponseParser::MalformedReply;
using PropfindResponseParser::StreamParser;

namespace {

// Every field of every resource, one line each.
std::string Describe(const std::vector<WebDavResource>& resources) {
    std::ostringstream out;
    auto date = [](const std::optional<rz::json::DateTimeOffset>& d) {
        return d ? std::to_string(d->ToUnixSeconds()) : std::string("-");
    };
    for (const auto& r : resources) {
        out << r.Uri.value_or("-") << " | " << r.DisplayName << " | " << (r.IsCollection ? "dir" : "file")
            << (r.IsHidden ? " hidden" : "") << " | " << (r.ContentLength ? std::to_string(*r.ContentLength) : "-")
            << " | " << r.ContentType.value_or("-") << " | " << r.ETag.value_or("-") << " | "
            << r.ContentLanguage.value_or("-") << " | " << date(r.CreationDate) << " | " << date(r.LastModifiedDate)
            << " | locks " << r.ActiveLocks.size() << "\n";
        for (const auto& p : r.Properties) out << "  " << p.ToString() << "\n";
        for (const auto& s : r.PropertyStatuses) out << "  " << s.ToString() << "\n";
    }
    return out.str();
}

std::vector<WebDavResource> Streamed(std::string_view text, const std::vector<std::size_t>& cuts) {
    StreamParser parser;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        parser.Feed(text.substr(at, cut - at));
        at = cut;
    }
    parser.Feed(text.substr(at));
    return parser.Finish();
}

std::vector<WebDavResource> InPiecesOf(std::string_view text, std::size_t size) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = size; at < text.size(); at += size) cuts.push_back(at);
    return Streamed(text, cuts);
}

// A reply with what a split can fall into: a byte order mark, a declaration, a DOCTYPE whose
// internal subset holds ">" and "]" in quotes, comments and instructions around and inside the
// root, namespaces declared at the root, on an entry and as the default, raw UTF-8 of two, three
// and four bytes, character and predefined entities, CDATA, attributes holding ">" and "/",
// whitespace that is and is not kept, and CR LF line ends.
const std::string Reply = std::string("\xEF\xBB\xBF") +
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<!DOCTYPE D:multistatus [ <!ENTITY big \"a>b]\"> <!-- ] > --> ]>\r\n"
    "<!-- before the root > -->\r\n"
    "<D:multistatus xmlns:D=\"DAV:\" xmlns:x=\"urn:x\" note='a > b / c'>\r\n"
    "<?app keep ?>\r\n"
    "<D:response xmlns:lp1=\"DAV:\">\r\n"
    "<D:href>/dav/Caf\xC3\xA9 \xE7\x94\xB5\xE5\xBD\xB1 \xF0\x9F\x8E\xAC/</D:href>\r\n"
    "<D:propstat><D:prop>\r\n"
    "<lp1:resourcetype><D:collection/></lp1:resourcetype>\r\n"
    "<lp1:getlastmodified>Fri, 01 Mar 2024 00:00:01 GMT</lp1:getlastmodified>\r\n"
    "<D:displayname>&#x4E2D;&#25991; &amp; &lt;more&gt; &quot;q&quot; &apos;s&apos; &big;</D:displayname>\r\n"
    "<x:rating kind=\"stars > 3\" empty=\"/\">  4 <![CDATA[<b>&amp;</b>]]> </x:rating>\r\n"
    "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>\r\n"
    "</D:response><!-- between > entries -->\r\n"
    "<response xmlns=\"DAV:\"><href>/dav/a%20b.mkv</href><propstat><prop>"
    "<getcontentlength>1234</getcontentlength><getetag>\"e&#13;1\"</getetag>"
    "<lockdiscovery><activelock><lockscope><exclusive/></lockscope><depth>0</depth>"
    "<owner>Al\xC3\xAF" "ce</owner></activelock></lockdiscovery>"
    "<creationdate>2024-02-29T13:14:15Z</creationdate><getcontenttype/></prop>"
    "<status>HTTP/1.1 200 OK</status></propstat>"
    "<propstat><prop><x:missing xmlns:x=\"urn:y\"/></prop><status>HTTP/1.1 404 Not Found</status>"
    "<responsedescription>gone</responsedescription></propstat></response>\r\n"
    "<D:response><D:href>/dav/empty.bin</D:href></D:response>\r\n"
    "<D:responsedescription>three entries</D:responsedescription>\r\n"
    "</D:multistatus >\r\n"
    "<!-- after -->\r\n";

TEST(PropfindStreamParser, GivesWhatTheWholeTextParserGivesHoweverTheBytesAreSplit) {
    const auto whole = PropfindResponseParser::Parse(Reply, 207, "Multi-Status");
    const std::string expected = Describe(whole.Resources);
    ASSERT_EQ(whole.Resources.size(), 3u);
    EXPECT_EQ(whole.Resources[0].DisplayName, "中文 & <more> \"q\" 's' &big;");
    EXPECT_EQ(whole.Resources[0].Uri, "/dav/Café 电影 🎬/");

    EXPECT_EQ(Describe(Streamed(Reply, {})), expected);
    for (std::size_t size : {1, 2, 3, 5, 7, 13, 64, 1000}) EXPECT_EQ(Describe(InPiecesOf(Reply, size)), expected) << size;
    for (std::size_t cut = 1; cut < Reply.size(); ++cut) {
        ASSERT_EQ(Describe(Streamed(Reply, {cut})), expected) << "split at " << cut << ": ..."
                                                              << Reply.substr(cut > 8 ? cut - 8 : 0, 16);
    }
    // Two splits close together fall inside one tag, entity, character or marker.
    for (std::size_t cut = 1; cut + 2 < Reply.size(); cut += 3)
        ASSERT_EQ(Describe(Streamed(Reply, {cut, cut + 1, cut + 2})), expected) << "splits at " << cut;
}

TEST(PropfindStreamParser, AFaultyEntryFailsWhileTheReplyArrives) {
    StreamParser parser;
    parser.Feed(R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href></D:response>)");
    parser.Feed(R"(<D:response><D:href>/b</D:href>)");
    EXPECT_THROW(parser.Feed("</D:multistatus>"), MalformedReply);

    StreamParser empty;
    empty.Feed(R"(<D:multistatus xmlns:D="DAV:"/>)");
    EXPECT_TRUE(empty.Finish().empty()) << "an empty multistatus is an empty folder";
}

TEST(PropfindStreamParser, EveryCutOffReplyIsAnError) {
    const std::size_t complete = Reply.find("</D:multistatus >") + std::string_view("</D:multistatus >").size();
    for (std::size_t length = 0; length < complete; ++length) {
        SCOPED_TRACE(length);
        StreamParser parser;
        try {
            parser.Feed(std::string_view(Reply).substr(0, length));
            parser.Finish();
            FAIL() << "a reply cut off after " << length << " bytes was taken as complete";
        } catch (const MalformedReply&) {
        }
    }
    EXPECT_EQ(Streamed(std::string_view(Reply).substr(0, complete), {}).size(), 3u);
}

TEST(PropfindStreamParser, TextsThatAreNoMultistatusAreErrors) {
    const std::string entry = "<D:response><D:href>/a</D:href></D:response>";
    const std::vector<std::string> texts = {
        "",
        " \r\n\t",
        "\xEF\xBB",
        "Unauthorized",
        "<html><body>Unauthorized</body></html><p>",
        "<html><body>Unauthorized",
        "<?xml version=\"1.0\"?>",
        "<!-- only a comment -->",
        "<D:multistatus xmlns:D=\"DAV:\">" + entry + "</D:multistatusx>",
        "<D:multistatus xmlns:D=\"DAV:\">" + entry + "</D:multistatus><D:multistatus/>",
        "<D:multistatus xmlns:D=\"DAV:\"/><D:multistatus/>",
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a</D:propstat></D:response></D:multistatus>",
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href a=\"1>/a</D:href></D:response></D:multistatus>",
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a</D:href></D:response><!-- open</D:multistatus>",
        "<D:multistatus xmlns:D=\"DAV:\"><![CDATA[x]]>" + entry + "<!bogus></D:multistatus>",
        "</D:multistatus>",
        "<![CDATA[x]]><D:multistatus/>",
        "<D:multistatus xmlns:D=\"DAV:\"><!DOCTYPE x>" + entry + "</D:multistatus>",
        std::string("\0<D:multistatus xmlns:D=\"DAV:\"/>", 31),
        std::string("text\0<D:multistatus xmlns:D=\"DAV:\">", 36) + entry + "</D:multistatus>",
        "<D:multistatus xmlns:D=\"DAV:\">" + entry + std::string("\0", 1) + entry + "</D:multistatus>",
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a" + std::string("\0", 1) +
            "</D:href></D:response></D:multistatus>",
        "< D:multistatus></D:multistatus>",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        for (std::size_t size : {std::size_t{1}, std::size_t{4}, text.size() + 1}) {
            EXPECT_THROW(
                {
                    StreamParser parser;
                    for (std::size_t at = 0; at < text.size(); at += size) parser.Feed(std::string_view(text).substr(at, size));
                    parser.Finish();
                },
                MalformedReply)
                << "in pieces of " << size;
        }
    }
}

// Bytes outside the root that the whole-text parser skipped: text before and after it, and
// whatever follows a NUL after it.
TEST(PropfindStreamParser, StrayBytesOutsideTheRootAreReadAsTheWholeTextParserReadsThem) {
    const std::string root = "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a</D:href></D:response>"
                             "<D:response><D:href>/b/</D:href></D:response></D:multistatus>";
    const std::string nul(1, '\0');
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"a trailing NUL", root + nul},
        {"a NUL after a line end", root + "\r\n" + nul},
        {"anything after a NUL", root + nul + "<x><<</D:multistatus>" + nul + "]]>"},
        {"a trailing line of text", root + "\nGenerated in 3 ms\n"},
        {"a leading line of text", "Warning: x & y > z\n" + root},
        {"text around a declaration", "note\n<?xml version=\"1.0\"?>\n" + root + "\nend"},
        {"text after a byte order mark", "\xEF\xBB\xBFnote " + root},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = PropfindResponseParser::Parse(c.text, 207, "Multi-Status");
        ASSERT_EQ(whole.Resources.size(), 2u);
        const std::string expected = Describe(whole.Resources);
        for (std::size_t size : {std::size_t{1}, std::size_t{4}, c.text.size()})
            EXPECT_EQ(Describe(InPiecesOf(c.text, size)), expected) << "in pieces of " << size;
    }
}

// The root's start tag is parsed once for many batches and again after a few MiB of children:
// every batch resolves the namespaces it declares, before and after.
TEST(PropfindStreamParser, TheRootsNamespacesHoldForEveryBatch) {
    std::string text = "<m:multistatus xmlns:m=\"DAV:\" pad=\"" + std::string(1u << 18, 'p') + "\" xmlns:x=\"urn:x\">";
    const int entries = 30000;
    for (int i = 0; i < entries; ++i)
        text += "<m:response><m:href>/f" + std::to_string(i) +
                "</m:href><m:propstat><m:prop><x:rating>5</x:rating><m:getcontentlength>" + std::to_string(i) +
                "</m:getcontentlength></m:prop><m:status>HTTP/1.1 200 OK</m:status></m:propstat></m:response>";
    text += "</m:multistatus>";
    const std::string expected = Describe(PropfindResponseParser::Parse(text, 207, "Multi-Status").Resources);
    const auto resources = InPiecesOf(text, 1000);
    ASSERT_EQ(resources.size(), std::size_t(entries));
    EXPECT_EQ(resources.back().ContentLength, entries - 1);
    EXPECT_EQ(resources.back().Properties.front().Name.Namespace, "urn:x");
    EXPECT_EQ(Describe(resources), expected);
}

TEST(PropfindStreamParser, DeepNestingLongTextsAndLongProloguesAreRead) {
    // A child nested far deeper than the stack allows, and one long text fed a byte at a time
    // (scanning each byte once).
    std::string deep = R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>)";
    for (int i = 0; i < 200000; ++i) deep += "<x>";
    deep += "/deep";
    for (int i = 0; i < 200000; ++i) deep += "</x>";
    deep += "</D:href></D:response><D:response><D:href>/";
    deep += std::string(300000, 'n');
    deep += R"(</D:href><D:propstat><D:prop><D:displayname>)" + std::string(200000, 'v') +
            "</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>";
    StreamParser parser;
    for (char c : deep) parser.Feed(std::string_view(&c, 1));
    const auto resources = parser.Finish();
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].Uri, "/deep");
    EXPECT_EQ(resources[1].Uri->size(), 300001u);
    EXPECT_EQ(resources[1].DisplayName.size(), 200000u);

    // A long prolog, then a DOCTYPE whose internal subset holds a long comment with "]" and ">".
    const std::string prolog = "<!--" + std::string(70000, 'p') + "-->\n<!DOCTYPE m [ <!-- ] > " +
                               std::string(100, 'c') + " ] > --> ]>" +
                               R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href></D:response></D:multistatus>)";
    for (std::size_t size : {4096, 70030, 70060}) EXPECT_EQ(InPiecesOf(prolog, size).size(), 1u) << size;
}

}  // namespace

namespace {

// A reply whose root carries many attributes before its namespace declarations, over one entry
// with many properties: resolving each property's name must not read the root's attributes again.
std::string ManyAttributesOverManyProperties(int attributes, int properties) {
    std::string text = "<D:multistatus";
    for (int i = 0; i < attributes; ++i) text += " a" + std::to_string(i) + "=''";
    text += " xmlns:D=\"DAV:\" xmlns:x=\"urn:x\"><D:response><D:href>/f</D:href><D:propstat><D:prop>";
    for (int i = 0; i < properties; ++i) text += "<x:p" + std::to_string(i) + "/>";
    text += "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>";
    return text;
}

TEST(PropfindStreamParser, EachElementsAttributesAreReadOnceHoweverManyNamesLieUnderIt) {
    // Read again for every name, these would take some 10^11 steps.
    const std::string text = ManyAttributesOverManyProperties(300000, 300000);
    for (const auto& resources : {PropfindResponseParser::Parse(text, 207, "Multi-Status").Resources, InPiecesOf(text, 1 << 16)}) {
        ASSERT_EQ(resources.size(), 1u);
        ASSERT_EQ(resources[0].Properties.size(), 300000u);
        EXPECT_EQ(resources[0].Properties.back().Name.Namespace, "urn:x");
        EXPECT_EQ(resources[0].Properties.back().Name.LocalName, "p299999");
    }
}

}  // namespace
