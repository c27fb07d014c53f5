#include "ui-kit/CardPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace rz::kit {
namespace {

const QString kProvider = QStringLiteral("kitcard");
constexpr double kMaxSpread = 64;
constexpr double kMaxRadius = 256;
constexpr double kMaxOffset = 64;
constexpr double kMaxStroke = 64;

bool InBounds(const CardPictures::Look& look) {
    const double values[] = {look.Spread, look.Radius, look.Offset, look.StrokeWidth};
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); }) &&
           look.Spread >= 0 && look.Spread <= kMaxSpread && look.Radius >= 0 && look.Radius <= kMaxRadius &&
           std::abs(look.Offset) <= kMaxOffset && look.StrokeWidth >= 0 && look.StrokeWidth <= kMaxStroke &&
           look.Shade.isValid() && look.Face.isValid() && look.Stroke.isValid();
}

// A number as the address writes it: short, and the same for the same value.
QString Number(double value) { return QString::number(value, 'g', 6); }
QString Colour(const QColor& colour) { return colour.name(QColor::HexArgb).mid(1); }

// A rounded rectangle as Qt Quick's Rectangle rounds it: a radius of at most half the shorter side.
QPainterPath Rounded(const QRectF& rect, double radius) {
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The look as its address tells it: colours of eight bits a channel.
CardPictures::Look AsAddressed(CardPictures::Look look) {
    for (QColor* colour : {&look.Shade, &look.Face, &look.Stroke})
        if (colour->isValid()) *colour = QColor::fromRgba(colour->rgba());
    return look;
}

}  // namespace

CardPictures::Patch CardPictures::PatchOf(const Look& asked) {
    const Look look = AsAddressed(asked);
    if (!InBounds(look)) return {};
    Patch patch;
    patch.Margin = int(std::ceil(look.Spread));
    // The rings' corners and the face's, which lies the offset above them, and its stroke; a pixel
    // past the corners: the rasterizer's smoothing of an arc reaches the pixel where it ends.
    patch.Border = patch.Margin + int(std::ceil(std::max(look.Radius, look.StrokeWidth) + std::abs(look.Offset))) + 1;
    patch.Source = QStringLiteral("image://%1/%2/%3/%4/%5/%6/%7/%8")
                       .arg(kProvider, Number(look.Spread), Number(look.Radius), Number(look.Offset),
                            Colour(look.Shade), Colour(look.Face), Colour(look.Stroke), Number(look.StrokeWidth));
    // The middle lies inside every ring: the face over the four rings' shade.
    const double shade = 1 - std::pow(1 - look.Shade.alphaF() / 4, 4), face = look.Face.alphaF();
    const double alpha = face + (1 - face) * shade;
    const auto channel = [&](double f, double s) { return alpha > 0 ? (f * face + s * shade * (1 - face)) / alpha : 0.0; };
    patch.Middle = QColor::fromRgbF(float(channel(look.Face.redF(), look.Shade.redF())),
                                    float(channel(look.Face.greenF(), look.Shade.greenF())),
                                    float(channel(look.Face.blueF(), look.Shade.blueF())), float(alpha));
    return patch;
}

QImage CardPictures::Paint(const Look& asked) {
    const Patch patch = PatchOf(asked);
    if (patch.Source.isEmpty()) return {};
    const Look look = AsAddressed(asked);
    const int margin = patch.Margin, border = patch.Border;
    const int side = 2 * border + 1;
    const double cardSide = side - 2.0 * margin;
    const QRectF rings(margin, margin, cardSide, cardSide);
    // Sixteen bits a channel while the rings stack: a quarter of a faint shade is a fraction of a level.
    QImage picture(side, side, QImage::Format_RGBA64_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor ring = look.Shade;
    ring.setAlphaF(look.Shade.alphaF() / 4);
    for (int k = 1; k <= 4; ++k) {
        const double grown = look.Spread * k / 4;
        painter.fillPath(Rounded(rings.adjusted(-grown, -grown, grown, grown), look.Radius + grown), ring);
    }
    // The face lies where the card is: the picture is drawn moved down by the shadow's offset.
    const QRectF face = rings.translated(0, -look.Offset);
    const double w = std::min(look.StrokeWidth, cardSide / 2);
    const QRectF inside = face.adjusted(w, w, -w, -w);
    const QPainterPath fill = Rounded(inside, look.Radius - w);
    if (w > 0) painter.fillPath(Rounded(face, look.Radius).subtracted(fill), look.Stroke);
    painter.fillPath(fill, look.Face);
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

CardPictures::CardPictures() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

QImage CardPictures::Frame(const QImage& picture, int border, int margin, QSize card) {
    constexpr int kMaxSide = 4096;
    const int side = picture.width(), far = side - border;
    const int width = card.width() + 2 * margin, height = card.height() + 2 * margin;
    if (picture.isNull() || picture.height() != side || border < 0 || far <= border || margin < 0 ||
        width < 2 * border + 1 || height < 2 * border + 1 || width > kMaxSide || height > kMaxSide)
        return {};
    const QImage from = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
    // The picture's row or column for one of the frame's: the corners' own, the middle one between.
    const auto source = [&](int at, int length) {
        return at < border ? at : at >= length - border ? at - (length - side) : border;
    };
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(source(y, height)));
        auto* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < width; ++x) out[x] = in[source(x, width)];
    }
    return frame;
}

QImage CardPictures::requestImage(const QString& id, QSize* size, const QSize& /*requestedSize*/) {
    const QStringList parts = id.split(u'/');
    QImage picture;
    const auto colour = [](const QString& text) {
        return text.size() == 8 ? QColor(u'#' + text) : QColor();
    };
    // The whole frame's size, `<width>x<height>` after `frame`.
    QSize card;
    if (parts.size() == 9 && parts[7] == u"frame") {
        const auto sides = QStringView(parts[8]).split(u'x');
        bool wide = false, high = false;
        if (sides.size() == 2) card = QSize(sides[0].toInt(&wide), sides[1].toInt(&high));
        if (!wide || !high || card.width() <= 0 || card.height() <= 0) card = QSize();
    }
    if (card.isValid()) {
        bool ok[4] = {};
        Look look;
        look.Spread = parts[0].toDouble(&ok[0]);
        look.Radius = parts[1].toDouble(&ok[1]);
        look.Offset = parts[2].toDouble(&ok[2]);
        look.StrokeWidth = parts[6].toDouble(&ok[3]);
        look.Shade = colour(parts[3]);
        look.Face = colour(parts[4]);
        look.Stroke = colour(parts[5]);
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) {
            const Patch patch = PatchOf(look);
            if (!patch.Source.isEmpty())
                picture = Frame(Paint(look), patch.Border, patch.Margin, card);
        }
    }
    if (size) *size = picture.size();
    return picture;
}

void CardPictures::Install(QQmlEngine& engine) {
    if (!engine.imageProvider(kProvider)) engine.addImageProvider(kProvider, new CardPictures);
}

}  // namespace rz::kit
