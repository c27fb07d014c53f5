/*
 * Checks in exact pixels and milliseconds how DanmakuRenderer places, moves, expires, restyles and
 * refuses comments. Tests build an item with Comment, pass it through Add to the layer that
 * LayerOf gives, drive time by hand with Update(clock, elapsed) and read back Items, Slots or the
 * sprites from Collect. FakePainter turns text sizes into plain arithmetic: an outlined text of n
 * characters at size 20 is 10n + 8 px wide and 22 px tall. A comment's course counts from the
 * first Update after it was added, which is why Update(0, 0) often precedes the step being
 * measured.
 */
#include <gtest/gtest.h>

#include "FakePainter.h"
#include "danmaku/engine/DanmakuRenderer.h"

namespace rz::danmaku {
namespace {

using test::FakePainter;

DanmakuItem Comment(DanmakuMode mode, std::string text, float size = 20) {
    DanmakuItem item;
    item.Mode = mode;
    item.Text = std::move(text);
    item.FontSize = size;
    return item;
}

// The renderer takes the layer apart from the item's mode, so the tests need one fixed mapping.
// Rolling falls to the default, layer 0, and so would Unknown.
int LayerOf(DanmakuMode mode) {
    switch (mode) {
        case DanmakuMode::Bottom: return 3;
        case DanmakuMode::Top: return 2;
        case DanmakuMode::ReverseRolling: return 1;
        case DanmakuMode::Advanced: return 4;
        default: return 0;
    }
}

class DanmakuRendererTest : public ::testing::Test {
protected:
    // Ratio 10 gives rolling comments the whole canvas height, 1080 rows. Positions expected in
    // the tests follow from these three settings.
    DanmakuRendererTest() : painter(std::make_shared<FakePainter>()), renderer(painter) {
        renderer.SetCanvasSize(1920, 1080);
        renderer.SetRollingAreaRatio(10);
        renderer.SetRollingSpeed(6);  // 0.12 px/ms, the player's default
    }
    void Add(DanmakuItem item) { renderer.RenderDanmakuItem(LayerOf(item.Mode), item); }
    // Returns the single item of a layer. EXPECT is used because ASSERT needs a function returning
    // void. A wrong count is therefore reported but does not end the test, and the default item
    // keeps front() from being called on an empty vector.
    RenderItem Only(int layer) {
        auto items = renderer.Items(layer);
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? RenderItem{} : items.front();
    }

