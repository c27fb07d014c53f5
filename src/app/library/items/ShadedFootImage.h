#pragma once

#include <QtQml/qqmlregistration.h>

#include "ui-kit/ImageEx.h"

namespace rz::app {

// A card's cover: with `shadeFoot`, its lower half darkens towards the foot (clear at the middle,
// 72 % black at 0.45 of the half, 85 % at the foot) for the texts an immersive card lays over it,
// drawn into the picture when it is decoded, so no translucent layer is blended over every cover in
// each frame. The picture keeps its format (an opaque one stays opaque).
class ShadedFootImage : public rz::kit::ImageEx {  // spelled whole: the QML type registrar resolves bases by name
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shadeFoot READ ShadeFoot WRITE SetShadeFoot NOTIFY shadeFootChanged)
public:
    explicit ShadedFootImage(QQuickItem* parent = nullptr);

    bool ShadeFoot() const noexcept { return _shadeFoot; }
    void SetShadeFoot(bool shade);

    // The picture with its foot shaded.
    static QImage WithShadedFoot(QImage picture);

signals:
    void shadeFootChanged();

protected:
    QImage DrawImage(const QImage& bitmap) override;

private:
    bool _shadeFoot = false;
};

}  // namespace rz::app
