/*
 * Checks the app's small helpers against fixed inputs: clamped interpolation, file and share
 * names, document links, track languages, hashing, translations and string tables. The tests call
 * the helpers directly and share no fixture. The Qt translations test changes the process-wide
 * application, so it takes its translators out again before it ends. The string names test
 * compares the key list in the code with the JSON files in the source assets.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include <QCoreApplication>
#include <QTranslator>

#include "ShellTestSupport.h"
#include "app/shell/App.h"
#include "app/common/AppToolkit.h"
#include "app/common/LayoutToolkit.h"
#include "app/common/StaticExtensions.h"
#include "app/common/StringNames.h"

namespace rz::app {
namespace {

TEST(LayoutToolkitTest, InterpolationIsClamped) {
    struct Case { double a, b, t, lerp, inverse; };
    // Both results are clamped, and the range may run downwards. From 10 to 0, the value -1 gives
    // (-1 - 10) / (0 - 10) = 1.1, cut to 1, while 0.25 gives 0.975.
    for (auto c : {Case{0, 10, 0.5, 5, 0.05}, Case{0, 10, 2, 10, 0.2}, Case{10, 0, -1, 10, 1}, Case{10, 0, 0.25, 7.5, 0.975}}) {
        EXPECT_DOUBLE_EQ(LayoutToolkit::LerpClamp(c.a, c.b, c.t), c.lerp);
        EXPECT_DOUBLE_EQ(LayoutToolkit::InverseLerpClamp(c.a, c.b, c.t), c.inverse);
    }
}

TEST(AppToolkitTest, MediaFiles) {
    struct Case { const char* Path; bool Media; };
    // Case is ignored, and only the last path component counts: the .mkv of a folder does not make
    // its .txt file media.
    for (auto c : {Case{"/a/b.MKV", true}, Case{"x.mp4", true}, Case{"x.m2ts", true}, Case{"x.rmvb", false},
                   Case{"noext", false}, Case{"dir.mkv/file.txt", false}})
        EXPECT_EQ(AppToolkit::IsMediaFile(c.Path), c.Media) << c.Path;
    auto containers = AppToolkit::GetMediaContainers();
    ASSERT_EQ(containers.size(), 10u);
    EXPECT_EQ(containers.front(), "mp4");
    EXPECT_EQ(containers.back(), "iso");
}

TEST(AppToolkitTest, SharesAndDocumentLinks) {
    EXPECT_FALSE(AppToolkit::IsAvailableShare("ADMIN$"));
    EXPECT_TRUE(AppToolkit::IsAvailableShare("Media"));
    std::string site = AppToolkit::DocumentSite;
    EXPECT_EQ(AppToolkit::GetDocumentLink("/guide/start/", {"en-GB"}), site + "/en/guide/start");
    // The first language decides: zh-CN comes before en-US, so the link gets no /en part.
    EXPECT_EQ(AppToolkit::GetDocumentLink("guide", {"zh-CN", "en-US"}), site + "/guide");
    EXPECT_EQ(AppToolkit::GetDocumentLink("guide", {"e"}), site + "/guide");
    EXPECT_EQ(AppToolkit::GetDocumentLink("guide", {}), site + "/guide");
}

TEST(AppToolkitTest, TrackLanguages) {
    QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_TRUE(AppToolkit::IsTrackLanguageMeetSystemLanguage("zh", chinese));
    EXPECT_TRUE(AppToolkit::IsTrackLanguageMeetSystemLanguage("zh-TW", chinese));
    EXPECT_FALSE(AppToolkit::IsTrackLanguageMeetSystemLanguage("en", chinese));
    EXPECT_FALSE(AppToolkit::IsTrackLanguageMeetSystemLanguage("", chinese));
    EXPECT_FALSE(AppToolkit::IsTrackLanguageMeetSystemLanguage("qqq", chinese));
}

TEST(StaticExtensionsTest, HashAndCaseInsensitiveLookUp) {
    // An empty path stays empty instead of giving the digest of no bytes; other input gives
    // SHA-256 in lower-case hex.
    EXPECT_EQ(StaticExtensions::HashPath(""), "");
    EXPECT_EQ(StaticExtensions::HashPath("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::map<std::string, int> map{{"Content-Type", 1}, {"X", 2}};
    EXPECT_TRUE(StaticExtensions::ContainsKey2(map, "content-type"));
    EXPECT_FALSE(StaticExtensions::ContainsKey2(map, "content"));
    EXPECT_EQ(StaticExtensions::GetValueOrDefault2(map, "x"), 2);
    EXPECT_EQ(StaticExtensions::GetValueOrDefault2(map, "y"), 0);
}

TEST(QtTranslationsTest, QtsOwnDialogTextsFollowTheInterfaceLanguage) {
    auto& app = test::EnsureApplication();
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_EQ(cancel(), "Cancel");
    EXPECT_FALSE(InstallQtTranslations(app, "")) << "no language";
    EXPECT_FALSE(InstallQtTranslations(app, "en-US")) << "English needs none";
    ASSERT_TRUE(InstallQtTranslations(app, "zh-CN"));
    EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Close"), QString::fromUtf8("关闭")) << "the error dialog's";
    // The installed translators are children of the application, which outlives this test. Left in
    // place, they would make later lookups in this process Chinese, and the first assertion here
    // would fail on a repeated run.
    for (auto* translator : app.findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_EQ(cancel(), "Cancel");
}

TEST(StringNamesTest, EveryKeyHasATextInEveryLanguageAndNothingElse) {
    EXPECT_EQ(KeyOf(StringNames::AboutThisApp), "AboutThisApp");
    EXPECT_EQ(KeyOf(StringNames::Yes), "Yes");
    EXPECT_EQ(ParseStringName("AppName"), StringNames::AppName);
    EXPECT_FALSE(ParseStringName("appname"));
    for (const char* language : {"en-US", "zh-CN"}) {
        std::ifstream in(std::filesystem::path(RZ_SOURCE_ASSETS) / "strings" / (std::string(language) + ".json"));
        auto texts = nlohmann::json::parse(in);
        // Equal counts, together with the lookup of every key below, leave no room for an extra
        // entry as long as the keys are distinct.
        EXPECT_EQ(texts.size(), StringNamesCount) << language;
        for (auto key : StringNamesKeys) {
            // This must stop the test: indexing a missing key would insert a null, and reading
            // that as a string throws.
            ASSERT_TRUE(texts.contains(std::string(key))) << language << " lacks " << key;
            EXPECT_FALSE(texts[std::string(key)].get<std::string>().empty()) << language << " " << key;
        }
    }
}

}  // namespace
}  // namespace rz::app
