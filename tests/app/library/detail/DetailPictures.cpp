/*
 * Paints sample pictures with QPainter and returns each as the bytes of an encoded image file. The
 * poster, backdrop and still share one landscape painter that scales to the given area, while the
 * face and the logo are drawn on their own. The seed alone decides hues, sun position and hill
 * shapes, so equal arguments give the same scene. Each function ends its painter before handing
 * the image to the encoder, which writes into memory. The poster and the logo draw text, so a
 * QGuiApplication must exist before they are called.
 */
#include "DetailPictures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace rz::app::test {
namespace {

// Wraps the hue into 0 to 359: seed 1000 with offset 200 gives 47200 % 360 = 40. The seed must not
// be negative, since the remainder would be negative too and no valid hue.
QColor Hue(int seed, int offset, int saturation, int value) {
    return QColor::fromHsv((seed * 47 + offset) % 360, saturation, value);
}

// Layered hills under a sky with a low sun, as a film's key art.
void PaintLandscape(QPainter& painter, const QRectF& area, int seed) {
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, Hue(seed, 200, 170, 70));
    sky.setColorAt(0.55, Hue(seed, 10, 120, 230));
    sky.setColorAt(1, Hue(seed, 330, 160, 60));
    painter.fillRect(area, sky);
    // The sun stands at one of five places, from 0.3 to 0.7 of the width: seed 2102 leaves 2, so
    // it is at 0.5.
    const QPointF sun(area.left() + area.width() * (0.3 + (seed % 5) * 0.1), area.top() + area.height() * 0.48);
    const double radius = area.height() * 0.16;
    QRadialGradient glow(sun, radius * 3);
    glow.setColorAt(0, QColor(255, 236, 200, 230));
    glow.setColorAt(0.3, QColor(255, 190, 120, 120));
    glow.setColorAt(1, QColor(255, 150, 90, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(sun, radius * 3, radius * 3);
    painter.setBrush(QColor(255, 244, 225));
    painter.drawEllipse(sun, radius, radius);
    for (int layer = 0; layer < 4; ++layer) {
        QPainterPath hills;
        // Each layer starts a tenth of the height lower and is painted over the one before, so the
        // last is the nearest and the darkest: its value falls from 110 to 35.
        const double base = area.top() + area.height() * (0.58 + layer * 0.1);
        hills.moveTo(area.left(), area.bottom());
        for (int i = 0; i <= 24; ++i) {
            const double x = area.left() + area.width() * i / 24.0;
            const double wave = std::sin(i * 0.7 + seed + layer * 1.9) + 0.5 * std::sin(i * 1.9 + layer);
            // Y grows downwards, so subtracting the wave makes a positive value a hilltop.
            hills.lineTo(x, base - wave * area.height() * 0.05);
        }
        hills.lineTo(area.right(), area.bottom());
        hills.closeSubpath();
        painter.fillPath(hills, Hue(seed, 250 + layer * 12, 90 + layer * 25, 110 - layer * 25));
    }
}

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 88);
    // The conversion goes by size, so zero bytes inside the image data are kept.
    return bytes.toStdString();
}

}  // namespace

std::string Poster(int seed, const QString& title) {
    QImage image(400, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintLandscape(painter, image.rect(), seed);
    // A lone figure on the nearest hill.
    painter.setBrush(QColor(12, 10, 16));
    // These coordinates fit only the 400x600 canvas. PaintLandscape leaves the painter without a
    // pen, so the figure has no outline.
    painter.drawEllipse(QPointF(150, 452), 9, 9);
    painter.drawRoundedRect(QRectF(141, 462, 18, 44), 6, 6);
    QFont font;
    font.setPixelSize(38);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 235));
    painter.drawText(QRect(20, 500, 360, 80), Qt::AlignCenter | Qt::TextWordWrap, title.toUpper());
    painter.end();
    return Encoded(image, "JPEG");
}

std::string Backdrop(int seed) {
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintLandscape(painter, image.rect(), seed);
    painter.end();
    return Encoded(image, "JPEG");
}

std::string Still(int seed) {
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintLandscape(painter, image.rect(), seed);
    painter.end();
    return Encoded(image, "JPEG");
}

std::string Face(int seed) {
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 300);
    back.setColorAt(0, Hue(seed, 180, 60, 120));
    back.setColorAt(1, Hue(seed, 220, 80, 50));
    painter.fillRect(image.rect(), back);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Hue(seed, 20, 90, 200));
    painter.drawEllipse(QPointF(150, 120), 62, 72);
    painter.setBrush(Hue(seed, 260, 120, 70));
    // The centre lies below the 300 pixel edge, so only the top of the ellipse shows, from y 220,
    // as shoulders.
    painter.drawEllipse(QPointF(150, 330), 130, 110);
    painter.end();
    return Encoded(image, "JPEG");
}

std::string Logo(const QString& title) {
    QImage image(800, 240, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the other pictures paint over all of theirs, this one
    // has to be cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(96);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    QPainterPath text;
    text.addText(0, 0, font, title.toUpper());
    const auto bounds = text.boundingRect();
    // Shrinks a long title to leave 20 pixels on each side and never enlarges a short one: a width
    // of 1520 gives 760 / 1520 = 0.5. An empty title divides by zero to infinity, and the minimum
    // stays 1.
    const double scale = std::min(1.0, (image.width() - 40) / bounds.width());
    painter.translate(image.width() / 2.0, image.height() / 2.0);
    painter.scale(scale, scale);
    // The last transform applies first: the text's centre moves to the origin, is scaled there and
    // then goes to the middle of the image.
    painter.translate(-bounds.center());
    painter.setPen(QPen(QColor(0, 0, 0, 140), 6));
    painter.setBrush(QColor(250, 244, 232));
    painter.drawPath(text);
    painter.end();
    return Encoded(image, "PNG");
}

}  // namespace rz::app::test
