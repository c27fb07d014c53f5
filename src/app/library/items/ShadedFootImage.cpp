/*
 * Paints the shade straight into the picture: a changed shadeFoot reloads a shown image, and
 * DrawImage then decides whether WithShadedFoot is applied.
 */
#include "app/library/items/ShadedFootImage.h"

#include <QLinearGradient>
#include <QPainter>

namespace rz::app {

ShadedFootImage::ShadedFootImage(QQuickItem* parent) : ImageEx(parent) {}

void ShadedFootImage::SetShadeFoot(bool shade) {
    if (_shadeFoot == shade) return;
    _shadeFoot = shade;
    emit shadeFootChanged();
    // The picture shown is drawn again from the cache.
    if (HasImage()) reload();
}

QImage ShadedFootImage::WithShadedFoot(QImage picture) {
    if (picture.isNull()) return picture;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A picture 600 high is shaded from 300 down, with the 0.45 stop at 435. At an odd height of
    // 301 the shade covers rows 150 to 300.
    const int top = picture.height() / 2;
    QLinearGradient shade(0, top, 0, picture.height());
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(0.45, QColor::fromRgbF(0, 0, 0, 0.72f));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.85f));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, top, picture.width(), picture.height() - top), shade);
    painter.end();
    return picture;
}

// WithShadedFoot takes its picture by value, so painting detaches that copy and the given bitmap
// stays unshaded.
QImage ShadedFootImage::DrawImage(const QImage& bitmap) { return _shadeFoot ? WithShadedFoot(bitmap) : bitmap; }

}  // namespace rz::app
