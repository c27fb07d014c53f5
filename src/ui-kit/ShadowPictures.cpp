/*
 * Paints a card's shadow as a small square picture and serves it to QML in edge pieces through an
 * image provider. PatchOf turns the measures into an address and the sizes that go with it; a
 * request for that address plus a piece name is parsed back into the measures, painted by Paint
 * and cut by Piece. Both ends take the border from PatchOf, so the cuts fall where the caller
 * expects them. No picture is kept between requests.
 */
#include "ui-kit/ShadowPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace rz::kit {
namespace {

const QString kProvider = QStringLiteral("kitshadow");
constexpr double kMaxSpread = 64;
constexpr double kMaxRadius = 256;
constexpr double kMaxOffset = 64;
// How far the hollow first ring reaches under the card's edge beyond the offset.
constexpr double kUnderEdge = 3;

// Measures can arrive from an address, so they are bounded before they size a picture: at the
// limits the border is 64 + 256 + 1 = 321 and the picture 643 pixels a side. NaN fails the finite
// tests; the offset may be negative.
bool InBounds(double spread, double radius, double offset, const QColor& shade) {
    return std::isfinite(spread) && std::isfinite(radius) && std::isfinite(offset) && spread >= 0 &&
           spread <= kMaxSpread && radius >= 0 && radius <= kMaxRadius && std::abs(offset) <= kMaxOffset &&
           shade.isValid();
}

// The rings' corners, and under an opaque face the hole's, lie within this distance inside the card.
double Inner(double radius, double offset, bool hollow) {
    return hollow ? std::max(radius, std::abs(offset) + kUnderEdge) : radius;
}

// A number as the address writes it: short, and the same for the same value.
QString Number(double value) { return QString::number(value, 'g', 6); }

}  // namespace

// Out-of-bounds measures give an empty patch, which Paint recognises by its empty source. For
// spread 8, radius 4 and offset 2, the margin is 8; hollow, the inner reach is max(4, 2 + 3) = 5
// and the border 14, while filled it is 13.
ShadowPictures::Patch ShadowPictures::PatchOf(double spread, double radius, double offset, const QColor& shade,
                                              bool hollow) {
    if (!InBounds(spread, radius, offset, shade)) return {};
    Patch patch;
    patch.Margin = int(std::ceil(spread));
    // A pixel past the corners: the rasterizer's smoothing of an arc reaches the pixel where it ends.
    patch.Border = patch.Margin + int(std::ceil(Inner(radius, offset, hollow))) + 1;
    patch.Source = QStringLiteral("image://%1/%2/%3/%4/%5/%6/%7")
                       .arg(kProvider, Number(spread), Number(radius), Number(offset),
                            shade.name(QColor::HexRgb).mid(1), Number(shade.alphaF()),
                            hollow ? QStringLiteral("hollow") : QStringLiteral("filled"));
    return patch;
}

QImage ShadowPictures::Paint(double spread, double radius, double offset, const QColor& shade, bool hollow) {
    const Patch patch = PatchOf(spread, radius, offset, shade, hollow);
    if (patch.Source.isEmpty()) return {};
    // One pixel remains between the two borders, the part that can be stretched: a border of 14
    // gives a side of 29 and, with a margin of 8, a card of 13.
    const int side = 2 * patch.Border + 1;
    const double cardSide = side - 2.0 * patch.Margin;
    const QRectF card(patch.Margin, patch.Margin, cardSide, cardSide);
    // Sixteen bits a channel while the rings stack: a quarter of a faint shade is a fraction of a level.
    QImage picture(side, side, QImage::Format_RGBA64_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor ring = shade;
    // Four rings stack over the card, so the shade is strongest there and fades outwards in steps.
    // Stacking falls a little short of the full alpha: 0.4 gives rings of 0.1 and 1 - 0.9^4, about
    // 0.34, under the card.
    ring.setAlphaF(shade.alphaF() / 4);
    painter.setBrush(ring);
    for (int k = 1; k <= 4; ++k) {
        // A spread of 8 grows the rings by 2, 4, 6 and 8, the last reaching the picture's edge.
        // The radius grows alike, which keeps the corners concentric.
        const double grown = spread * k / 4;
        painter.drawRoundedRect(card.adjusted(-grown, -grown, grown, grown), radius + grown, radius + grown);
    }
    if (hollow) {
        // The offset does not move the rings; it only sets the hole further in, so a shadow
        // shifted by that much still reaches under the card's edge.
        const double inset = std::abs(offset) + kUnderEdge;
        const double holeRadius = std::max(0.0, radius - inset);
        // Clear mode erases whatever the brush covers, so the brush's colour does not matter.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), holeRadius, holeRadius);
    }
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

ShadowPictures::ShadowPictures() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

// The top and bottom pieces hold the corners at full width; left and right are the single middle
// row, at index `border`. An unknown name, or a border that leaves no middle, gives a null image.
QImage ShadowPictures::Piece(const QImage& picture, int border, QStringView piece) {
    const int side = picture.width(), far = side - border;
    if (picture.isNull() || picture.height() != side || border < 0 || far <= border) return {};
    if (piece == u"top") return picture.copy(0, 0, side, border);
    if (piece == u"bottom") return picture.copy(0, far, side, border);
    if (piece == u"left") return picture.copy(0, border, border, 1);
    if (piece == u"right") return picture.copy(far, border, border, 1);
    return {};
}

QImage ShadowPictures::requestImage(const QString& id, QSize* size, const QSize& /*requestedSize*/) {
    const QStringList parts = id.split(u'/');
    QImage picture;
    // Six parts come from PatchOf's source and the seventh names the piece. The colour must have
    // six digits because QColor also reads other lengths after the '#'.
    if (parts.size() == 7 && (parts[5] == u"hollow" || parts[5] == u"filled") && parts[3].size() == 6) {
        bool spreadOk = false, radiusOk = false, offsetOk = false, alphaOk = false;
        const double spread = parts[0].toDouble(&spreadOk), radius = parts[1].toDouble(&radiusOk);
        const double offset = parts[2].toDouble(&offsetOk), alpha = parts[4].toDouble(&alphaOk);
        QColor shade(u'#' + parts[3]);
        if (spreadOk && radiusOk && offsetOk && alphaOk && alpha >= 0 && alpha <= 1 && shade.isValid()) {
            shade.setAlphaF(float(alpha));
            const bool hollow = parts[5] == u"hollow";
            picture = Piece(Paint(spread, radius, offset, shade, hollow),
                            PatchOf(spread, radius, offset, shade, hollow).Border, parts[6]);
        }
    }
    // A refused address reports a size of 0 by 0 along with the null image.
    if (size) *size = picture.size();
    return picture;
}

void ShadowPictures::Install(QQmlEngine& engine) {
    // The engine owns the provider it is given; a second call on the same engine changes nothing.
    if (!engine.imageProvider(kProvider)) engine.addImageProvider(kProvider, new ShadowPictures);
}

}  // namespace rz::kit
