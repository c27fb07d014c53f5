/*
 * Feeds multistatus XML to the PROPFIND parser and checks the resources that come out. Most inputs
 * sit in a table whose rows pair a document with a check function; a parameterised test runs each
 * row under its own name. Small helpers build the XML around the part a row is about. The Apache
 * sample is also given to the PROPPATCH parser, which gathers property statuses without grouping
 * them by resource.
 */
#include "fileshare/webdav/PropfindResponseParser.h"
#include "fileshare/webdav/ProppatchResponseParser.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rz::webdav;

namespace {

// Apache mod_dav's reply shape: DAV: under two prefixes (D: and lp1:), a propstat per status.
constexpr const char* ApacheReply = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:ns0="DAV:">
<D:response xmlns:lp1="DAV:" xmlns:lp2="http://apache.org/dav/props/">
<D:href>/dav/My%20Films/</D:href>
<D:propstat>
<D:prop>
<lp1:resourcetype><D:collection/></lp1:resourcetype>
<lp1:creationdate>2024-02-29T13:14:15Z</lp1:creationdate>
<lp1:getlastmodified>Thu, 29 Feb 2024 13:14:15 GMT</lp1:getlastmodified>
<lp1:getetag>"1000-5f2"</lp1:getetag>
</D:prop>
<D:status>HTTP/1.1 200 OK</D:status>
</D:propstat>
</D:response>
<D:response xmlns:lp1="DAV:" xmlns:lp2="http://apache.org/dav/props/">
<D:href>/dav/My%20Films/%E7%94%B5%E5%BD%B1%20%231%20100%25.mkv</D:href>
<D:propstat>
<D:prop>
<lp1:resourcetype/>
<lp1:getcontentlength>12345</lp1:getcontentlength>
<lp1:getlastmodified>Fri, 01 Mar 2024 00:00:01 GMT</lp1:getlastmodified>
<lp2:executable>F</lp2:executable>
</D:prop>
<D:status>HTTP/1.1 200 OK</D:status>
</D:propstat>
<D:propstat>
<D:prop>
<D:getcontenttype/>
</D:prop>
<D:status>HTTP/1.1 404 Not Found</D:status>
</D:propstat>
</D:response>
</D:multistatus>
)";

// Name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. Check receives the parsed response.
struct ParserCase {
    const char* Name;
    std::string Xml;
    std::function<void(const PropfindResponse&)> Check;
};

// The responses built below use the D: prefix, so the root has to declare it, as the default
// attributes do.
std::string Multistatus(const std::string& responses, const std::string& rootAttributes = R"( xmlns:D="DAV:")") {
    return "<?xml version=\"1.0\"?><D:multistatus" + rootAttributes + ">" + responses + "</D:multistatus>";
}

// The href and the properties are inserted as raw XML, so callers can nest elements in them but
// must escape text themselves. The status is the whole line, which lets a row leave out the
// number.
std::string Response(const std::string& href, const std::string& props, const std::string& status = "HTTP/1.1 200 OK") {
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props + "</D:prop><D:status>" + status +
           "</D:status></D:propstat></D:response>";
}

// The text wrapped in that many nested elements.
std::string Nested(std::size_t depth, const std::string& text) {
    std::string out;
    // Each level costs 7 characters, 3 for the opening tag and 4 for the closing one: 200000
    // levels around "/dav/deep.mkv" make 1400013.
    out.reserve(depth * 7 + text.size());
    for (std::size_t i = 0; i < depth; ++i) out += "<x>";
    out += text;
    for (std::size_t i = 0; i < depth; ++i) out += "</x>";
    return out;
}

