#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

class QQmlEngine;

namespace rz::kit {

// A card's resting shadow as one nine-patch picture for `image://kitshadow/<id>`, drawn in the calling
// thread: the four rings of a quarter of the shade each, grown outwards from the card by a quarter of
// the spread at a time, laid one over another, their hollow middle cut out under an opaque face.
// Every card of one look asks for the same address, so the renderer draws all their shadows from one
// texture in one batch, where four antialiased rounded bands a card cost it many vertices each.
class ShadowPictures : public QQuickImageProvider {
public:
    // Where the picture of a shadow lies: `margin` beyond the card's edges, moved down by the shadow's
    // offset, its corners `border` wide and high, stretched between them. `source` and a piece make
    // the address of that piece. An empty source for a shadow beyond the bounds of the pictures (the
    // card then draws its bands).
    struct Patch {
        QString Source;
        int Margin = 0;
        int Border = 0;
    };
    static Patch PatchOf(double spread, double radius, double offset, const QColor& shade, bool hollow);

    // The picture of the shadow, its card 2 * (Border - Margin) + 1 pixels wide; null when out of bounds.
    static QImage Paint(double spread, double radius, double offset, const QColor& shade, bool hollow);

    ShadowPictures();
    // A piece of the picture: `top` or `bottom`, the rows above or below its middle row; `left` or
    // `right`, the middle row left or right of its middle column; null for another name. The four
    // pieces around the middle draw it, so that the renderer fills nothing under the card's face.
    static QImage Piece(const QImage& picture, int border, QStringView piece);

    // The id is `<spread>/<radius>/<offset>/<rrggbb>/<alpha>/<hollow|filled>/<piece>`; a malformed one
    // gives an empty picture. The requested size is not used: the pieces are stretched.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to the engine unless it has one.
    static void Install(QQmlEngine& engine);
};

}  // namespace rz::kit
