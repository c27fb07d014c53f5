#include "app/library/items/FootImage.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace rz::app {

FootImage::FootImage(QQuickItem* parent) : ImageEx(parent) {}

void FootImage::DrawAgain() {
    if (HasImage()) reload();
}

void FootImage::SetBlurFoot(bool blur) {
    if (_blurFoot == blur) return;
    _blurFoot = blur;
    emit blurFootChanged();
    DrawAgain();
}

void FootImage::SetShadeFoot(bool shade) {
    if (_shadeFoot == shade) return;
    _shadeFoot = shade;
    emit shadeFootChanged();
    DrawAgain();
}

QImage FootImage::WithBlurredFoot(const QImage& picture) {
    if (picture.isNull()) return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The blur: the picture made a sixteenth of its size, then smoothly drawn at a quarter and at full
    // size again (two steps, so that no blocks show).
    const QSize small(std::max(1, out.width() / 16), std::max(1, out.height() / 16));
    const QSize quarter(std::max(1, out.width() / 4), std::max(1, out.height() / 4));
    QImage blurred = out.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QLinearGradient fade(0, 0, 0, out.height());
    fade.setColorAt(0.4, Qt::transparent);
    fade.setColorAt(0.7, Qt::black);
    QPainter mask(&blurred);
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    mask.fillRect(blurred.rect(), fade);
    mask.end();
    QPainter painter(&out);
    painter.drawImage(0, 0, blurred);
    painter.end();
    return out;
}

QImage FootImage::WithShadedFoot(QImage picture) {
    if (picture.isNull()) return picture;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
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

QImage FootImage::DrawImage(const QImage& bitmap) {
    QImage drawn = _blurFoot ? WithBlurredFoot(bitmap) : bitmap;
    return _shadeFoot ? WithShadedFoot(std::move(drawn)) : drawn;
}

}  // namespace rz::app
