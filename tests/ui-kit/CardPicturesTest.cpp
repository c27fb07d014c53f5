#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui-kit/CardPictures.h"

namespace rz::kit {
namespace {

using Look = CardPictures::Look;

const QColor kFace = QColor::fromRgb(0x20, 0x40, 0x60);
const QColor kStroke = QColor::fromRgb(0xff, 0, 0);

Look Resting(double spread, double radius, double offset, double alpha, QColor face = kFace) {
    return {spread, radius, offset, QColor::fromRgbF(0, 0, 0, float(alpha)), face, kStroke, 1};
}

// The shade the rings stacked `layers` deep cast, as an alpha level.
int Stacked(double alpha, int layers) { return int(std::lround(255 * (1 - std::pow(1 - alpha / 4, layers)))); }

// Each channel within `levels`.
bool Near(QColor a, QColor b, int levels = 1) {
    return std::abs(a.red() - b.red()) <= levels && std::abs(a.green() - b.green()) <= levels &&
           std::abs(a.blue() - b.blue()) <= levels && std::abs(a.alpha() - b.alpha()) <= levels;
}

TEST(CardPicturesTest, DrawsWellFormedIdsAndNothingForOthers) {
    struct Case {
        const char* id;
        bool draws;
    };
    const Case cases[] = {
        {"6/8/2/14000000/ff202020/ff303030/1/frame/168x304", true},
        {"12/8/4/8f000000/ff202020/ff0078d4/2/frame/200x120", true},
        {"2.5/4/-2/ff102030/80204060/00000000/0/frame/64x64", true},
        {"0/0/0/80000000/ffffffff/ff000000/1/frame/8x8", true},
        {"6/8/2/14000000/ff202020/ff303030/1/top", false},  // a look without the card's size
        {"6/8/2/14000000/ff202020/ff303030/1", false},
        {"65/8/2/14000000/ff202020/ff303030/1/frame/168x304", false},  // beyond the bounds
        {"6/300/2/14000000/ff202020/ff303030/1/frame/168x304", false},
        {"6/8/80/14000000/ff202020/ff303030/1/frame/168x304", false},
        {"-1/8/2/14000000/ff202020/ff303030/1/frame/168x304", false},
        {"nan/8/2/14000000/ff202020/ff303030/1/frame/168x304", false},
        {"6/8/2/14000000/ff202020/ff303030/65/frame/168x304", false},
        {"6/8/2/14000000/ff202020/ff303030/-1/frame/168x304", false},
        {"6/8/2/1400000g/ff202020/ff303030/1/frame/168x304", false},
        {"6/8/2/000000/ff202020/ff303030/1/frame/168x304", false},
        {"6/8/2/14000000/ff2020200/ff303030/1/frame/168x304", false},
        {"6/8/2/14000000/ff202020/ff303030/1/frame/168x304/more", false},
        {"6/8/2/14000000/ff202020/ff303030/1/frame/23x23", true},   // the smallest: 2 * 17 + 1 with the margins
        {"6/8/2/14000000/ff202020/ff303030/1/frame/23x22", false},  // smaller than its corners
        {"6/8/2/14000000/ff202020/ff303030/1/frame/0x304", false},
        {"6/8/2/14000000/ff202020/ff303030/1/frame/168", false},
        {"6/8/2/14000000/ff202020/ff303030/1/frame/axb", false},
        {"6/8/2/14000000/ff202020/ff303030/1/frame/168x9000", false},  // too large
        {"6/8/2/14000000/ff202020/ff303030/1/top/168x304", false},
        {"", false},
    };
    CardPictures pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QSize size;
        const QImage picture = pictures.requestImage(QString::fromLatin1(c.id), &size, QSize(48, 48));
        EXPECT_EQ(picture.isNull(), !c.draws);
        EXPECT_EQ(size, picture.size());
    }
}

// Across an edge, from the outside in: each ring a quarter of the spread wide with the shade of the
// rings over it, then the face's stroke and the face, which lie the shadow's offset above the rings;
// a translucent face shows the four rings' shade through it. The middle is of the one colour the
// card fills it with.
TEST(CardPicturesTest, StacksTheRingsAndTheFaceAcrossAnEdge) {
    const double alpha = 0.4;
    for (const QColor& face : {kFace, QColor::fromRgbF(0.2f, 0.4f, 0.9f, 0.5f)}) {
        SCOPED_TRACE(face.name(QColor::HexArgb).toStdString());
        const Look look = Resting(8, 8, 1, alpha, face);
        const auto patch = CardPictures::PatchOf(look);
        ASSERT_FALSE(patch.Source.isEmpty());
        EXPECT_EQ(patch.Margin, 8);
        EXPECT_EQ(patch.Border, 8 + 9 + 1);
        const QImage picture = CardPictures::Paint(look);
        ASSERT_EQ(picture.size(), QSize(37, 37));
        const int middle = patch.Border;
        const QColor shade = QColor::fromRgbF(0, 0, 0, float(1 - std::pow(1 - alpha / 4, 4)));
        EXPECT_TRUE(Near(picture.pixelColor(middle, middle), patch.Middle)) << "the middle's colour";
        if (face.alpha() == 255) {
            EXPECT_EQ(patch.Middle, face);
        } else {
            EXPECT_NEAR(patch.Middle.alphaF(), face.alphaF() + (1 - face.alphaF()) * shade.alphaF(), 0.01);
        }
        // Down the middle column: the rings 2 px each, the stroke on row 7 (the card's top, 8, less
        // the offset), the face below it. Across the left edge: the same rings, the stroke on column 8.
        for (int at = 0; at < 12; ++at) {
            SCOPED_TRACE(at);
            const int rings = std::min(4, at / 2 + 1);
            const QColor under = QColor::fromRgbF(0, 0, 0, float(Stacked(alpha, rings) / 255.0));
            const auto expect = [&](int strokeAt) {
                return at < strokeAt ? under : at == strokeAt ? kStroke : patch.Middle;
            };
            EXPECT_TRUE(Near(picture.pixelColor(middle, at), expect(7), 2));
            EXPECT_TRUE(Near(picture.pixelColor(at, middle), expect(8), 2));
            // The middle row and column are alike: the picture stretches there.
            EXPECT_EQ(picture.pixel(middle, at), picture.pixel(middle + 1, at));
            EXPECT_EQ(picture.pixel(at, middle), picture.pixel(at, middle + 1));
        }
        // Rounded: the outer corner is clear.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    }
}

// A card's whole frame is the picture stretched as a nine-patch without smoothing: its corners as they
// are, the middle row and column repeated between them, the shadow reaching the margin beyond the card,
// the face's middle filling the rest.
TEST(CardPicturesTest, FrameStretchesThePictureAcrossTheCard) {
    const Look look = Resting(6, 8, 2, 0.3);
    const auto patch = CardPictures::PatchOf(look);
    const QImage whole = CardPictures::Paint(look);
    const int b = patch.Border, m = patch.Margin, side = whole.width();
    CardPictures pictures;
    for (const QSize card : {QSize(168, 304), QSize(2 * (b - m) + 1, 2 * (b - m) + 1), QSize(40, 300)}) {
        SCOPED_TRACE(std::to_string(card.width()) + "x" + std::to_string(card.height()));
        const QImage frame = CardPictures::Frame(whole, b, m, card);
        ASSERT_EQ(frame.size(), card + QSize(2 * m, 2 * m));
        const int w = frame.width(), h = frame.height();
        // From the picture's pixel at (x, y) of its own.
        const auto expectFrom = [&](int fx, int fy, int x, int y) {
            EXPECT_EQ(frame.pixel(fx, fy), whole.pixel(x, y)) << "at " << fx << "," << fy;
        };
        for (int i = 0; i < b; ++i) {
            for (int j = 0; j < b; ++j) {
                expectFrom(i, j, i, j);
                expectFrom(w - 1 - i, j, side - 1 - i, j);
                expectFrom(i, h - 1 - j, i, side - 1 - j);
                expectFrom(w - 1 - i, h - 1 - j, side - 1 - i, side - 1 - j);
            }
            for (int x : {b, w / 2, w - b - 1}) {
                expectFrom(x, i, b, i);
                expectFrom(x, h - 1 - i, b, side - 1 - i);
            }
            for (int y : {b, h / 2, h - b - 1}) {
                expectFrom(i, y, i, b);
                expectFrom(w - 1 - i, y, side - 1 - i, b);
            }
        }
        for (const QPoint at : {QPoint(b, b), QPoint(w / 2, h / 2), QPoint(w - b - 1, h - b - 1)})
            expectFrom(at.x(), at.y(), b, b);
        EXPECT_EQ(pictures.requestImage(patch.Source.mid(QStringLiteral("image://kitcard/").size()) +
                                            QStringLiteral("/frame/%1x%2").arg(card.width()).arg(card.height()),
                                        nullptr, QSize()),
                  frame);
    }
    EXPECT_TRUE(CardPictures::Frame(whole, b, m, QSize(2 * (b - m), 100)).isNull()) << "narrower than its corners";
    EXPECT_TRUE(CardPictures::Frame(QImage(), b, m, QSize(168, 304)).isNull());
}

TEST(CardPicturesTest, OneLookHasOneAddressAndPicturesAreBounded) {
    const Look look = Resting(6, 8, 2, 0.08);
    EXPECT_EQ(CardPictures::PatchOf(look).Source, CardPictures::PatchOf(Resting(6, 8, 2, 0.08)).Source);
    for (Look other : {Resting(12, 8, 2, 0.08), Resting(6, 8, 2, 0.08, QColor(Qt::white)), look, look}) {
        if (other.Spread == look.Spread && other.Face == look.Face) {
            if (other.StrokeWidth == look.StrokeWidth) other.StrokeWidth = 2;
            else other.Stroke = QColor(Qt::blue);
        }
        EXPECT_NE(CardPictures::PatchOf(look).Source, CardPictures::PatchOf(other).Source);
    }
    // The corners lie within the border: the face's radius, or a wider stroke, and the offset between
    // the face and the rings, and a pixel more, past the corners.
    EXPECT_EQ(CardPictures::PatchOf(Resting(6, 2, 2, 0.08)).Border, 6 + 4 + 1);
    EXPECT_EQ(CardPictures::PatchOf(Resting(6, 8, -3, 0.08)).Border, 6 + 11 + 1);
    Look wide = Resting(6, 2, 0, 0.08);
    wide.StrokeWidth = 5;
    EXPECT_EQ(CardPictures::PatchOf(wide).Border, 6 + 5 + 1);
    EXPECT_EQ(CardPictures::PatchOf(Resting(1.5, 8, 0, 0.08)).Margin, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double spread : {-1.0, 64.5, nan}) EXPECT_TRUE(CardPictures::PatchOf(Resting(spread, 8, 2, 0.08)).Source.isEmpty());
    EXPECT_TRUE(CardPictures::PatchOf(Resting(6, 257, 2, 0.08)).Source.isEmpty());
    EXPECT_TRUE(CardPictures::PatchOf(Resting(6, 8, 2, 0.08, QColor())).Source.isEmpty());
    Look big = Resting(64, 256, 64, 0.08);
    big.StrokeWidth = 64;
    EXPECT_LE(CardPictures::Paint(big).width(), 1024);
}

}  // namespace
}  // namespace rz::kit
