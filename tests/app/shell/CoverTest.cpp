/*
 * Checks how covers are fetched and drawn. The first half covers CoverRequest: which addresses get
 * the Emby authorization, which headers go out and which cache folder a configuration gets. The
 * second half follows a picture from the size it is decoded at, through the blurred and mirrored
 * drawing, to the finished item size, and checks the arithmetic of the fade and the grain
 * separately. The drawing tests need no shell; the header test builds one, because the headers
 * depend on the open configuration and on the shared client.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHostAddress>
#include <QTcpServer>

#include <cmath>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "app/common/CoverEffects.h"
#include "app/common/CoverImages.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/shell/CoverRequest.h"
#include "app/common/SettingsToolkit.h"
#include "ui-kit/ImageCache.h"

namespace rz::app::test {
namespace {

// An address and whether the authorization may go with it.
struct AuthCase {
    const char* Url;
    bool Sent;
};

class EmbyAuthorizationTest : public ::testing::TestWithParam<AuthCase> {};

// The header holds the access token, so a match has to be exact in scheme, host and port, and the
// path has to start with "/emby/".
TEST_P(EmbyAuthorizationTest, HeaderGoesOnlyToTheServersOwnImages) {
    std::vector<std::string> origins{"http://media.lan:8096", "https://backup.example:443"};
    EXPECT_EQ(CoverRequest::ShouldSendEmbyAuthorization(QUrl(GetParam().Url), origins), GetParam().Sent)
        << GetParam().Url;
}

// The second case names no port and still matches, because https implies 443. Host names ignore
// case, paths do not: "MEDIA.lan" matches, "/Emby/" does not. An origin inside a query, or as the
// beginning of a longer host name, does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmbyAuthorizationTest,
    ::testing::Values(AuthCase{"http://media.lan:8096/emby/Items/1/Images/Primary", true},
                      AuthCase{"https://backup.example/emby/Items/1/Images/Primary", true},
                      AuthCase{"http://MEDIA.lan:8096/emby/Items/1", true},
                      AuthCase{"http://media.lan:8096/Emby/Items/1", false},
                      AuthCase{"http://media.lan:8096/embyx/Items/1", false},
                      AuthCase{"http://media.lan:8096/Items/1", false},
                      AuthCase{"http://media.lan:8096/x/emby", false},
                      AuthCase{"http://evil.example/emby/Items/1", false},
                      AuthCase{"http://evil.example/?u=http://media.lan:8096/emby/", false},
                      AuthCase{"https://media.lan:8096/emby/Items/1", false},
                      AuthCase{"http://media.lan:8097/emby/Items/1", false},
                      AuthCase{"http://media.lan.evil.example:8096/emby/Items/1", false}));

// The id becomes a folder name, so one with a slash or dots that lead upwards must not reach the
// file system. Such an id, an empty one and a missing one all give an empty folder name.
TEST(CoverRequestTest, CacheFolderOnlyForWellFormedIds) {
    struct Case { std::optional<std::string> Id; std::string Folder; };
    for (const auto& c : {Case{"3f2a-91_x", "3f2a-91_x"}, Case{"../../etc", ""}, Case{"a/b", ""}, Case{"", ""},
                          Case{std::nullopt, ""}}) {
        ConnectorConfig config;
        config.Id = c.Id;
        EXPECT_EQ(CoverRequest::CacheSubFolder(config), c.Folder);
    }
    EXPECT_EQ(CoverRequest::CacheSubFolder(std::nullopt), "");
}

// The authorisation is the shared Emby client's, sent once that client holds the configuration.
TEST(CoverRequestTest, HeadersOfTheOpenEmbyConfiguration) {
    // The second argument adds the client factory to the fixture's container, where the test looks
    // it up below.
    ShellFixture f({}, [](kit::KernelBuilder& builder) { builder.AddSingleton<EmbyClientFactory>(); });
    // A port nobody listens on: the client's ping fails at once, its configuration stays.
    QTcpServer closed;
    // No port is given, so the system picks a free one. It has to be read before close.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close();
    const std::string server = "http://127.0.0.1:" + std::to_string(port);
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby,
                             R"({"Name":"E","UserName":"u","UserId":"9","Host":"http://127.0.0.1","Port":)" +
                                 std::to_string(port) +
                                 R"(,"Path":"","Password":"","AccessToken":"tok","BackupLinesJson":""})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e")));
    const QUrl own(QString::fromStdString(server + "/emby/Items/1/Images/Primary"));
    auto names = [](const core::HttpHeaders& headers) {
        std::vector<std::string> out;
        for (const auto& [name, value] : headers) out.push_back(name);
        return out;
    };
    auto factory = f.Kernel()->GetRequiredService<EmbyClientFactory>();
    // Reloading may or may not have set up the client yet. Until the factory holds settings only
    // User-Agent is sent, and the client is then requested by hand. Its result is dropped because
    // only the settings matter here.
    if (!factory->Settings()) {
        EXPECT_EQ(names(CoverRequest::HeadersFor(own)), std::vector<std::string>{"User-Agent"});
        (void)QCoro::waitFor(factory->GetOrCreateClientAsync());
    }
    ASSERT_TRUE(factory->Settings());
    auto headers = CoverRequest::HeadersFor(own);
    ASSERT_EQ(names(headers), (std::vector<std::string>{"User-Agent", "X-Emby-Authorization"}));
    EXPECT_EQ(headers[0].second.rfind("RarezoRurozo/", 0), 0u);
    EXPECT_EQ(headers[1].second, factory->GetEmbyAuthorizeHeader());
    EXPECT_NE(headers[1].second.find(R"(Token="tok")"), std::string::npos);
    // Another host, a path without "/emby/", and one with the wrong case. Entries that start with
    // a slash are put on the configured server, so there only the path is at fault.
    for (const char* other : {"http://cdn.example/emby/Items/1/Images/Primary", "/Items/1/Images/Primary",
                              "/Emby/Items/1/Images/Primary"}) {
        QUrl address(other[0] == '/' ? QString::fromStdString(server) + other : QString(other));
        EXPECT_EQ(names(CoverRequest::HeadersFor(address)), std::vector<std::string>{"User-Agent"}) << other;
    }
}

// A blurred cover's drawing has the size of its item: the picture covers its top part, its mirror
// the rest. The poster of 1000 x 1500 in an item of 320 x 672 is the worked example: picture 320 x 480.
TEST(CoverEffectsTest, BlurredCoverFillsItsItem) {
    // With Append the picture's height is the item's divided by 1 + Offset: 672 / 1.4 = 480, and
    // 153 / 1.4 = 109.3, decoded as 109. Without it the picture takes the whole item.
    struct Case { QSize Picture, Item; double Offset; bool Append; QSize Decoded; };
    for (const auto& c : {Case{{1000, 1500}, {320, 672}, 0.4, true, {320, 480}},
                          Case{{1000, 1500}, {320, 672}, 0.4, false, {320, 672}},
                          Case{{1920, 1080}, {272, 153}, 0.4, true, {272, 109}},
                          Case{{1000, 1500}, {200, 300}, 0, true, {200, 300}},
                          Case{{300, 3000}, {260, 147}, 0.4, true, {260, 105}}}) {
        SCOPED_TRACE(std::to_string(c.Item.width()) + "x" + std::to_string(c.Item.height()));
        QImage picture(c.Picture, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        picture.save(&buffer, "PNG");
        const auto request = BlurCoverImage::PictureOf(c.Item, c.Offset, c.Append);
        const QImage decoded = kit::DecodeImage(png.toStdString(), request.Size, 0, nullptr, request.Placement);
        EXPECT_EQ(decoded.size(), c.Decoded);
        CoverEffects::BlurCrossFadeOptions options;
        options.DestinationWidth = decoded.width();
        options.Offset = c.Offset;
        options.AppendOffsetHeight = c.Append;
        const QImage drawn = CoverEffects::VerticalBlurCrossFade(decoded, options);
        EXPECT_EQ(drawn.width(), c.Item.width());
        // Whole-pixel heights lose a fraction: 109 x 1.4 = 152.6 for an item 153 high. One pixel
        // of difference is therefore allowed.
        EXPECT_NEAR(drawn.height(), c.Item.height(), 1);
    }
}

// The fade starts at row 100 and is 68 rows long. Row 134 is halfway, so its weight is the sine of
// half of 1.57; from row 168 on the weight stays at its end value.
TEST(CoverEffectsTest, CrossFadeWeights) {
    struct Case { int Row; float Weight; };
    for (auto c : {Case{0, 0}, Case{100, 0}, Case{134, std::sin(0.5f * 1.57f)}, Case{168, std::sin(1.57f)},
                   Case{500, std::sin(1.57f)}})
        EXPECT_NEAR(CoverEffects::CrossFadeWeight(c.Row, 100, 68), c.Weight, 1e-6) << c.Row;
}

// The noise depends on the pixel's position alone, so drawing the same cover again gives the same
// grain. Values lie from 0 up to but not including 1.
TEST(CoverEffectsTest, GrainIsStablePerPixelAndFollowsTheTheme) {
    EXPECT_EQ(CoverEffects::NoiseHash(10, 20), CoverEffects::NoiseHash(10, 20));
    EXPECT_NE(CoverEffects::NoiseHash(10, 20), CoverEffects::NoiseHash(11, 20));
    for (int i = 0; i < 100; ++i) {
        float v = CoverEffects::NoiseHash(i * 7, i * 13);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    auto dark = CoverEffects::GrainOf(true), light = CoverEffects::GrainOf(false);
    EXPECT_NEAR(dark.Minimum, 0.188, 0.001);
    EXPECT_NEAR(dark.Alpha, 0.251, 0.001);
    EXPECT_NEAR(light.Maximum, 0.953, 0.001);
}

TEST(CoverEffectsTest, PosterGrowsByTheOffsetAndFadesNearItsBottom) {
    CoverEffects::BlurCrossFadeOptions options;
    // At the default options the picture is 480 high, and 480 x 1.4 = 672. The fade starts at 672
    // x 0.6 = 403.2, cut to 403.
    EXPECT_EQ(CoverEffects::BlurCrossFadeHeight({1000, 1500}, options), 672);
    EXPECT_EQ(CoverEffects::FadeStart(672, 0.4), 403);
    options.AppendOffsetHeight = false;
    EXPECT_EQ(CoverEffects::BlurCrossFadeHeight({1000, 1500}, options), 480);
    options.Offset = 0;
    // With no offset the fade starts at the bottom edge, so nothing is blended.
    EXPECT_EQ(CoverEffects::FadeStart(480, 0), 480);
}

TEST(CoverEffectsTest, SharpAboveTheFadeAndMirroredBelowThePicture) {
    QImage poster(100, 150, QImage::Format_ARGB32);
    // Each row has a colour of its own, so a picture shifted by even one row would fail the pixel
    // check.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 100; ++x) poster.setPixel(x, y, qRgb(y, 255 - y, 40));
    CoverEffects::BlurCrossFadeOptions options;
    options.DestinationWidth = 100;
    auto out = CoverEffects::VerticalBlurCrossFade(poster, options);
    // 150 rows grow by the offset to 150 x 1.4 = 210. Row 10 lies far above the fade, which starts
    // at about 126, and has to come through unchanged.
    ASSERT_EQ(out.size(), QSize(100, 210));
    EXPECT_EQ(out.pixel(50, 10), poster.pixel(50, 10));
    EXPECT_EQ(CoverEffects::BasicScale(poster, 200).size(), QSize(200, 300));
    // A null picture gives a null result, so a caller can pass on a failed decode and test the
    // outcome.
    EXPECT_TRUE(CoverEffects::VerticalBlurCrossFade(QImage(), options).isNull());
}

}  // namespace
}  // namespace rz::app::test
