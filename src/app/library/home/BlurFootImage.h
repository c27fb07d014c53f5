#pragma once

#include <QtQml/qqmlregistration.h>

#include "ui-kit/ImageEx.h"

namespace rz::app {

// A library tile's picture: with `blurFoot`, its foot fades into a blurred copy of itself (clear down
// to 40 % of its height, blurred from 70 %), drawn into the picture when it is decoded, so no
// offscreen layer or mask draws the tile.
class BlurFootImage : public rz::kit::ImageEx {  // spelled whole: the QML type registrar resolves bases by name
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool blurFoot READ BlurFoot WRITE SetBlurFoot NOTIFY blurFootChanged)
public:
    explicit BlurFootImage(QQuickItem* parent = nullptr);

    bool BlurFoot() const noexcept { return _blurFoot; }
    void SetBlurFoot(bool blur);

    // The picture with its foot blurred.
    static QImage WithBlurredFoot(const QImage& picture);

signals:
    void blurFootChanged();

protected:
    QImage DrawImage(const QImage& bitmap) override;

private:
    bool _blurFoot = false;
};

}  // namespace rz::app
