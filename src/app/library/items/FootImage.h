#pragma once

#include <QtQml/qqmlregistration.h>

#include "app/common/CoverImages.h"

namespace rz::app {

// A blurred cover with texts laid over its foot, drawn into the picture when it is decoded, so that
// no offscreen layer, mask or translucent layer is drawn over it in each frame:
// - `blurFoot` (a library tile, under its name): the foot fades into a blurred copy of itself (clear
//   down to 40 % of its height, blurred from 70 %), tinted from 55 % of its height (45 % black at the
//   foot);
// - `shadeFoot` (an immersive card's cover): the lower half darkens towards the foot (clear at the
//   middle, 72 % black at 0.45 of the half, 85 % at the foot), the picture's format kept (an opaque
//   one stays opaque);
// - `shadeCaption` (a suggestion's backdrop, under its caption): clear down to 30 % of its height,
//   then evenly darker down to 85 % black at the foot, the format kept as for `shadeFoot`, which
//   goes first when both are set.
class FootImage : public rz::app::BlurCoverImage {  // spelled whole: the QML type registrar resolves bases by name
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool blurFoot READ BlurFoot WRITE SetBlurFoot NOTIFY blurFootChanged)
    Q_PROPERTY(bool shadeFoot READ ShadeFoot WRITE SetShadeFoot NOTIFY shadeFootChanged)
    Q_PROPERTY(bool shadeCaption READ ShadeCaption WRITE SetShadeCaption NOTIFY shadeCaptionChanged)
public:
    explicit FootImage(QQuickItem* parent = nullptr);

    bool BlurFoot() const noexcept { return _blurFoot; }
    void SetBlurFoot(bool blur);
    bool ShadeFoot() const noexcept { return _shadeFoot; }
    void SetShadeFoot(bool shade);
    bool ShadeCaption() const noexcept { return _shadeCaption; }
    void SetShadeCaption(bool shade);

    // The picture with its foot blurred.
    static QImage WithBlurredFoot(const QImage& picture);
    // The picture with its foot shaded.
    static QImage WithShadedFoot(QImage picture);
    // The picture shaded under a caption.
    static QImage WithCaptionShade(QImage picture);

signals:
    void blurFootChanged();
    void shadeFootChanged();
    void shadeCaptionChanged();

protected:
    QImage DrawImage(QImage bitmap) override;

private:
    // A way of drawing changed: the picture shown is drawn again from the cache.
    void DrawAgain();

    bool _blurFoot = false;
    bool _shadeFoot = false;
    bool _shadeCaption = false;
};

}  // namespace rz::app
