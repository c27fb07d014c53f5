#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

namespace rz::kit {

// Draws the kit's line and filled icons (PathIcon.qml) as pictures for `image://kiticon/<id>`, in the
// calling thread, so that an icon shows in the frame that first draws it and a new colour in the next.
// The id is `stroke/<width>/<colour>/<path>` (stroke width in units of the 24×24 box) or
// `fill/<colour>/<path>`, the colour as hex digits (rrggbb or aarrggbb), the path an SVG path of
// letters, digits, spaces, commas, dots and minus signs. The requested size is the picture's size in
// pixels. A malformed id gives an empty picture.
class IconPictures : public QQuickImageProvider {
public:
    IconPictures();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Empty when Qt reads pictures of the format (Qt's image plugin for it is there); otherwise a
    // sentence saying what is missing. The connectors' icons are SVG files.
    static QString MissingImageFormat(const QByteArray& format = "svg");

    // Adds the provider to the engine unless it has one.
    static void Install(QQmlEngine& engine);
};

}  // namespace rz::kit
