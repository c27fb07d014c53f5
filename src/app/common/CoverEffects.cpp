#include "app/common/CoverEffects.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rz::app {

float CoverEffects::NoiseHash(int x, int y) {
    float dot = static_cast<float>(x) * 27.619f + static_cast<float>(y) * 57.583f;
    float value = std::sin(dot) * 43758.546875f;
    return value - std::floor(value);
}

float CoverEffects::CrossFadeWeight(int y, int start, int length) {
    float factor = length == 0 ? (y >= start ? 1.0f : 0.0f)
                               : std::clamp(static_cast<float>(y - start) / static_cast<float>(length), 0.0f, 1.0f);
    return std::sin(factor * 1.57f);
}

CoverEffects::Grain CoverEffects::GrainOf(bool dark) {
    return dark ? Grain{64 / 255.0f, 48 / 255.0f, 52 / 255.0f} : Grain{180 / 255.0f, 239 / 255.0f, 243 / 255.0f};
}

QImage CoverEffects::BasicScale(const QImage& source, int destinationWidth) {
    if (source.isNull() || source.width() <= 0 || destinationWidth <= 0) return {};
    double d = static_cast<double>(destinationWidth) / source.width();
    int height = static_cast<int>(std::nearbyint(source.height() * d));
    return source.scaled(destinationWidth, std::max(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int CoverEffects::BlurCrossFadeHeight(QSize source, const BlurCrossFadeOptions& o) {
    if (source.width() <= 0 || source.height() <= 0) return 0;
    double height = o.DestinationWidth / (static_cast<double>(source.width()) / source.height());
    if (o.Offset > 0 && o.AppendOffsetHeight) height += o.Offset * height;
    return static_cast<int>(std::nearbyint(height));
}

int CoverEffects::FadeStart(int height, double offset) {
    return static_cast<int>(std::nearbyint(height - offset * height));
}

namespace {
// A soft blur: down-scaling and up-scaling again, twice, approximates a Gaussian of the radius.
QImage Blur(const QImage& image, float radius) {
    if (radius <= 1) return image;
    double factor = std::clamp(2.0 / radius, 0.02, 1.0);
    QSize small(std::max(1, static_cast<int>(image.width() * factor)), std::max(1, static_cast<int>(image.height() * factor)));
    QImage out = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out.scaled(small * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

QImage CoverEffects::VerticalBlurCrossFade(const QImage& source, const BlurCrossFadeOptions& o) {
    int height = o.Height > 0 ? o.Height : BlurCrossFadeHeight(source.size(), o);
    if (source.isNull() || o.DestinationWidth <= 0 || height <= 0) return {};
    QImage scaled = BasicScale(source, o.DestinationWidth).convertToFormat(QImage::Format_ARGB32);
    // Sharp layer: the picture, mirrored below its bottom edge.
    QImage sharp(o.DestinationWidth, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        int sy = y;
        int h = scaled.height();
        if (sy >= h) sy = std::max(0, 2 * h - 1 - sy);
        std::copy_n(reinterpret_cast<const QRgb*>(scaled.constScanLine(std::min(sy, h - 1))), o.DestinationWidth,
                    reinterpret_cast<QRgb*>(sharp.scanLine(y)));
    }
    auto grain = GrainOf(o.Dark);
    const int start = std::clamp(FadeStart(height, o.Offset), 0, height);
    // Above the fade the drawing is the sharp picture: only the rows from the fade on are blurred
    // and blended (the blur reads a band reaching its radius twice above them). Drawn on the UI
    // thread, a poster's cover costs that share of the work.
    const int bandTop = std::max(0, start - static_cast<int>(std::ceil(2 * o.BlurAmount)));
    const QImage soft = start < height ? Blur(sharp.copy(0, bandTop, o.DestinationWidth, height - bandTop), o.BlurAmount)
                                       : QImage();
    QImage out(o.DestinationWidth, height, QImage::Format_ARGB32);
    bool opaque = true;
    const float tint[3] = {static_cast<float>(o.Tint.redF()), static_cast<float>(o.Tint.greenF()),
                           static_cast<float>(o.Tint.blueF())};
    for (int y = 0; y < height; ++y) {
        auto* a = reinterpret_cast<const QRgb*>(sharp.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (y < start) {
            std::copy_n(a, o.DestinationWidth, d);
            for (int x = 0; x < o.DestinationWidth && opaque; ++x) opaque = qAlpha(a[x]) == 255;
            continue;
        }
        auto* b = reinterpret_cast<const QRgb*>(soft.constScanLine(y - bandTop));
        float w = CrossFadeWeight(y, start, o.FadeLength);
        for (int x = 0; x < o.DestinationWidth; ++x) {
            float c = grain.Minimum + (grain.Maximum - grain.Minimum) * NoiseHash(x, y);
            float rgb[3] = {qRed(b[x]) / 255.0f, qGreen(b[x]) / 255.0f, qBlue(b[x]) / 255.0f};
            float blended[3];
            for (int i = 0; i < 3; ++i) {
                float tinted = rgb[i] * tint[i];
                // Luminosity blend of the grain over the tinted blur, at the grain's alpha.
                blended[i] = tinted + (c - 0.5f) * grain.Alpha * 0.5f;
            }
            float sharpRgb[3] = {qRed(a[x]) / 255.0f, qGreen(a[x]) / 255.0f, qBlue(a[x]) / 255.0f};
            int channel[3];
            for (int i = 0; i < 3; ++i)
                channel[i] = std::clamp(static_cast<int>(std::lround((sharpRgb[i] + (blended[i] - sharpRgb[i]) * w) * 255)), 0, 255);
            // A clear part of the picture stays clear (what lies under the cover shows through).
            const int alpha = static_cast<int>(std::lround(qAlpha(a[x]) + (qAlpha(b[x]) - qAlpha(a[x])) * w));
            d[x] = qRgba(channel[0], channel[1], channel[2], std::clamp(alpha, 0, 255));
            opaque = opaque && alpha >= 255;
        }
    }
    // In a format the renderers draw as it is.
    return out.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

}  // namespace rz::app
