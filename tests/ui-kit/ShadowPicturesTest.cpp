#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui-kit/ShadowPictures.h"

namespace rz::kit {
namespace {

// The shade the rings stacked `layers` deep cast, as an alpha level.
int Stacked(double alpha, int layers) { return int(std::lround(255 * (1 - std::pow(1 - alpha / 4, layers)))); }

TEST(ShadowPicturesTest, DrawsWellFormedIdsAndNothingForOthers) {
    struct Case {
        const char* id;
        bool draws;
    };
    const Case cases[] = {
        {"6/8/2/000000/0.08/hollow/top", true},
        {"12/8/4/000000/0.56/filled/bottom", true},
        {"2.5/4/-2/102030/1/hollow/left", true},
        {"0/0/0/000000/0.5/filled/right", true},
        {"6/8/2/000000/0.08/hollow/middle", false},
        {"6/8/2/000000/0.08/hollow", false},
        {"65/8/2/000000/0.08/hollow/top", false},  // beyond the bounds
        {"6/300/2/000000/0.08/hollow/top", false},
        {"6/8/80/000000/0.08/hollow/top", false},
        {"-1/8/2/000000/0.08/hollow/top", false},
        {"nan/8/2/000000/0.08/hollow/top", false},
        {"6/8/2/000000/1.5/hollow/top", false},
        {"6/8/2/00000g/0.08/hollow/top", false},
        {"6/8/2/0000000/0.08/hollow/top", false},
        {"6/8/2/000000/0.08/open/top", false},
        {"6/8/2/000000/0.08/hollow/top/more", false},
        {"", false},
    };
    ShadowPictures pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QSize size;
        const QImage picture = pictures.requestImage(QString::fromLatin1(c.id), &size, QSize(48, 48));
        EXPECT_EQ(picture.isNull(), !c.draws);
        EXPECT_EQ(size, picture.size());
    }
}

// Across an edge, from the outside in: each ring a quarter of the spread wide, the shade of the rings
// over it, then the card; under an opaque face the middle is clear from the offset and 3 px under the
// edge on, under a translucent one it keeps the shade of all four.
TEST(ShadowPicturesTest, StacksTheFourRingsAcrossAnEdge) {
    const double alpha = 0.4;
    const QColor shade = QColor::fromRgbF(0, 0, 0, alpha);
    for (bool hollow : {true, false}) {
        SCOPED_TRACE(hollow ? "hollow" : "filled");
        const auto patch = ShadowPictures::PatchOf(8, 8, 1, shade, hollow);
        ASSERT_FALSE(patch.Source.isEmpty());
        EXPECT_EQ(patch.Margin, 8);
        EXPECT_EQ(patch.Border, 17);
        const QImage picture = ShadowPictures::Paint(8, 8, 1, shade, hollow);
        ASSERT_EQ(picture.size(), QSize(35, 35));
        const int middle = patch.Border;
        // Rows of the middle column: the rings 2 px each, the card from row 8, the hole from row 12.
        const int expected[] = {Stacked(alpha, 1), Stacked(alpha, 1), Stacked(alpha, 2), Stacked(alpha, 2),
                                Stacked(alpha, 3), Stacked(alpha, 3), Stacked(alpha, 4), Stacked(alpha, 4),
                                Stacked(alpha, 4), Stacked(alpha, 4), Stacked(alpha, 4), Stacked(alpha, 4),
                                hollow ? 0 : Stacked(alpha, 4), hollow ? 0 : Stacked(alpha, 4)};
        for (int row = 0; row < int(std::size(expected)); ++row) {
            SCOPED_TRACE(row);
            EXPECT_NEAR(qAlpha(picture.pixel(middle, row)), expected[row], 1);
            // The same across the left edge, and the middle row and column are alike (it stretches there).
            EXPECT_NEAR(qAlpha(picture.pixel(row, middle)), expected[row], 1);
            EXPECT_EQ(picture.pixel(middle, row), picture.pixel(middle + 1, row));
        }
        EXPECT_EQ(qAlpha(picture.pixel(middle, middle)), hollow ? 0 : Stacked(alpha, 4));
        // Rounded: the outer corner is clear.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    }
}

// The four pieces around the middle are the picture's rows above and below its middle row and the
// middle row left and right of its middle column, as its address asks.
TEST(ShadowPicturesTest, PiecesAroundTheMiddle) {
    const QColor shade = QColor::fromRgbF(0, 0, 0, 0.3);
    const auto patch = ShadowPictures::PatchOf(6, 8, 2, shade, true);
    const QImage whole = ShadowPictures::Paint(6, 8, 2, shade, true);
    const int b = patch.Border, side = whole.width();
    struct Case {
        const char* piece;
        QRect from;
    };
    const Case cases[] = {{"top", QRect(0, 0, side, b)},
                          {"bottom", QRect(0, side - b, side, b)},
                          {"left", QRect(0, b, b, 1)},
                          {"right", QRect(side - b, b, b, 1)}};
    ShadowPictures pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const QImage piece = ShadowPictures::Piece(whole, b, QString::fromLatin1(c.piece));
        EXPECT_EQ(piece, whole.copy(c.from));
        EXPECT_EQ(pictures.requestImage(patch.Source.mid(QStringLiteral("image://kitshadow/").size()) + u'/' +
                                            QString::fromLatin1(c.piece),
                                        nullptr, QSize()),
                  piece);
    }
    EXPECT_TRUE(ShadowPictures::Piece(whole, b, u"middle").isNull());
    EXPECT_TRUE(ShadowPictures::Piece(whole, side, u"top").isNull());
}

TEST(ShadowPicturesTest, OneLookHasOneAddressAndPicturesAreBounded) {
    const QColor shade = QColor::fromRgbF(0, 0, 0, 0.08);
    EXPECT_EQ(ShadowPictures::PatchOf(6, 8, 2, shade, true).Source, ShadowPictures::PatchOf(6, 8, 2, shade, true).Source);
    EXPECT_NE(ShadowPictures::PatchOf(6, 8, 2, shade, true).Source, ShadowPictures::PatchOf(6, 8, 2, shade, false).Source);
    EXPECT_NE(ShadowPictures::PatchOf(6, 8, 2, shade, true).Source, ShadowPictures::PatchOf(12, 8, 2, shade, true).Source);
    // A small radius under an opaque face: the hole's square corner, 3 px under the edge beyond the
    // offset, lies within the border (and a pixel more, past the corners).
    EXPECT_EQ(ShadowPictures::PatchOf(6, 2, 2, shade, true).Border, 6 + 5 + 1);
    EXPECT_EQ(ShadowPictures::PatchOf(6, 2, 2, shade, false).Border, 6 + 2 + 1);
    EXPECT_EQ(ShadowPictures::PatchOf(1.5, 8, 0, shade, false).Margin, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double spread : {-1.0, 64.5, nan}) EXPECT_TRUE(ShadowPictures::PatchOf(spread, 8, 2, shade, true).Source.isEmpty());
    EXPECT_TRUE(ShadowPictures::PatchOf(6, 257, 2, shade, true).Source.isEmpty());
    EXPECT_TRUE(ShadowPictures::PatchOf(6, 8, 2, QColor(), true).Source.isEmpty());
    EXPECT_LE(ShadowPictures::Paint(64, 256, 64, shade, true).width(), 1024);
}

}  // namespace
}  // namespace rz::kit
