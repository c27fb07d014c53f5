#include "app/library/home/BlurFootImage.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace rz::app {

BlurFootImage::BlurFootImage(QQuickItem* parent) : ImageEx(parent) {}

void BlurFootImage::SetBlurFoot(bool blur) {
    if (_blurFoot == blur) return;
    _blurFoot = blur;
    emit blurFootChanged();
    // The picture shown is drawn again from the disk cache.
    if (HasImage()) reload();
}

QImage BlurFootImage::WithBlurredFoot(const QImage& picture) {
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

QImage BlurFootImage::DrawImage(const QImage& bitmap) { return _blurFoot ? WithBlurredFoot(bitmap) : bitmap; }

}  // namespace rz::app