const std::vector<ParserCase>& Cases() {
    // Built on the first call and kept until the process ends, so references to its rows stay
    // valid.
    static const std::vector<ParserCase> cases = {
        {"ApacheReplyWithSeveralPrefixesForDav", ApacheReply,
         [](const PropfindResponse& r) {
             ASSERT_EQ(r.Resources.size(), 2u);
             const auto& folder = r.Resources[0];
             EXPECT_TRUE(folder.IsCollection);
             EXPECT_EQ(folder.Uri, "/dav/My%20Films/");
             // The reply has no displayname, so the name comes from the last segment of the href
             // with %20 decoded.
             EXPECT_EQ(folder.DisplayName, "My Films");
             // The quotes are part of an ETag and must survive parsing.
             EXPECT_EQ(folder.ETag, "\"1000-5f2\"");
             ASSERT_TRUE(folder.CreationDate && folder.LastModifiedDate);
             // The creation date is in ISO form and the modification date in HTTP form, yet both
             // give the same instant.
             EXPECT_EQ(folder.CreationDate->ToUnixSeconds(), 1709212455);
             EXPECT_EQ(folder.LastModifiedDate->ToUnixSeconds(), 1709212455);
             EXPECT_FALSE(folder.ContentLength);

             const auto& file = r.Resources[1];
             EXPECT_FALSE(file.IsCollection);
             EXPECT_EQ(file.Uri, "/dav/My%20Films/%E7%94%B5%E5%BD%B1%20%231%20100%25.mkv");
             // Decoding happens after the path is split: %23 gives '#', %25 gives '%', and the
             // UTF-8 bytes give the two Chinese characters. Uri keeps the escapes.
             EXPECT_EQ(file.DisplayName, "电影 #1 100%.mkv");
             EXPECT_EQ(file.ContentLength, 12345);
             // One second past midnight on 1 March: 1709251200 + 1.
             EXPECT_EQ(file.LastModifiedDate->ToUnixSeconds(), 1709251201);
             // The property of the 404 propstat has a status but no value.
             EXPECT_FALSE(file.ContentType);
             // Four properties from the 200 propstat and one from the 404 propstat, in document
             // order, which puts the missing one at index 4.
             ASSERT_EQ(file.PropertyStatuses.size(), 5u);
             EXPECT_EQ(file.PropertyStatuses[4].Name, XmlName::Dav("getcontenttype"));
             EXPECT_EQ(file.PropertyStatuses[4].StatusCode, 404);
             EXPECT_EQ(file.PropertyStatuses[4].Description, "HTTP/1.1 404 Not Found");
             // Values are kept for the 200 propstat alone, hence four here against five statuses.
             ASSERT_EQ(file.Properties.size(), 4u);
             EXPECT_EQ(file.Properties[3].Name, (XmlName{"http://apache.org/dav/props/", "executable"}));
             EXPECT_EQ(file.Properties[3].Value, "F");
         }},
        {"DefaultNamespaceWithoutPrefix",
         R"(<multistatus xmlns="DAV:"><response><href>/a.mkv</href><propstat><prop><getcontentlength> 42 </getcontentlength><displayname>Shown</displayname></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)",
         [](const PropfindResponse& r) {
             ASSERT_EQ(r.Resources.size(), 1u);
             // The spaces around 42 in the XML are ignored.
             EXPECT_EQ(r.Resources[0].ContentLength, 42);
             // A displayname sent by the server wins over the name taken from the href.
             EXPECT_EQ(r.Resources[0].DisplayName, "Shown");
         }},
        {"PropertiesOfAnotherNamespaceAreNotDavProperties",
         Multistatus(Response("/a.mkv", R"(<x:getcontentlength xmlns:x="urn:other">5</x:getcontentlength><D:displayname xmlns:D="urn:fake">Fake</D:displayname>)")),
         [](const PropfindResponse& r) {
             ASSERT_EQ(r.Resources.size(), 1u);
             // The local name matches, but urn:other is not DAV:, so no length is set.
             EXPECT_FALSE(r.Resources[0].ContentLength);
             // The element itself binds D: to urn:fake, and that nearer declaration overrides the
             // one on the root. The name therefore falls back to the href, while the property is
             // still listed under its real namespace.
             EXPECT_EQ(r.Resources[0].DisplayName, "a.mkv");
             EXPECT_EQ(r.Resources[0].Properties[1].Name, (XmlName{"urn:fake", "displayname"}));
         }},
        {"PropertyValuesAreTheirInnerXmlAndNamesResolveToTheNearestDeclaration",
         Multistatus(Response("/a.mkv",
                              R"(<D:getetag>"e1"</D:getetag><D:getcontenttype>a &amp; b</D:getcontenttype>)"
                              R"(<D:owner><D:href>me</D:href></D:owner><D:getcontentlength>7</D:getcontentlength>)"
                              R"(<p xmlns="urn:inner" xmlnsx="urn:not-a-declaration">v</p><q:k xmlns:q="urn:q">w</q:k>)")),
         [](const PropfindResponse& r) {
             ASSERT_EQ(r.Resources.size(), 1u);
             const auto& p = r.Resources[0].Properties;
             ASSERT_EQ(p.size(), 6u);
             EXPECT_EQ(p[0].Value, "\"e1\"");
             EXPECT_EQ(r.Resources[0].ETag, "\"e1\"");
             // The value is the markup between the tags, so the entity stays escaped and child
             // elements keep their tags and prefixes.
             EXPECT_EQ(p[1].Value, "a &amp; b");
             EXPECT_EQ(p[2].Value, "<D:href>me</D:href>");
             EXPECT_EQ(p[3].Value, "7");
             // The default declaration on the element applies. The attribute xmlnsx merely starts
             // with the same letters and must not be taken for a declaration.
             EXPECT_EQ(p[4].Name, (XmlName{"urn:inner", "p"}));
             EXPECT_EQ(p[5].Name, (XmlName{"urn:q", "k"}));
             EXPECT_EQ(p[5].Value, "w");
         }},
        {"MissingPropertiesGiveNothing", Multistatus(Response("/dav/x.bin", "")),
         [](const PropfindResponse& r) {
             ASSERT_EQ(r.Resources.size(), 1u);
             const auto& x = r.Resources[0];
             EXPECT_FALSE(x.IsCollection);
             // Absent properties leave their optionals empty, so a caller can tell an unknown
             // length from a length of 0.
             EXPECT_FALSE(x.ContentLength || x.LastModifiedDate || x.CreationDate || x.ETag || x.ContentType);
             EXPECT_EQ(x.DisplayName, "x.bin");
             EXPECT_TRUE(x.Properties.empty());
         }},
        {"UnreadableValuesGiveNothing",
         Multistatus(Response("/x", "<D:getcontentlength>n/a</D:getcontentlength><D:getlastmodified>yesterday</D:getlastmodified>")),
         [](const PropfindResponse& r) {
             // A value that does not parse is dropped without failing the reply or losing the
             // resource.
             EXPECT_FALSE(r.Resources.at(0).ContentLength);
             EXPECT_FALSE(r.Resources.at(0).LastModifiedDate);
         }},
        {"EmptyDisplayNameFallsBackToTheDecodedHref",
         Multistatus(Response("/dav/My%20Films/", "<D:displayname></D:displayname><D:resourcetype><D:collection/></D:resourcetype>")),
         [](const PropfindResponse& r) { EXPECT_EQ(r.Resources.at(0).DisplayName, "My Films"); }},
        {"CollectionUriEndsWithOneSlash",
         Multistatus(Response("/dav/Films//", "<D:resourcetype><D:collection/></D:resourcetype>") +
                     Response("/dav/Films", "<D:resourcetype><D:collection/></D:resourcetype>") +
                     Response("/dav/file.mkv/", "")),
         [](const PropfindResponse& r) {
             // The three inputs are "/dav/Films//", "/dav/Films" and "/dav/file.mkv/". Both
             // folders come out with exactly one slash at the end, so the same folder compares
             // equal however the server wrote it.
             ASSERT_EQ(r.Resources.size(), 3u);
             EXPECT_EQ(r.Resources[0].Uri, "/dav/Films/");
             EXPECT_EQ(r.Resources[1].Uri, "/dav/Films/");
             EXPECT_EQ(r.Resources[2].Uri, "/dav/file.mkv/") << "a file's href stays as received";
         }},
        {"CollectionMarkers",
         Multistatus(Response("/a", "<D:resourcetype><D:Collection/></D:resourcetype>") +
                     Response("/b", "<D:iscollection>1</D:iscollection>") +
                     Response("/c", "<D:resourcetype><x:collection xmlns:x=\"urn:x\"/></D:resourcetype>") +
                     Response("/d", "<D:iscollection>0</D:iscollection><D:ishidden>1</D:ishidden>")),
         [](const PropfindResponse& r) {
             // A resource counts as a folder through a resourcetype child named collection or
             // through iscollection being 1. The rows try the wrong case, the flag alone, a
             // foreign namespace and a flag of 0.
             ASSERT_EQ(r.Resources.size(), 4u);
             EXPECT_FALSE(r.Resources[0].IsCollection) << "the collection element is case-sensitive";
             EXPECT_TRUE(r.Resources[1].IsCollection);
             EXPECT_TRUE(r.Resources[2].IsCollection) << "any namespace";
             EXPECT_FALSE(r.Resources[3].IsCollection);
             EXPECT_TRUE(r.Resources[3].IsHidden);
         }},
        {"StructureNamesIgnoreCaseButPropertyNamesDoNot",
         R"(<D:multistatus xmlns:D="DAV:"><D:RESPONSE><D:Href>/a</D:Href><D:PropStat><D:Prop><D:GetContentLength>5</D:GetContentLength><D:getetag>e</D:getetag></D:Prop><D:Status>HTTP/1.1 200 OK</D:Status></D:PropStat></D:RESPONSE></D:multistatus>)",
         [](const PropfindResponse& r) {
             // RESPONSE, Href and PropStat are still recognised, whereas GetContentLength is not
             // the DAV property getcontentlength and sets nothing.
             ASSERT_EQ(r.Resources.size(), 1u);
             EXPECT_EQ(r.Resources[0].Uri, "/a");
             EXPECT_FALSE(r.Resources[0].ContentLength);
             EXPECT_EQ(r.Resources[0].ETag, "e");
         }},
        {"PropstatWithoutStatusNumberIsNotSuccessful",
         Multistatus(Response("/a", "<D:getcontentlength>5</D:getcontentlength>", "OK")),
         [](const PropfindResponse& r) {
             // The status line is just "OK", so the code becomes 0. That is not a success, and the
             // length of 5 is ignored although the property's status is still recorded.
             EXPECT_FALSE(r.Resources.at(0).ContentLength);
             ASSERT_EQ(r.Resources.at(0).PropertyStatuses.size(), 1u);
             EXPECT_EQ(r.Resources.at(0).PropertyStatuses[0].StatusCode, 0);
         }},
        {"DeeplyNestedTextIsGatheredWithoutExhaustingTheStack",
         Multistatus(Response(Nested(200000, "/dav/deep.mkv"),
                              "<D:displayname>" + Nested(200000, "Deep") + "</D:displayname>")),
         [](const PropfindResponse& r) {
             // Gathering text with one recursive call per level could run out of stack at this
             // depth, so the text must be collected by other means.
             ASSERT_EQ(r.Resources.size(), 1u);
             EXPECT_EQ(r.Resources[0].Uri, "/dav/deep.mkv");
             EXPECT_EQ(r.Resources[0].DisplayName, "Deep");
         }},
        {"TextOfMixedNestingKeepsDocumentOrder",
         Multistatus(Response("/a<x>b<y>c</y><z/>d</x>e<![CDATA[f]]>", "")),
         [](const PropfindResponse& r) { EXPECT_EQ(r.Resources.at(0).Uri, "/abcdef"); }},
        {"EmptyBody", "", [](const PropfindResponse& r) { EXPECT_TRUE(r.Resources.empty()); }},
        {"NotXml", "<html><body>Unauthorized", [](const PropfindResponse& r) { EXPECT_TRUE(r.Resources.empty()); }},
        {"ExternalEntitiesAreNeverLoaded",
         R"(<?xml version="1.0"?>
<!DOCTYPE D:multistatus [ <!ENTITY xxe SYSTEM "file:///etc/passwd"> <!ENTITY big "0123456789"> ]>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href><D:propstat><D:prop><D:displayname>&xxe;&big;</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)",
         [](const PropfindResponse& r) {
             // The document declares an external entity for a local file, whose text would contain
             // "root:", and an internal one of ten digits. Neither text may reach the display
             // name, yet the resource itself is still read.
             ASSERT_EQ(r.Resources.size(), 1u);
             EXPECT_EQ(r.Resources[0].DisplayName.find("root:"), std::string::npos);
             EXPECT_EQ(r.Resources[0].DisplayName.find("0123456789"), std::string::npos);
         }},
        {"ActiveLocks",
         Multistatus(Response("/a", R"(<D:lockdiscovery><D:activelock><D:locktype><D:write/></D:locktype><D:lockscope><D:exclusive/></D:lockscope><D:depth>infinity</D:depth><D:owner><D:href>mailto:me@example.org</D:href></D:owner><D:timeout>Second-3600</D:timeout><D:locktoken><D:href>opaquelocktoken:1</D:href></D:locktoken></D:activelock><D:activelock><D:lockscope><D:shared/></D:lockscope><D:depth>0</D:depth><D:owner>Alice</D:owner><D:timeout>Infinite</D:timeout></D:activelock></D:lockdiscovery>)")),
         [](const PropfindResponse& r) {
             const auto& locks = r.Resources.at(0).ActiveLocks;
             ASSERT_EQ(locks.size(), 2u);
             EXPECT_EQ(locks[0].LockScope, LockScope::Exclusive);
             EXPECT_EQ(locks[0].ApplyTo, LockDepth::ResourceAndDescendants);
             // An owner holding an href becomes a URI owner; the second lock's plain text becomes
             // a principal.
             EXPECT_EQ(locks[0].Owner, LockOwner::FromUri("mailto:me@example.org"));
             // "Second-3600" is one hour, while "Infinite" in the second lock leaves the timeout
             // empty.
             EXPECT_EQ(locks[0].Timeout, std::chrono::hours(1));
             EXPECT_EQ(locks[0].LockToken, "opaquelocktoken:1");
             EXPECT_EQ(locks[1].LockScope, LockScope::Shared);
             EXPECT_EQ(locks[1].ApplyTo, LockDepth::ResourceOnly);
             EXPECT_EQ(locks[1].Owner, LockOwner::Principal("Alice"));
             EXPECT_FALSE(locks[1].Timeout);
         }},
    };
    return cases;
}

