#pragma once

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/HttpClient.h"
#include "ui-kit/ImageEx.h"

namespace rz::app {

// The headers of a cover's requests, given by the shell for the open source (the user agent, and the
// Emby authorisation for its own server's images); none until it gives them.
class CoverHeaders {
public:
    using Source = std::function<core::HttpHeaders(const QUrl& address)>;
    static void Use(Source source);
    static core::HttpHeaders For(const QUrl& address);
};

// A cover of a media item: the kit's picture (cached in the open configuration's folder, decoded at
// the item's size) with the headers the open source's server asks for.
class BasicCoverImage : public rz::kit::ImageEx {  // spelled whole: the QML type registrar resolves bases by name
    Q_OBJECT
    QML_ELEMENT
public:
    using kit::ImageEx::ImageEx;

protected:
    core::HttpHeaders GetHeaders() const override;
};

// A cover that fades at its foot into a blurred, grained copy of itself, extended downwards by its
// mirror image. The drawing has the item's size (or the decode size): with `shouldAppendOffsetHeight`
// the picture covers its top 1 / (1 + offset) (its own top kept, its overflow cut) and its mirror the
// rest, else the picture covers it all; the fade starts at (1 - offset) of the height.
class BlurCoverImage : public rz::kit::ImageEx {  // spelled whole, as above
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double offset READ Offset WRITE SetOffset NOTIFY offsetChanged)
    Q_PROPERTY(bool shouldAppendOffsetHeight READ ShouldAppendOffsetHeight WRITE SetShouldAppendOffsetHeight
                   NOTIFY shouldAppendOffsetHeightChanged)
public:
    explicit BlurCoverImage(QQuickItem* parent = nullptr);
    double Offset() const noexcept { return _offset; }
    void SetOffset(double offset);
    bool ShouldAppendOffsetHeight() const noexcept { return _appendOffsetHeight; }
    void SetShouldAppendOffsetHeight(bool append);

    // The picture of a drawing of `drawn` pixels.
    static PictureRequest PictureOf(QSize drawn, double offset, bool appendOffsetHeight);

signals:
    void offsetChanged();
    void shouldAppendOffsetHeightChanged();

protected:
    core::HttpHeaders GetHeaders() const override;
    PictureRequest PictureFor(QSize drawn, kit::ImagePlacement placement) const override;
    QImage DrawImage(QImage bitmap) override;

private:
    double _offset = 0.4;
    bool _appendOffsetHeight = true;
};

}  // namespace rz::app
