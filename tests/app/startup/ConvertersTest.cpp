/*
 * Checks how a connector kind is turned into the title, picture and description shown for it. The
 * C++ functions throw for a number that is no kind, while the object made for QML wraps the same
 * lookups and answers with an empty value. A new kind needs a row in the table of the first test,
 * since the loop sees only what is listed there.
 */
#include <gtest/gtest.h>

#include "StartupPageTestSupport.h"
#include "app/startup/ConnectorConverters.h"

namespace rz::app::test {
namespace {

TEST(Converters, EveryKindHasTitlePictureAndDescription) {
    StartupFixture f;
    struct Case {
        ConnectorType Type;
        QString Title;
        const char* Picture;
        StringNames DescriptionKey;
    };
    // Three titles are looked up as texts, so they follow the language; the other four are fixed
    // names.
    const Case cases[] = {
        {ConnectorType::Local, Text(StringNames::LocalFiles), "files.svg", StringNames::LocalFilesDescription},
        {ConnectorType::WebDav, "WebDAV", "webdav.svg", StringNames::WebDavDescription},
        {ConnectorType::Smb, "SMB", "smb.svg", StringNames::SmbDescription},
        {ConnectorType::Emby, "Emby", "emby.svg", StringNames::EmbyDescription},
        {ConnectorType::Jellyfin, "Jellyfin", "jellyfin.svg", StringNames::JellyfinDescription},
        {ConnectorType::BiliBili, Text(StringNames::BiliBili), "bilibili.svg", StringNames::BiliBiliDescription},
        {ConnectorType::OneOneFive, Text(StringNames::OneOneFive), "115.svg", StringNames::OneOneFiveDescription},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        EXPECT_EQ(ConnectorTitle(c.Type), c.Title);
        EXPECT_FALSE(ConnectorTitle(c.Type).isEmpty());
        EXPECT_EQ(ConnectorDescription(c.Type), Text(c.DescriptionKey));
        // The keys end in "Description", so a lookup that fell back to the key's name would be
        // caught here.
        EXPECT_FALSE(ConnectorDescription(c.Type).contains("Description"));  // a real text, not the key
        QUrl icon = ConnectorIcon(c.Type);
        EXPECT_TRUE(icon.isLocalFile());
        EXPECT_TRUE(icon.toLocalFile().endsWith(QStringLiteral("/icons/connectors/") + c.Picture));
    }
}

TEST(Converters, UnknownKindsAndConvertingBackAreNotImplemented) {
    StartupFixture f;
    // One number below the kinds and two above them.
    for (int value : {-1, 7, 99}) {
        auto type = static_cast<ConnectorType>(value);
        EXPECT_THROW(ConnectorTitle(type), NotImplementedError);
        EXPECT_THROW(ConnectorIcon(type), NotImplementedError);
        EXPECT_THROW(ConnectorDescription(type), NotImplementedError);
    }
    EXPECT_THROW(ConvertConnectorBack(), NotImplementedError);
    // QML gets an empty value instead of an exception.
    ConnectorConverters qml;
    EXPECT_TRUE(qml.title(99).isEmpty());
    EXPECT_TRUE(qml.icon(99).isEmpty());
    // QML passes the kind as a plain number, and 3 is Emby, so the enum's values matter to it.
    EXPECT_EQ(qml.title(3), "Emby");
}

}  // namespace
}  // namespace rz::app::test
