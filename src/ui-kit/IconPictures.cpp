/*
 * Draws icons for QML from the image address itself: the id carries the colour, the path data and,
 * for outlines, the stroke width. requestImage checks those parts, writes them into a small SVG
 * document of 24 by 24 units and renders it at the wanted size. A bad id gives a null image.
 */
#include "ui-kit/IconPictures.h"

#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>

namespace rz::kit {
namespace {

const QString kProvider = QStringLiteral("kiticon");
constexpr int kMaxPathLength = 4096;
constexpr int kMaxSide = 1024;

// Only ASCII letters, digits, space, comma, point and minus pass. The path is put into a quoted
// SVG attribute without escaping, so quotes and angle brackets must stay out.
bool IsPath(QStringView path) {
    if (path.isEmpty() || path.size() > kMaxPathLength) return false;
    for (QChar c : path)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u' ' && c != u',' && c != u'.' && c != u'-')
            return false;
    return true;
}

}  // namespace

IconPictures::IconPictures() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

// Qt may call this from its image loading threads, so it works on locals and constants only.
QImage IconPictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QStringList parts = id.split(u'/');
    const bool stroked = parts.size() == 4 && parts[0] == u"stroke";
    const bool filled = parts.size() == 3 && parts[0] == u"fill";
    QSize side = requestedSize.isValid() ? requestedSize : QSize(24, 24);
    // Each side is cut separately: 3000 by 500 becomes 1024 by 500.
    side = side.boundedTo(QSize(kMaxSide, kMaxSide));
    if (size) *size = side;
    if (!stroked && !filled) return {};
    const QString& path = parts.last();
    // The colour stands just before the path in both forms, as "stroke/1.5/ff0000/M4 4" or
    // "fill/ff0000/M4 4".
    const QColor colour(u'#' + parts[parts.size() - 2]);
    bool widthOk = true;
    const double width = stroked ? parts[1].toDouble(&widthOk) : 0;
    if (!IsPath(path) || !colour.isValid() || !widthOk || width < 0 || width > 24) return {};

    // Opacity goes into an attribute of its own: "80ff0000" has its alpha first and gives
    // rgb(255,0,0) at about 0.5.
    const QString paint = QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    const QString look =
        stroked ? QStringLiteral("fill='none' stroke='%1' stroke-opacity='%2' stroke-width='%3' "
                                 "stroke-linecap='round' stroke-linejoin='round'")
                      .arg(paint)
                      .arg(colour.alphaF())
                      .arg(width)
                : QStringLiteral("fill='%1' fill-opacity='%2'").arg(paint).arg(colour.alphaF());
    QByteArray svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' "
                                    "viewBox='0 0 24 24'><path d='%1' %2/></svg>")
                         .arg(path, look)
                         .toUtf8();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    QImage picture(side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the icon is drawn over it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The view box is stretched over the whole picture: at 48 by 48 a stroke of 1.5 is 3 pixels
    // wide.
    renderer.render(&painter);
    painter.end();
    return picture;
}

QString IconPictures::MissingImageFormat(const QByteArray& format) {
    if (QImageReader::supportedImageFormats().contains(format)) return {};
    return QStringLiteral("Qt cannot read %1 pictures, so the program's icons cannot be drawn: its %1 image "
                          "plugin (imageformats/libq%1.so, in Debian's package libqt6svg6) is missing. "
                          "Install it and start the program again.")
        .arg(QString::fromLatin1(format));
}

void IconPictures::Install(QQmlEngine& engine) {
    // The engine takes ownership of the provider; a repeated call leaves the first one in place.
    if (!engine.imageProvider(kProvider)) engine.addImageProvider(kProvider, new IconPictures);
}

}  // namespace rz::kit