// The parameter is an index into the table, which keeps the row's long XML out of the test's
// parameter.
class PropfindParserCase : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PropfindParserCase, Parses) {
    const auto& c = Cases()[GetParam()];
    const auto response = PropfindResponseParser::Parse(c.Xml, 207, "Multi-Status");
    // The status code is the one passed in, as the XML has no overall status.
    EXPECT_EQ(response.StatusCode, 207);
    // A failed ASSERT inside the check leaves just that function; nothing after this call depends
    // on it.
    c.Check(response);
}

// The range excludes its end, so it covers the indices of the table and a new row becomes a test
// without further changes.
INSTANTIATE_TEST_SUITE_P(Table, PropfindParserCase, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].Name); });

// An entry without href is accepted when it has a display name and is not a folder. The first
// input has a name but is a collection, the second has neither name nor type, and the third is a
// named file whose Uri stays empty.
TEST(PropfindResponseParser, EntriesWithoutHrefFailUnlessNamedFiles) {
    EXPECT_THROW(PropfindResponseParser::Parse(
                     Multistatus("<D:response><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype>"
                                 "<D:displayname>x</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                                 "</D:propstat></D:response>"),
                     207, ""),
                 std::runtime_error);
    EXPECT_THROW(PropfindResponseParser::Parse(Multistatus("<D:response></D:response>"), 207, ""), std::runtime_error);
    const auto named = PropfindResponseParser::Parse(
        Multistatus("<D:response><D:propstat><D:prop><D:displayname>x</D:displayname></D:prop>"
                    "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"),
        207, "");
    ASSERT_EQ(named.Resources.size(), 1u);
    EXPECT_FALSE(named.Resources[0].Uri);
    EXPECT_EQ(named.Resources[0].DisplayName, "x");
}

TEST(ProppatchResponseParser, CollectsEveryPropertyStatus) {
    const auto r = ProppatchResponseParser::Parse(ApacheReply, 207, "Multi-Status");
    // The folder contributes 4 statuses and the file 4 + 1, which makes 9 and puts the 404 at
    // index 8.
    ASSERT_EQ(r.PropertyStatuses.size(), 9u);
    EXPECT_EQ(r.PropertyStatuses[0].Name, XmlName::Dav("resourcetype"));
    EXPECT_EQ(r.PropertyStatuses[8].StatusCode, 404);
    // An empty body, as an error reply may have, gives an empty list and no exception.
    EXPECT_TRUE(ProppatchResponseParser::Parse("", 500, "").PropertyStatuses.empty());
}

}  // namespace
