// What the detail page's header shows: the rating, the line under the name, the description and the
// picture addresses of each server.
#include <gtest/gtest.h>

#include "app/library/HomeFixture.h"
#include "DetailTestSupport.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// A tick is 100 nanoseconds: 10,000,000 a second times 60.
constexpr std::int64_t kTicksPerMinute = 600'000'000;

TEST(DetailFormatsTest, RatingIsRoundedToOneDecimalHalfToEven) {
    struct Case {
        std::optional<float> Community;
        double Rating;
    };
    // 7.25 and 7.75 are exact in binary, so they are true ties: 72.5 goes to the even 72 and 77.5
    // to the even 78. 7.35f is really about 7.3499999, so it is no tie and gives 7.3. That holds
    // only if the value is widened to double before scaling; in float the product would round to
    // 73.5 and end as 7.4. No rating at all reads as 0.
    const Case cases[] = {{std::nullopt, 0}, {7.25f, 7.2}, {7.75f, 7.8}, {6.0f, 6.0}, {7.35f, 7.3}};
    for (const auto& c : cases) {
        MediaItem item;
        item.CommunityRating = c.Community;
        EXPECT_DOUBLE_EQ(MediaProductDetailPageViewModel::RatingOf(item), c.Rating) << c.Rating;
    }
}

