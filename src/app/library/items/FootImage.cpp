#include "app/library/items/FootImage.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace rz::app {

FootImage::FootImage(QQuickItem* parent) : BlurCoverImage(parent) {}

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

void FootImage::SetShadeCaption(bool shade) {
    if (_shadeCaption == shade) return;
    _shadeCaption = shade;
    emit shadeCaptionChanged();
    DrawAgain();
}

namespace {

// Darkens the picture from `top` (a fraction of its height) to its foot through the stops (black's
// opacity at fractions of that part), keeping an opaque picture opaque.
QImage Shaded(QImage picture, double top, std::initializer_list<std::pair<double, float>> stops) {
    if (picture.isNull()) return picture;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int from = static_cast<int>(picture.height() * top);
    QLinearGradient shade(0, from, 0, picture.height());
    for (auto [at, opacity] : stops) shade.setColorAt(at, QColor::fromRgbF(0, 0, 0, opacity));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, from, picture.width(), picture.height() - from), shade);
    painter.end();
    return picture;
}

}  // namespace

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
    // A light tint under the name keeps it readable over a bright picture.
    return Shaded(std::move(out), 0.55, {{0, 0.f}, {1, 0.45f}});
}


QImage FootImage::WithShadedFoot(QImage picture) {
    return Shaded(std::move(picture), 0.5, {{0, 0.f}, {0.45, 0.72f}, {1, 0.85f}});
}

QImage FootImage::WithCaptionShade(QImage picture) { return Shaded(std::move(picture), 0.3, {{0, 0.f}, {1, 0.85f}}); }

QImage FootImage::DrawImage(QImage bitmap) {
    QImage drawn = BlurCoverImage::DrawImage(std::move(bitmap));
    if (_blurFoot) drawn = WithBlurredFoot(drawn);
    if (_shadeFoot) return WithShadedFoot(std::move(drawn));
    return _shadeCaption ? WithCaptionShade(std::move(drawn)) : drawn;
}

}  // namespace rz::app
