#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

class QQmlEngine;

namespace rz::kit {

// A settled card's shadow and the edge of its face as one nine-patch picture for
// `image://kitcard/<id>`, drawn in the calling thread: the four rings of a quarter of the shade each,
// grown outwards from the card by a quarter of the spread at a time and laid one over another, the
// shadow moved down by its offset, and over them the face with its stroke, as a rounded Rectangle
// draws them. Every card of one look asks for the same address, so the renderer draws all their
// shadows and rounded edges from one texture in one batch, where antialiased rounded rectangles cost
// it many vertices and a blended fill of every pixel of each card.
class CardPictures : public QQuickImageProvider {
public:
    // A card's look; its colours are drawn at eight bits a channel, as its address writes them.
    struct Look {
        double Spread = 0;
        double Radius = 0;
        double Offset = 0;
        QColor Shade;
        QColor Face;
        QColor Stroke;
        double StrokeWidth = 0;
    };
    // Where the picture lies: `margin` beyond the card's edges, moved down by the shadow's offset,
    // its corners `border` wide and high, stretched between them; its middle is of one colour,
    // `middle` (the face over the shade under it). `source` and `/frame/<width>x<height>` make the
    // address of a card's whole picture. An empty source for a look beyond the bounds of the pictures
    // (the card then draws its bands and face).
    struct Patch {
        QString Source;
        int Margin = 0;
        int Border = 0;
        QColor Middle;
    };
    static Patch PatchOf(const Look& look);

    // The picture, its card 2 * (Border - Margin) + 1 pixels wide; null when out of bounds.
    static QImage Paint(const Look& look);

    CardPictures();
    // The whole picture of a card of `card` pixels, its shadow reaching `margin` beyond it: the corners
    // kept, the middle row and column repeated between them, as a nine-patch stretches them without
    // smoothing, the face's middle included. Drawn as it is, it costs the software renderer a plain copy
    // where a stretched picture is scaled pixel by pixel. Null for a card too small for the corners or
    // too large.
    static QImage Frame(const QImage& picture, int border, int margin, QSize card);

    // The id is `<spread>/<radius>/<offset>/<shade>/<face>/<stroke>/<stroke width>/frame/<width>x<height>`,
    // the whole picture of a card of that size, colours as `aarrggbb`; a malformed one gives an empty
    // picture. The requested size is not used.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to the engine unless it has one.
    static void Install(QQmlEngine& engine);
};

}  // namespace rz::kit
