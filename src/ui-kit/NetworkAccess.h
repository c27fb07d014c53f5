#pragma once

#include <QQmlNetworkAccessManagerFactory>

class QQmlEngine;

namespace rz::kit {

// The network access of QML engines, which every picture a plain Image, BorderImage or
// AnimatedImage asks for goes through, and so does an <img> in a text shown as rich text. Remote
// pictures go through ImageEx and the bounds of its cache; this access fetches nothing from a
// network: a request for any address but a data: one fails at once. A data: picture is taken only
// when the kit's decoder would decode it whole (a raster picture, at most MaxPictureBytes, its
// decode within MaxDecodeBytes). No request pipelines: Qt Quick asks for it on every picture.
class NetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;

    // Gives the engine the shared factory unless it has one already (before it loads any QML).
    static void Install(QQmlEngine& engine);
};

}  // namespace rz::kit