    // Declared before the renderer because members are initialised in this order and the renderer
    // is built from it. The test keeps its own pointer to read the paint and measure counters.
    std::shared_ptr<FakePainter> painter;
    DanmakuRenderer renderer;
};

TEST_F(DanmakuRendererTest, RollingCommentsMoveFasterWhenWide) {
    Add(Comment(DanmakuMode::Rolling, std::string(19, 'w')));  // 190 + 8 = 198 px wide
    Add(Comment(DanmakuMode::Rolling, "ab"));                   // 28 px wide
    // Marks the first frame, at which both comments stand at X = 1920. Without it the update at
    // 1000 ms would be their first frame and they would not have moved yet.
    renderer.Update(0, 0);
    renderer.Update(1000, 1000);
    auto items = renderer.Items(0);
    ASSERT_EQ(items.size(), 2u);
    // Width adds 0.0015 per pixel to the speed: 198 px would give 29.7 %, so the cap applies and
    // the comment covers 144 px. The 28 px comment gains 4.2 % and covers about 125 px.
    EXPECT_NEAR(items[0].X, 1920 - 0.12 * 1.2 * 1000, 0.01);          // speed-up capped at 20 %
    EXPECT_NEAR(items[1].X, 1920 - 0.12 * (1 + 0.0015 * 28) * 1000, 0.01);
    // The getter reports the base speed, without the gain that each comment's width adds.
    EXPECT_FLOAT_EQ(renderer.RollingSpeed(), 0.12f);
}

// After a load or a seek nothing is on screen and no frames are drawn: the first frame of the
// comments that come then is seconds after the last one. Each starts at the right edge there, and
// those that come later stay to the right of those before them.
TEST_F(DanmakuRendererTest, ACommentsFirstFrameShowsItAtItsStart) {
    renderer.Update(0, 0);
    Add(Comment(DanmakuMode::Rolling, "22"));
    renderer.Update(4000, 4000);  // the first frame after an empty screen
    EXPECT_FLOAT_EQ(Only(0).X, 1920);
    renderer.Update(6000, 2000);
    Add(Comment(DanmakuMode::Rolling, "24"));
    renderer.Update(6016, 16);
    renderer.Update(8000, 1984);
    Add(Comment(DanmakuMode::Rolling, "26"));
    renderer.Update(8016, 16);
    auto items = renderer.Items(0);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_LT(items[0].X, items[1].X);
    EXPECT_LT(items[1].X, items[2].X);
    EXPECT_FLOAT_EQ(items[2].X, 1920);
    // Started one frame after its time, 2016 ms after the first: that much travel apart.
    EXPECT_NEAR(items[1].X - items[0].X, 0.12 * (1 + 0.0015 * 28) * 2016, 0.5);
}

TEST_F(DanmakuRendererTest, RowsComeBackOnceA48PixelGapOpens) {
    Add(Comment(DanmakuMode::Rolling, std::string(19, 'w')));  // 198 x 22
    renderer.Update(0, 0);
    renderer.Update(1000, 1000);  // X = 1776: gap 1920 - 1776 - 198 = -54
    Add(Comment(DanmakuMode::Rolling, "second"));
    // The first comment still holds rows 0 to 21, so the next free run starts at 22.
    EXPECT_FLOAT_EQ(renderer.Items(0)[1].Y, 22);
    renderer.Update(1700, 700);  // X = 1675.2: gap 46.8, still held
    EXPECT_TRUE(renderer.Items(0)[0].HasSlot);
    // 0.144 * 1720 = 247.7 px travelled, so the gap behind the comment is 247.7 - 198 = 49.7 px
    // and its rows are given back while it is still on screen.
    renderer.Update(1720, 20);  // X = 1672.3: gap past 48
    EXPECT_FALSE(renderer.Items(0)[0].HasSlot);
    // Takes the topmost rows again, above "second", although the first comment has not left.
    Add(Comment(DanmakuMode::Rolling, "third"));
    EXPECT_FLOAT_EQ(renderer.Items(0)[2].Y, 0);
}

TEST_F(DanmakuRendererTest, RollingCommentLeavesAfterCrossingTheCanvas) {
    Add(Comment(DanmakuMode::Rolling, std::string(19, 'w')));
    renderer.Update(0, 0);
    renderer.Update(14700, 14700);  // (1920 + 198) / 0.144 = 14708 ms
    EXPECT_EQ(renderer.ItemCount(0), 1u);
    // At 14700 ms the comment has gone 2116.8 px of the 2118 it needs to clear the left edge; at
    // 14710 ms it has gone 2118.2 and is removed.
    renderer.Update(14710, 10);
    EXPECT_EQ(renderer.ItemCount(0), 0u);
}

TEST_F(DanmakuRendererTest, ReverseRollingRunsTheMirrorCourse) {
    Add(Comment(DanmakuMode::ReverseRolling, "ab"));
    auto r = Only(1);
    // Starts just outside the left edge, its right end touching X = 0, even before any update.
    EXPECT_FLOAT_EQ(r.X, -28);
    renderer.Update(0, 0);
    renderer.Update(1000, 1000);
    // 28 px wide gives 0.12 * 1.042 = 0.125 px/ms, so after a second X is about -28 + 125 = 97.
    // That is also the gap behind it, well over the 48 px that free its rows.
    EXPECT_GT(Only(1).X, 90);
    EXPECT_FALSE(Only(1).HasSlot);  // past 48 px
}

TEST_F(DanmakuRendererTest, TopAndBottomStandCentredForThreeSeconds) {
    for (auto mode : {DanmakuMode::Top, DanmakuMode::Bottom}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Add(Comment(mode, "ab"));
        const int layer = LayerOf(mode);
        renderer.Update(10000, 16);
        EXPECT_FLOAT_EQ(Only(layer).X, (1920 - 28) / 2.0f);
        // Exactly 3000 ms after the first frame the comment is still there; one millisecond more
        // removes it. The elapsed argument stays at 16 here, so the lifetime must come from the
        // clock.
        renderer.Update(13000, 16);
        EXPECT_EQ(renderer.ItemCount(layer), 1u);
        renderer.Update(13001, 1);
        EXPECT_EQ(renderer.ItemCount(layer), 0u);
        // The rows went back with it.
        std::uint32_t y = 9;
        // An owner number no comment here uses asks for a run as tall as the comment was. Getting
        // row 0 proves the rows were released; had they been kept, the answer would be 22.
        EXPECT_TRUE(renderer.Slots(layer).GetY(999999, 22, y));
        EXPECT_EQ(y, 0u);
        renderer.Slots(layer).Clear();
    }
}

TEST_F(DanmakuRendererTest, PauseFreezesMotionButKeepsDrawing) {
    Add(Comment(DanmakuMode::Rolling, "ab"));
    renderer.Update(0, 0);
    renderer.Pause();
    renderer.Update(1000, 1000);
    // A paused renderer ignores the elapsed second, yet Collect below still hands out the comment,
    // so it stays visible.
    EXPECT_FLOAT_EQ(Only(0).X, 1920);
    std::vector<Sprite> sprites;
    renderer.Collect(sprites);
    EXPECT_EQ(sprites.size(), 1u);
    renderer.Start();
    renderer.Update(2000, 1000);
    EXPECT_LT(Only(0).X, 1920);
    // Laid out while paused: shown where it starts, not moved.
    renderer.Pause();
    Add(Comment(DanmakuMode::Top, "t"));
    renderer.Update(3000, 1000);
    // Emptied so that the count covers this Collect alone: the rolling comment and the new top
    // one.
    sprites.clear();
    renderer.Collect(sprites);
    EXPECT_EQ(sprites.size(), 2u);
}

TEST_F(DanmakuRendererTest, AdvancedCommentsMoveAndExpire) {
    auto item = Comment(DanmakuMode::Advanced, "adv", 25);
    item.FromX = 0;
    // A Y of 0.5 is read as a share of the canvas height, 0.5 * 1080 = 540, while the X of 100 is
    // taken as pixels. Halfway through the 1000 ms move X is therefore 50.
    item.FromY = 0.5f;
    item.ToX = 100;
    item.ToY = 0.5f;
    item.Duration = 1000;
    item.MoveDuration = 1000;
    item.AllowDrop = false;
    item.IsFixedFontSize = true;
    Add(item);
    renderer.Update(0, 0);
    renderer.Update(500, 500);
    auto r = Only(4);
    EXPECT_NEAR(r.X, 50, 0.01);
    EXPECT_NEAR(r.Y, 540, 0.01);
    // The end of Duration is inclusive: the comment is kept at 1000 ms and gone at 1001.
    renderer.Update(1000, 500);
    EXPECT_EQ(renderer.ItemCount(4), 1u);
    renderer.Update(1001, 1);
    EXPECT_EQ(renderer.ItemCount(4), 0u);
}

TEST_F(DanmakuRendererTest, AnchoredAdvancedPlacement) {
    auto item = Comment(DanmakuMode::Advanced, "abc", 20);
    item.IsFixedFontSize = true;
    item.AllowDrop = false;
    item.PositionAnchor = 3;  // bottom right
    item.MarginRight = 10;
    item.MarginBottom = 5;
    // Without an outline nothing is added to the height, so the box is 3 * 10 + 8 = 38 by 20 px.
    // The margins count inwards from the right and bottom edges, which puts it at (1872, 1055).
    item.HasOutline = false;
    Add(item);
    auto r = Only(4);
    EXPECT_FLOAT_EQ(r.X, 1920 - 38 - 10);
    EXPECT_FLOAT_EQ(r.Y, 1080 - 20 - 5);
}

TEST_F(DanmakuRendererTest, FontSizeFollowsScaleAndNarrowCanvases) {
    struct Case {
        // At 800 and 1920 px the size is the plain product, such as 20 * 1.5 = 30. At 640 px it
        // comes out smaller: 19 where the product is 24, and 36 where it is 60.
        float width, scale, size, expected;
    } cases[] = {{640, 1.2f, 20, 19}, {640, 1.2f, 50, 36}, {800, 1.0f, 20, 20}, {1920, 1.5f, 20, 30}};
    for (const auto& c : cases) {
        // A renderer for each case, so that Items(0) holds just that case's comment. The scale
        // must be set before the item is rendered, since the bitmap is painted then.
        DanmakuRenderer r(painter, 1.0f);
        r.SetCanvasSize(c.width, 1080);
        r.FontSizeScale = c.scale;
        auto item = Comment(DanmakuMode::Rolling, "x", c.size);
        r.RenderDanmakuItem(0, item);
        auto items = r.Items(0);
        ASSERT_EQ(items.size(), 1u);
        auto bitmap = std::static_pointer_cast<FakePainter::Bitmap>(items[0].Bitmap);
        EXPECT_FLOAT_EQ(bitmap->Style.Size, c.expected) << c.width << " " << c.size;
    }
}

TEST_F(DanmakuRendererTest, DarkTextGetsAWhiteOutlineAndOpacityGoesIntoAlpha) {
    renderer.Opacity = 0.5;
    auto black = Comment(DanmakuMode::Top, "k");
    // The two colours differ by one step of blue, which puts them on either side of the limit: 11
    // still gets the white outline, 12 the black one.
    black.TextColor = {255, 10, 10, 11};
    auto grey = Comment(DanmakuMode::Top, "g");
    grey.TextColor = {255, 10, 10, 12};
    Add(black);
    Add(grey);
    auto items = renderer.Items(2);
    ASSERT_EQ(items.size(), 2u);
    auto b = std::static_pointer_cast<FakePainter::Bitmap>(items[0].Bitmap)->Spec;
    auto g = std::static_pointer_cast<FakePainter::Bitmap>(items[1].Bitmap)->Spec;
    // 0.5 * 255 = 127.5 is cut to 127, for the outline and the fill alike.
    EXPECT_EQ(b.Outline, (Color{127, 255, 255, 255}));
    EXPECT_EQ(g.Outline, (Color{127, 0, 0, 0}));
    EXPECT_EQ(b.Fill.A, 127);
}

TEST_F(DanmakuRendererTest, CommentsWithoutFreeRowsAreDropped) {
    renderer.SetCanvasSize(1920, 44);  // 44 rows for rolling comments
    Add(Comment(DanmakuMode::Rolling, "a"));
    Add(Comment(DanmakuMode::Rolling, "b"));  // 22 + 22 is not below 44
    EXPECT_EQ(renderer.ItemCount(0), 1u);
    // With overlap allowed, a comment that finds no free rows is shown anyway, so the count rises
    // to 2.
    renderer.AvoidOverlap = false;
    Add(Comment(DanmakuMode::Rolling, "c"));
    EXPECT_EQ(renderer.ItemCount(0), 2u);
}

// A file or a server can send a comment of megabytes; a real painter takes seconds and hundreds of
// MB to lay out each such text, however it ends up refused.
TEST_F(DanmakuRendererTest, ATextTooLongForAnyCommentIsNeverLaidOut) {
    for (auto mode : {DanmakuMode::Rolling, DanmakuMode::Top, DanmakuMode::Bottom, DanmakuMode::Advanced}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The painter is shared by all four passes, so its maximum must start from zero in each.
        painter->LongestMeasured = 0;
        const std::size_t before = renderer.ItemCount(LayerOf(mode));
        Add(Comment(mode, std::string(DanmakuRenderer::MaxTextBytes + 1, 'w')));
        Add(Comment(mode, std::string(64 << 20, 'w')));
        EXPECT_EQ(painter->LongestMeasured, 0u);
        Add(Comment(mode, std::string(DanmakuRenderer::MaxTextBytes, 'w')));
        EXPECT_EQ(painter->LongestMeasured, DanmakuRenderer::MaxTextBytes) << "the longest text a comment may have";
        auto ok = Comment(mode, "ok");
        ok.Duration = 1000;
        ok.AllowDrop = false;
        Add(ok);
        // Of the four comments added in this pass only "ok" stays: the two oversized ones are
        // refused before measuring, and the one at the limit is measured but not kept.
        EXPECT_EQ(renderer.ItemCount(LayerOf(mode)), before + 1) << "the comments after them still show";
    }
}

TEST_F(DanmakuRendererTest, BottomCommentsStackUpFromTheBottomLine) {
    Add(Comment(DanmakuMode::Bottom, "a"));
    Add(Comment(DanmakuMode::Bottom, "b"));
    renderer.Update(0, 0);
    std::vector<Sprite> sprites;
    renderer.Collect(sprites);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_FLOAT_EQ(sprites[0].Y, 1080 - 22);
    // Rows of the bottom layer count upwards: the second comment has row 22 and is 22 px tall, so
    // it is drawn at 1080 - 22 - 22.
    EXPECT_FLOAT_EQ(sprites[1].Y, 1080 - 44);
    renderer.SetCanvasSize(1000, 400);
    renderer.KeepBottomClear = true;
    sprites.clear();
    renderer.Collect(sprites);
    // KeepBottomClear lifts the line the comments stand on from 400 to 320. Collect works this out
    // from the current canvas, with no Update in between.
    EXPECT_FLOAT_EQ(sprites[0].Y, 320 - 22);
    EXPECT_FLOAT_EQ(sprites[0].X, (1000 - 18) / 2.0f);  // centred on the new width before any update
}

TEST_F(DanmakuRendererTest, StoppedRendererLaysOutNothingUntilStarted) {
    Add(Comment(DanmakuMode::Rolling, "a"));
    renderer.Stop();
    // Stop also drops the comments already on screen, not just later ones.
    EXPECT_EQ(renderer.ItemCount(), 0u);
    Add(Comment(DanmakuMode::Rolling, "b"));
    EXPECT_EQ(renderer.ItemCount(), 0u);
    renderer.Start();
    Add(Comment(DanmakuMode::Rolling, "c"));
    EXPECT_EQ(renderer.ItemCount(), 1u);
    auto unknown = Comment(DanmakuMode::Unknown, "u");
    renderer.RenderDanmakuItem(0, unknown);
    EXPECT_EQ(renderer.ItemCount(), 1u);
    // The layer is checked even for an item whose mode would show nothing.
    EXPECT_THROW(renderer.RenderDanmakuItem(6, unknown), std::out_of_range);
    EXPECT_THROW(renderer.RenderDanmakuItem(-1, unknown), std::out_of_range);
}

// A new style reaches the comments already on screen: repainted in place, motion kept.
TEST_F(DanmakuRendererTest, RestyleRepaintsTheCommentsOnScreenWhereTheyAre) {
    renderer.Opacity = 0.4;
    renderer.FontSizeScale = 1.0;
    Add(Comment(DanmakuMode::Rolling, "roll"));
    Add(Comment(DanmakuMode::Bottom, "bottom"));
    renderer.Update(0, 0);
    renderer.Update(1000, 1000);
    const float movedX = Only(0).X;
    ASSERT_LT(movedX, 1920);
    // Read before the settings change, so the difference of 2 shows that the setters paint nothing
    // and that Restyle paints each comment once.
    const int paintedBefore = painter->Painted;

    renderer.Opacity = 1.0;
    renderer.FontSizeScale = 2.0;
    renderer.IsBold = false;
    renderer.OutlineWidth = 3.0;
    renderer.SetFontFamily("Serif");
    renderer.Restyle();
    EXPECT_EQ(painter->Painted - paintedBefore, 2);
    for (int layer : {0, 3}) {
        SCOPED_TRACE(layer);
        const auto item = Only(layer);
        const auto bitmap = std::static_pointer_cast<FakePainter::Bitmap>(item.Bitmap);
        EXPECT_EQ(bitmap->Spec.Fill.A, 255);
        EXPECT_EQ(bitmap->Spec.Outline->A, 255);
        EXPECT_FLOAT_EQ(bitmap->Spec.OutlineWidth, 3.0f);
        EXPECT_FLOAT_EQ(bitmap->Style.Size, 40);
        EXPECT_FALSE(bitmap->Style.Bold);
        EXPECT_EQ(bitmap->Style.Family, "Serif");
        // FakePainter's width ignores the font size, so both comments keep their width and only
        // the height grows, from 22 to 42.
        EXPECT_FLOAT_EQ(item.Height, 40 + 2);  // the taller text and its outline
    }
    EXPECT_FLOAT_EQ(Only(0).X, movedX);
    // It goes on moving from there at the speed of its new width.
    renderer.Update(1100, 100);
    EXPECT_LT(Only(0).X, movedX);
    // Comments laid out later take the same style.
    Add(Comment(DanmakuMode::Top, "top"));
    EXPECT_EQ(std::static_pointer_cast<FakePainter::Bitmap>(Only(2).Bitmap)->Spec.Fill.A, 255);
}

TEST_F(DanmakuRendererTest, RestyleOfAStoppedRendererPaintsNothing) {
    Add(Comment(DanmakuMode::Rolling, "roll"));
    renderer.Stop();
    const int painted = painter->Painted;
    renderer.Restyle();
    EXPECT_EQ(painter->Painted, painted);
    EXPECT_EQ(renderer.ItemCount(), 0u);
}

TEST_F(DanmakuRendererTest, AreaRatioSetsTheRowsOfEachLayer) {
    // 0 and 11 are out of range and leave the fixture's 10 in force, which reads back as 1.0.
    renderer.SetRollingAreaRatio(0);
    renderer.SetRollingAreaRatio(11);
    EXPECT_FLOAT_EQ(renderer.RollingAreaRatio(), 1.0f);
    renderer.SetRollingAreaRatio(5);
    EXPECT_EQ(renderer.Slots(0).Length(), 540u);
    EXPECT_EQ(renderer.Slots(2).Length(), 540u);
    renderer.SetRollingAreaRatio(10);
    EXPECT_EQ(renderer.Slots(1).Length(), 1080u);
    // At ratio 10 top comments get three quarters of the 1080 rows and bottom ones half, while
    // rolling and advanced layers get them all.
    EXPECT_EQ(renderer.Slots(2).Length(), 810u);
    EXPECT_EQ(renderer.Slots(3).Length(), 540u);
    EXPECT_EQ(renderer.Slots(4).Length(), 1080u);
}

}  // namespace
}  // namespace rz::danmaku