TEST(DetailFormatsTest, TheLineUnderTheNameAndTheRunTime) {
    // Held for the whole test, because the expected lines are in the words of this table.
    auto strings = UseStringTables();
    struct Case {
        const char* Name;
        MediaItemKind Kind;
        std::string OriginalTitle;
        std::optional<std::int64_t> Minutes;
        std::optional<int> Year;
        const char* End;
        const char* Subtitle;
    };
    // Hours are whole and the rest is dropped: 135 minutes read as 2 hours, and 26 * 60 + 5 = 1565
    // minutes as 26 hours with no step up to days. The end year joins the line only when it
    // differs from the production year, and stands alone when there is no production year. Parts
    // without a value leave no separator behind.
    const Case cases[] = {
        {"everything", MediaItemKind::Movie, "Original", 135, 2010, "2014-06-01T00:00:00Z", "Original · 2 hours · 2010 - 2014"},
        {"one hour", MediaItemKind::Movie, "", 60, 2010, nullptr, "1 hour · 2010"},
        {"a day and more stays hours", MediaItemKind::Movie, "", 26 * 60 + 5, std::nullopt, nullptr, "26 hours"},
        {"under an hour", MediaItemKind::Movie, "", 45, std::nullopt, nullptr, "45 minutes"},
        {"one minute", MediaItemKind::Movie, "", 1, std::nullopt, nullptr, "1 minute"},
        {"the end in the production year", MediaItemKind::Series, "", std::nullopt, 2010, "2010-12-01T00:00:00Z", "2010"},
        {"a series never shows its run time", MediaItemKind::Series, "", 50, std::nullopt, nullptr, ""},
        {"an original title like the name", MediaItemKind::Movie, "Film", std::nullopt, std::nullopt, nullptr, ""},
        {"no run time of zero", MediaItemKind::Movie, "", 0, std::nullopt, "2012-01-01T00:00:00Z", "2012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MediaItem item;
        // Every case shares this name, which is what makes the original title "Film" a repeat that
        // is left out.
        item.Name = "Film";
        item.Kind = c.Kind;
        item.OriginalTitle = c.OriginalTitle;
        // An absent run time leaves the field unset, while the case with 0 minutes really stores
        // zero ticks; neither may show a time.
        if (c.Minutes) item.RunTimeTicks = *c.Minutes * kTicksPerMinute;
        item.ProductionYear = c.Year;
        if (c.End) item.EndDate = json::DateTimeOffset::ParseIso(c.End);
        EXPECT_EQ(MediaProductDetailPageViewModel::SubtitleOf(item).toStdString(), c.Subtitle);
    }
    // A short clip reads as one, never as "0 minutes".
    MediaItem clip;
    clip.Kind = MediaItemKind::Movie;
    // Multiplied before dividing to stay exact: 600,000,000 * 40 / 60 = 400,000,000 ticks, which
    // is 40 seconds.
    clip.RunTimeTicks = kTicksPerMinute * 40 / 60;
    EXPECT_EQ(MediaProductDetailPageViewModel::SubtitleOf(clip).toStdString(), "Under a minute");
}

TEST(DetailFormatsTest, TheDescriptionIsTrimmedLineByLine) {
    struct Case {
        QString Text, Normalized;
    };
    // Empty lines are dropped before the rest are trimmed, so order matters: in the first case the
    // empty lines vanish, but in the second the line of three spaces survives and is trimmed to an
    // empty one, giving two line breaks in a row. Lines are joined with \r\n whatever separated
    // them before. A text of nothing but spaces comes back unchanged.
    const Case cases[] = {
        {"  First line.  \r\n\r\n  Second line.\n\n", "First line.\r\nSecond line."},
        {"a\n   \nb", "a\r\n\r\nb"},
        {"   ", "   "},
        {"", ""},
        {"One line", "One line"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaProductDetailPageViewModel::NormalizeDescription(c.Text), c.Normalized) << c.Text.toStdString();
}

// Each case is checked against both servers, because the same tags lead to different query names
// and sizes.
class DetailImagesTest : public ::testing::TestWithParam<ConnectorType> {};

TEST_P(DetailImagesTest, HeaderPicturesFollowTheServersAddresses) {
    auto fake = FakeServer::Make(GetParam());
    bool emby = GetParam() == ConnectorType::Emby;
    const std::string id = ItemId(7);
    // Builds a movie whose pictures all belong to the one id, from a tag per kind and a list of
    // backdrop tags.
    auto item = [&](std::map<MediaImageKind, std::string> tags, std::vector<std::string> backdrops) {
        MediaItem out;
        out.Id = id;
        out.Kind = MediaItemKind::Movie;
        for (auto& [kind, tag] : tags) out.Images[kind] = {id, tag};
        // The first backdrop also stands as the plain Backdrop picture. Its tag has to be read
        // before the list is moved away on the next line.
        if (!backdrops.empty()) out.Images[MediaImageKind::Backdrop] = {id, backdrops.front()};
        out.BackdropTags = std::move(backdrops);
        // Looks at the tags alone, so an item with only backdrops counts as having none. The last
        // case relies on this: it has "b0" and still expects no picture.
        out.HasImageTags = !tags.empty();
        return out;
    };
    struct Case {
        const char* Name;
        MediaItem Item;
        std::string Primary, Backdrop, Title;  // after the image root and "/Items/{id}"; per server
        std::string JellyPrimary, JellyBackdrop, JellyTitle;
    };
    using K = MediaImageKind;
    // With two backdrops the second is expected, index 1 with tag "b1". Without backdrops the
    // thumb takes its place, and without a thumb the primary does, in a larger size and without a
    // tag. Emby addresses use maxWidth, Jellyfin ones fillWidth, and some sizes and qualities
    // differ too.
    const Case cases[] = {
        {"primary, two backdrops and a logo", item({{K::Primary, "p"}, {K::Logo, "l"}}, {"b0", "b1"}),
         "/Images/Primary?maxWidth=600&quality=90&tag=p", "/Images/Backdrop/1?tag=b1&maxWidth=3000&quality=90",
         "/Images/Logo?maxWidth=600&quality=90&tag=l", "/Images/Primary?fillWidth=600&quality=90&tag=p",
         "/Images/Backdrop/1?tag=b1&fillWidth=3000&quality=80", "/Images/Logo?fillWidth=600&quality=90&tag=l"},
        {"a thumb as backdrop", item({{K::Primary, "p"}, {K::Thumb, "t"}}, {}),
         "/Images/Primary?maxWidth=600&quality=90&tag=p", "/Images/Thumb?maxWidth=2800&quality=90&tag=t", "",
         "/Images/Primary?fillWidth=600&quality=90&tag=p", "/Images/Thumb?fillWidth=2860&quality=90&tag=t", ""},
        {"only a primary: the large primary as backdrop", item({{K::Primary, "p"}}, {}),
         "/Images/Primary?maxWidth=600&quality=90&tag=p", "/Images/Primary?maxWidth=1400&quality=90", "",
         "/Images/Primary?fillWidth=600&quality=90&tag=p", "/Images/Primary?fillWidth=1400&quality=90", ""},
        {"no image tags at all, backdrops or not", item({}, {"b0"}), "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto images = MediaProductDetailPageViewModel::HeaderImagesOf(*fake->Server(), c.Item);
        // An empty tail has to stay an empty address; with the root put in front, a missing
        // picture would be expected as a bare item address.
        auto url = [&](const std::string& tail) {
            return tail.empty() ? std::string() : fake->ImageRoot() + "/Items/" + id + tail;
        };
        EXPECT_EQ(images.Primary.toString().toStdString(), url(emby ? c.Primary : c.JellyPrimary));
        EXPECT_EQ(images.Backdrop.toString().toStdString(), url(emby ? c.Backdrop : c.JellyBackdrop));
        EXPECT_EQ(images.Title.toString().toStdString(), url(emby ? c.Title : c.JellyTitle));
    }
}

// The server's name becomes the end of the test name, so a failure shows which of the two it was.
INSTANTIATE_TEST_SUITE_P(Servers, DetailImagesTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
