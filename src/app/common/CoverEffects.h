#pragma once

#include <QImage>

namespace rz::app {

// The cover pictures' image pipeline, on the CPU: a uniform scale, and a vertical cross-fade from
// the sharp picture into a blurred, tinted, grained copy of it, extended downwards by mirroring.
class CoverEffects {
public:
    // Grain value of a scene pixel, 0 … 1, the same for the same pixel on every run.
    static float NoiseHash(int x, int y);
    // Weight of the blurred picture on a scene row: 0 up to `start`, easing to ~1 at start + length.
    static float CrossFadeWeight(int y, int start, int length);
    // The grain colour (grey level 0 … 1) and its alpha for a theme.
    struct Grain {
        float Alpha, Minimum, Maximum;
    };
    static Grain GrainOf(bool dark);

    // The picture scaled by destinationWidth / its width, in both directions.
    static QImage BasicScale(const QImage& source, int destinationWidth);

    struct BlurCrossFadeOptions {
        int DestinationWidth = 320;
        // The drawing's height; 0: the scaled picture's, grown by Offset when asked.
        int Height = 0;
        double Offset = 0.4;
        bool AppendOffsetHeight = true;
        int FadeLength = 68;
        float BlurAmount = 28;
        bool Dark = true;
        QColor Tint = Qt::white;
    };
    // Height of the drawn cover: the scaled picture, grown by Offset when asked.
    static int BlurCrossFadeHeight(QSize source, const BlurCrossFadeOptions& options);
    // The first row of the fade.
    static int FadeStart(int height, double offset);
    // A clear part of the picture stays clear; an opaque picture gives an opaque drawing.
    static QImage VerticalBlurCrossFade(const QImage& source, const BlurCrossFadeOptions& options);
};

}  // namespace rz::app
