#pragma once

#include <QImage>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/HttpClient.h"
#include "ui-kit/ImageCache.h"

namespace rz::kit {

// A remote or local picture drawn to fill the item (uniformly scaled, the overflow cropped),
// fetched through ImageCache. `CachedImage` in QML wraps it with the fade-in and the shimmer.
// A load that a newer source overtakes finishes without showing its picture. Without a decode size
// the picture is decoded at the item's size: a load waits until the item has one, and an item that
// grows well past its picture decodes it again (showing the old one meanwhile). A load starts with
// the window's next frame, once the layout placed the item; pictures in view load first, those out
// of view once none in view is loading. `radius` rounds the corners: the picture is cut round when it
// is decoded (transparent corners), so no layer or mask draws it. `fillMode` PreserveAspectFit draws
// the whole picture inside the item instead; the alignments (Qt's, as Image's) place the part kept or
// the picture fitted.
class ImageEx : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ GetStatus NOTIFY statusChanged)
    Q_PROPERTY(QSize imageSize READ ImageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QUrl source READ Source WRITE SetSource NOTIFY sourceChanged)
    Q_PROPERTY(QUrl holderImage READ HolderImage WRITE SetHolderImage NOTIFY holderImageChanged)
    Q_PROPERTY(bool isImageLoading READ IsImageLoading NOTIFY isImageLoadingChanged)
    Q_PROPERTY(bool hasImage READ HasImage NOTIFY hasImageChanged)
    Q_PROPERTY(bool enableDiskCache READ EnableDiskCache WRITE SetEnableDiskCache NOTIFY enableDiskCacheChanged)
    Q_PROPERTY(qreal decodeWidth READ DecodeWidth WRITE SetDecodeWidth NOTIFY decodeSizeChanged)
    Q_PROPERTY(qreal decodeHeight READ DecodeHeight WRITE SetDecodeHeight NOTIFY decodeSizeChanged)
    Q_PROPERTY(QString cacheSubFolder READ CacheSubFolder WRITE SetCacheSubFolder NOTIFY cacheSubFolderChanged)
    Q_PROPERTY(qreal radius READ Radius WRITE SetRadius NOTIFY radiusChanged)
    Q_PROPERTY(FillMode fillMode READ GetFillMode WRITE SetFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(int horizontalAlignment READ HorizontalAlignment WRITE SetHorizontalAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(int verticalAlignment READ VerticalAlignment WRITE SetVerticalAlignment NOTIFY alignmentChanged)
public:
    // As Image's: nothing asked, shown, loading, failed.
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)
    // Image's values of the same names.
    enum FillMode { PreserveAspectFit = 1, PreserveAspectCrop = 2 };
    Q_ENUM(FillMode)

    explicit ImageEx(QQuickItem* parent = nullptr);

    Status GetStatus() const noexcept { return _status; }
    // Pixels of the decoded picture shown; empty without one.
    QSize ImageSize() const { return _image.size(); }

    QUrl Source() const { return _source; }
    void SetSource(const QUrl& source);
    QUrl HolderImage() const { return _holderImage; }
    void SetHolderImage(const QUrl& holder);
    bool IsImageLoading() const { return _loading; }
    bool HasImage() const { return !_image.isNull(); }
    bool EnableDiskCache() const { return _enableDiskCache; }
    void SetEnableDiskCache(bool enable);
    // Size of the decoded picture in device-independent pixels; 0 means the item's size.
    qreal DecodeWidth() const { return _decodeWidth; }
    void SetDecodeWidth(qreal width);
    qreal DecodeHeight() const { return _decodeHeight; }
    void SetDecodeHeight(qreal height);
    QString CacheSubFolder() const { return _cacheSubFolder; }
    void SetCacheSubFolder(const QString& folder);
    // Corner radius in device-independent pixels; 0 draws square corners.
    qreal Radius() const { return _radius; }
    void SetRadius(qreal radius);
    FillMode GetFillMode() const noexcept { return _fillMode; }
    void SetFillMode(FillMode mode);
    int HorizontalAlignment() const noexcept { return _horizontalAlignment; }
    void SetHorizontalAlignment(int alignment);
    int VerticalAlignment() const noexcept { return _verticalAlignment; }
    void SetVerticalAlignment(int alignment);

    // Where a picture that names no `cacheSubFolder` keeps its files, asked at each load (none: the
    // cache's root). The shell names the open configuration's folder, the one its settings page
    // measures and clears.
    static void UseDefaultCacheSubFolder(std::function<std::string()> folder);

    // Loads `source` again even when it is the one shown (after a theme change, for instance).
    Q_INVOKABLE void reload();
    // The URL of the load in progress or of the picture shown.
    QUrl LastUri() const { return _lastUri; }
    // Whether some of it lies in the window's view: its parent shown, not cut away by a clipping item
    // above it nor lying outside the window.
    bool IsInView() const;

signals:
    void sourceChanged();
    void holderImageChanged();
    void isImageLoadingChanged();
    void hasImageChanged();
    void enableDiskCacheChanged();
    void decodeSizeChanged();
    void cacheSubFolderChanged();
    void radiusChanged();
    void fillModeChanged();
    void alignmentChanged();
    void imageLoaded();
    void imageFailed();
    void statusChanged();
    void imageSizeChanged();

protected:
    // The cache sub-folder (default: `cacheSubFolder`, else the default sub-folder).
    virtual std::string GetCacheSubFolder() const;
    // Headers of each request (default: none).
    virtual core::HttpHeaders GetHeaders() const;
    // Turns the decoded picture into what is shown (default: unchanged). It is handed over, so that
    // an override can draw on it without a copy.
    virtual QImage DrawImage(QImage bitmap);
    // How the picture is decoded for a drawing of `drawn` pixels (default: at that size, placed as the
    // fill mode and alignments say). DrawImage makes the drawing, of `drawn` pixels, from what it gives;
    // a picture asked otherwise has the drawing's corners rounded, not its own.
    struct PictureRequest {
        QSize Size;
        ImagePlacement Placement;
        bool operator==(const PictureRequest& other) const {
            return Size == other.Size && Placement.Fit == other.Placement.Fit &&
                   Placement.Alignment == other.Placement.Alignment;
        }
    };
    virtual PictureRequest PictureFor(QSize drawn, ImagePlacement placement) const;

    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    // How long a load waits for a frame of its window before it goes without one.
    static constexpr std::chrono::milliseconds kLayoutWait{100};
    bool IsLoaded() const;
    void TryLoadImage(QUrl uri);
    // keepShown: the picture shown stays, and the status with it, until the new one is there.
    QCoro::Task<> LoadAsync(QUrl uri, bool keepShown = false);
    // DrawImage, its corners then rounded by `radius` pixels.
    QImage Drawn(QImage picture, qreal radius);
    void SetLoading(bool loading);
    void SetStatus(Status status);
    // The decode size is known: given, or the item's own.
    bool HasDecodeSize() const;
    // Decodes the picture again when the item grew well past the picture shown.
    void MaybeDecodeAgain();
    void SetImage(QImage image);
    // A setting of how the picture is decoded changed: one shown is decoded again, shown meanwhile.
    void DecodeShownAgain();

    QUrl _source;
    QUrl _holderImage;
    QUrl _lastUri;
    bool _loading = false;
    bool _enableDiskCache = true;
    qreal _decodeWidth = 0;
    qreal _decodeHeight = 0;
    QString _cacheSubFolder;
    qreal _radius = 0;
    FillMode _fillMode = PreserveAspectCrop;
    int _horizontalAlignment = Qt::AlignHCenter;
    int _verticalAlignment = Qt::AlignVCenter;
    QImage _image;
    bool _imageDirty = false;
    bool _loadedOnce = false;
    bool _waitingForSize = false;
    bool _decodingAgain = false;
    Status _status = Null;
    std::uint64_t _generation = 0;
};

}  // namespace rz::kit
