#include "ui-kit/ImageEx.h"

#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "ui-kit/ImageCache.h"

namespace rz::kit {
namespace {

// A picture the software renderer draws with its painter, as it is: an opaque one row by row as a
// copy. The renderer's own node for it draws a pixmap copied from the picture, blends an opaque one
// pixel by pixel once it is given an alpha channel, and without one cuts what it hides out of the
// clip of every node under it (a card's face and shadow), which then go through the raster engine's
// span path, each 64 rows handed to a thread of its pool. Not opaque to the renderer, it cuts nothing.
class PaintedPicture : public QSGRenderNode {
public:
    explicit PaintedPicture(QQuickWindow& window) : _window(window) {}

    void Set(const QImage& image, const QRectF& source, const QRectF& target, bool smooth) {
        if (image.cacheKey() != _given.cacheKey()) {
            _given = image;
            // Drawn in a format of the painter's own: any other is converted at every frame.
            const auto format = image.format();
            _image = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                         ? image
                         : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                         : QImage::Format_RGB32);
        } else if (source == _source && target == _target && smooth == _smooth) {
            return;
        }
        _source = source;
        _target = target;
        _smooth = smooth;
        markDirty(QSGNode::DirtyMaterial);
    }

    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(
            _window.rendererInterface()->getResource(&_window, QSGRendererInterface::PainterResource));
        if (!painter) return;
        // The clip first: it is in the window's pixels, the transform places the picture. It is what
        // the frame draws again, cut by the clipping items above; a node out of it is asked too, with
        // none, and drawn without one it would show over its neighbours when scrolled out of a row.
        const QRegion clip = state->clipRegion() ? *state->clipRegion() : QRegion();
        if (clip.isEmpty()) return;
        painter->setClipRegion(clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::SmoothPixmapTransform, _smooth);
        painter->drawImage(_target, _image, _source);
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return _target; }

private:
    QQuickWindow& _window;
    QImage _given, _image;
    QRectF _source, _target;
    bool _smooth = false;
};

// Resumes the coroutine once: after the window's next polish (its layouts have placed their items),
// or when `wait` has passed without a frame. The window may go meanwhile.
class AfterLayout {
public:
    AfterLayout(QQuickWindow* window, std::chrono::milliseconds wait) : _window(window), _wait(wait) {}
    bool await_ready() const noexcept { return !_window; }
    void await_suspend(std::coroutine_handle<> waiting) {
        auto* gate = new QObject();
        auto done = std::make_shared<bool>(false);
        auto resume = [gate, waiting, done] {
            if (*done) return;
            *done = true;
            gate->deleteLater();
            waiting.resume();
        };
        QObject::connect(_window, &QQuickWindow::afterAnimating, gate,
                         [gate, resume] { QMetaObject::invokeMethod(gate, resume, Qt::QueuedConnection); },
                         Qt::DirectConnection);
        QTimer::singleShot(_wait, gate, resume);
        _window->update();
    }
    void await_resume() const noexcept {}

private:
    QPointer<QQuickWindow> _window;
    std::chrono::milliseconds _wait;
};

// Loads of pictures that finished, waiting to be shown. A picture shown between two frames asks its
// window for a frame of its own: a scrolling grid's covers arrive one after another, and each drew a
// frame between those of the scroll, and one shown out of view (a grid's cache rows) a frame that
// shows nothing new. While a window draws (a frame in the last kDrawing), a picture in view is shown
// in its next frame; one out of view in the first frame that has it in view (a scroll draws that
// frame anyway). Those left are shown once no window has drawn for kIdle (all in one frame), and a
// load whose item or window went ends there.
class WaitingPictures {
public:
    using InViewTest = bool (*)(QQuickItem*);
    static WaitingPictures& Shared() {
        static WaitingPictures pictures;
        return pictures;
    }
    // Whether a window drew a frame a moment ago: another follows.
    bool Drawing() const { return std::chrono::steady_clock::now() - _lastFrame < kDrawing; }
    void Add(QQuickItem* item, InViewTest inView, std::coroutine_handle<> waiting) {
        QQuickWindow* window = item->window();
        if (!window) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
            return;
        }
        _waiting.push_back({item, inView, waiting});
        if (std::find(_windows.begin(), _windows.end(), window) == _windows.end()) {
            _windows.emplace_back(window);
            // Before the frame's sync: a picture shown here is in this frame.
            QObject::connect(window, &QQuickWindow::afterAnimating, &_idle, [this] { OnFrame(); }, Qt::DirectConnection);
        }
        _idle.start();
    }

private:
    struct Waiting {
        QPointer<QQuickItem> Item;
        InViewTest InView;
        std::coroutine_handle<> Handle;
    };
    WaitingPictures() {
        _idle.setSingleShot(true);
        _idle.setInterval(kIdle);
        QObject::connect(&_idle, &QTimer::timeout, [this] { Resume([](const Waiting&) { return true; }); });
    }
    void OnFrame() {
        _lastFrame = std::chrono::steady_clock::now();
        if (_waiting.empty()) return;
        _idle.start();  // the moment of quiet starts again
        Resume([](const Waiting& w) { return !w.Item || !w.Item->window() || w.InView(w.Item); });
    }
    // Resumes the loads that `due` picks (each may add others meanwhile).
    template <typename Due>
    void Resume(Due due) {
        std::vector<std::coroutine_handle<>> ready;
        std::erase_if(_waiting, [&](const Waiting& w) {
            if (!due(w)) return false;
            ready.push_back(w.Handle);
            return true;
        });
        std::erase_if(_windows, [](const QPointer<QQuickWindow>& w) { return w.isNull(); });
        for (auto handle : ready) handle.resume();
    }
    static constexpr std::chrono::milliseconds kIdle{100};
    static constexpr std::chrono::milliseconds kDrawing{40};
    std::chrono::steady_clock::time_point _lastFrame;
    std::vector<Waiting> _waiting;
    std::vector<QPointer<QQuickWindow>> _windows;
    QTimer _idle;
};

// Plain members only: the awaiter is a temporary of the coroutine.
struct UntilShown {
    QQuickItem* Item;
    WaitingPictures::InViewTest InView;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { WaitingPictures::Shared().Add(Item, InView, waiting); }
    void await_resume() const noexcept {}
};

// Resumes the coroutine from the event loop.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// The loads of pictures in view that run (UI thread), and the loads out of view that wait for them.
struct InViewLoads {
    int Running = 0;
    std::vector<std::coroutine_handle<>> Waiting;
};
InViewLoads& Loads() {
    static InViewLoads loads;
    return loads;
}

// Counts a load of a picture in view while it lives; the last one lets the waiting loads go.
class InViewLoad {
public:
    InViewLoad() { ++Loads().Running; }
    InViewLoad(const InViewLoad&) = delete;
    InViewLoad& operator=(const InViewLoad&) = delete;
    ~InViewLoad() {
        auto& loads = Loads();
        if (--loads.Running > 0) return;
        for (auto waiting : std::exchange(loads.Waiting, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
};

struct UntilNoInViewLoad {
    bool await_ready() const noexcept { return Loads().Running == 0; }
    void await_suspend(std::coroutine_handle<> waiting) { Loads().Waiting.push_back(waiting); }
    void await_resume() const noexcept {}
};

}  // namespace

ImageEx::ImageEx(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void ImageEx::SetSource(const QUrl& source) {
    if (_source == source) return;
    _source = source;
    emit sourceChanged();
    auto uri = source.isEmpty() ? _holderImage : source;
    if (uri.isEmpty() || !IsLoaded()) return;
    TryLoadImage(_source);
}

void ImageEx::SetHolderImage(const QUrl& holder) {
    if (_holderImage == holder) return;
    _holderImage = holder;
    emit holderImageChanged();
}

void ImageEx::SetEnableDiskCache(bool enable) {
    if (_enableDiskCache == enable) return;
    _enableDiskCache = enable;
    emit enableDiskCacheChanged();
}

void ImageEx::SetDecodeWidth(qreal width) {
    if (qFuzzyCompare(_decodeWidth, width)) return;
    _decodeWidth = width;
    emit decodeSizeChanged();
}

void ImageEx::SetDecodeHeight(qreal height) {
    if (qFuzzyCompare(_decodeHeight, height)) return;
    _decodeHeight = height;
    emit decodeSizeChanged();
}

void ImageEx::SetCacheSubFolder(const QString& folder) {
    if (_cacheSubFolder == folder) return;
    _cacheSubFolder = folder;
    emit cacheSubFolderChanged();
}

void ImageEx::SetRadius(qreal radius) {
    if (qFuzzyCompare(_radius, radius)) return;
    _radius = radius;
    emit radiusChanged();
    // The corners are cut at decode.
    DecodeShownAgain();
}

void ImageEx::SetFillMode(FillMode mode) {
    if (_fillMode == mode) return;
    _fillMode = mode;
    emit fillModeChanged();
    DecodeShownAgain();
}

void ImageEx::SetHorizontalAlignment(int alignment) {
    if (_horizontalAlignment == alignment) return;
    _horizontalAlignment = alignment;
    emit alignmentChanged();
    DecodeShownAgain();
}

void ImageEx::SetVerticalAlignment(int alignment) {
    if (_verticalAlignment == alignment) return;
    _verticalAlignment = alignment;
    emit alignmentChanged();
    DecodeShownAgain();
}

void ImageEx::DecodeShownAgain() {
    if (!_image.isNull() && !_loading && IsLoaded()) LoadAsync(_lastUri, true);
    else update();
}

void ImageEx::reload() {
    _lastUri.clear();
    if (IsLoaded()) TryLoadImage(_source);
}

namespace {
std::function<std::string()>& DefaultCacheSubFolder() {
    static std::function<std::string()> folder;
    return folder;
}
}  // namespace

void ImageEx::UseDefaultCacheSubFolder(std::function<std::string()> folder) { DefaultCacheSubFolder() = std::move(folder); }

std::string ImageEx::GetCacheSubFolder() const {
    if (!_cacheSubFolder.isEmpty()) return _cacheSubFolder.toStdString();
    const auto& folder = DefaultCacheSubFolder();
    return folder ? folder() : std::string();
}
core::HttpHeaders ImageEx::GetHeaders() const { return {}; }
QImage ImageEx::DrawImage(QImage bitmap) { return bitmap; }
ImageEx::PictureRequest ImageEx::PictureFor(QSize drawn, ImagePlacement placement) const { return {drawn, placement}; }

bool ImageEx::IsLoaded() const { return isComponentComplete() && window() != nullptr; }

bool ImageEx::IsInView() const {
    auto* shownIn = window();
    // The item's own visibility often waits for the picture (`visible: status === ImageEx.Ready`).
    if (!shownIn || (parentItem() && !parentItem()->isVisible())) return false;
    QRectF shown = mapRectToScene(boundingRect()) & QRectF(0, 0, shownIn->width(), shownIn->height());
    for (auto* above = parentItem(); above && !shown.isEmpty(); above = above->parentItem())
        if (above->clip()) shown &= above->mapRectToScene(above->boundingRect());
    return !shown.isEmpty();
}

void ImageEx::componentComplete() {
    QQuickItem::componentComplete();
    if (IsLoaded() && !_loadedOnce) {
        _loadedOnce = true;
        TryLoadImage(_source);
    }
}

void ImageEx::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window && isComponentComplete() && !_loadedOnce) {
        _loadedOnce = true;
        TryLoadImage(_source);
    }
}

bool ImageEx::HasDecodeSize() const {
    return (_decodeWidth > 0 || width() >= 1) && (_decodeHeight > 0 || height() >= 1);
}

void ImageEx::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A card moves on every scroll step: only a new size asks for a decode.
    if (newGeometry.size() == oldGeometry.size()) return;
    if (_waitingForSize && HasDecodeSize()) {
        TryLoadImage(_source);
        return;
    }
    MaybeDecodeAgain();
}

void ImageEx::MaybeDecodeAgain() {
    // Decoded at the item's size: grown by more than a tenth (a layout that settled after the load, a
    // larger window), the picture is decoded again at the new size and the old one shown meanwhile.
    if (_decodeWidth > 0 || _decodeHeight > 0 || _image.isNull() || _loading || _decodingAgain || !IsLoaded()) return;
    const qreal dpr = window()->effectiveDevicePixelRatio();
    // A fitted picture fills the item along one side only.
    const bool grown = _fillMode == PreserveAspectFit
                           ? std::min(width() * dpr / _image.width(), height() * dpr / _image.height()) > 1.1
                           : width() * dpr > _image.width() * 1.1 || height() * dpr > _image.height() * 1.1;
    if (grown) {
        _decodingAgain = true;
        LoadAsync(_lastUri, true);
    }
}

void ImageEx::TryLoadImage(QUrl uri) {
    if (uri.isEmpty()) uri = _holderImage;
    if (uri == _lastUri || !IsLoaded()) return;
    // A picture decoded before the layout gave the item its size would be decoded whole.
    _waitingForSize = !uri.isEmpty() && !HasDecodeSize();
    if (_waitingForSize) return;
    _lastUri = uri;
    _decodingAgain = false;
    SetImage({});
    LoadAsync(uri);
}

QCoro::Task<> ImageEx::LoadAsync(QUrl uri, bool keepShown) {
    if (uri.isEmpty()) {
        SetLoading(false);
        SetStatus(Null);
        co_return;
    }
    QPointer<ImageEx> self(this);
    auto generation = ++_generation;
    std::unique_ptr<ImageCache> cache;
    try {
        cache = std::make_unique<ImageCache>(GetCacheSubFolder());
    } catch (const std::exception& ex) {
        spdlog::warn("Image not loaded: {}", ex.what());
        if (keepShown) {
            _decodingAgain = false;
            co_return;
        }
        SetStatus(Error);
        if (!_holderImage.isEmpty() && uri != _holderImage) TryLoadImage(_holderImage);
        emit imageFailed();
        co_return;
    }
    if (!keepShown) {
        SetLoading(true);
        SetStatus(Loading);
    }
    // The picture is asked once the window has laid out its items: its size and whether it is in view
    // are then those shown (a card is made before its row places it). A window that draws no frame
    // (not shown) lets it go after a moment.
    if (window()) {
        co_await AfterLayout(window(), kLayoutWait);
        if (!self || generation != self->_generation) co_return;  // destroyed or overtaken
    }
    // Pictures in view go first: one out of view waits a turn (the others of its frame make up their
    // minds) and then until no picture in view is loading.
    std::optional<InViewLoad> inView;
    if (IsInView()) {
        inView.emplace();
    } else {
        co_await NextTurn();
        co_await UntilNoInViewLoad();
        if (!self || generation != self->_generation) co_return;
    }
    QSize decodeSize;
    qreal cornerRadius = 0;
    {
        qreal w = _decodeWidth > 0 ? _decodeWidth : width();
        qreal h = _decodeHeight > 0 ? _decodeHeight : height();
        qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        if (w >= 1 && h >= 1) {
            decodeSize = QSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr)));
            // In the picture's pixels: it is drawn at the item's size (cropped to its aspect).
            if (_radius > 0) cornerRadius = _radius * decodeSize.width() / std::max<qreal>(1, width());
        }
    }
    const PictureRequest asShown{decodeSize, {_fillMode == PreserveAspectFit,
                                              Qt::Alignment(_horizontalAlignment | _verticalAlignment)}};
    const PictureRequest request = decodeSize.isValid() ? PictureFor(decodeSize, asShown.Placement) : asShown;
    // A drawing made of its picture otherwise is rounded once drawn, not the picture inside it.
    const qreal drawnRadius = request == asShown ? 0 : std::exchange(cornerRadius, 0);
    QImage image;
    bool failed = false;
    try {
        std::string text = uri.isLocalFile() ? uri.toString().toStdString() : uri.toString(QUrl::FullyEncoded).toStdString();
        image = co_await cache->FetchAsync(text, GetHeaders(), request.Size, _enableDiskCache, cornerRadius,
                                           request.Placement);
    } catch (const std::exception& ex) {
        failed = true;
        spdlog::debug("Image load failed: {}", ex.what());
    }
    if (!self || generation != self->_generation) co_return;  // destroyed or overtaken
    if (const bool shown = IsInView(); !shown || WaitingPictures::Shared().Drawing()) {
        if (!shown) inView.reset();  // the loads out of view that wait for it go on
        co_await UntilShown{this, shown ? +[](QQuickItem*) { return true; }
                                        : +[](QQuickItem* item) { return static_cast<ImageEx*>(item)->IsInView(); }};
        if (!self || generation != self->_generation) co_return;
    }
    if (keepShown) {
        // The picture shown stays when the new decode fails; otherwise it takes its place.
        _decodingAgain = false;
        if (failed) co_return;
        try {
            SetImage(Drawn(std::move(image), drawnRadius));
        } catch (const std::exception& ex) {
            spdlog::debug("Image drawing failed: {}", ex.what());
            co_return;
        }
        MaybeDecodeAgain();
        co_return;
    }
    if (failed) {
        SetLoading(false);
        SetStatus(Error);
        if (!_holderImage.isEmpty() && uri != _holderImage) TryLoadImage(_holderImage);
        emit imageFailed();
        co_return;
    }
    try {
        SetImage(Drawn(std::move(image), drawnRadius));
        SetLoading(false);
        SetStatus(Ready);
        emit imageLoaded();
    } catch (const std::exception& ex) {
        spdlog::debug("Image drawing failed: {}", ex.what());
        SetLoading(false);
        SetStatus(Error);
        if (!_holderImage.isEmpty() && uri != _holderImage) TryLoadImage(_holderImage);
        emit imageFailed();
    }
}

QImage ImageEx::Drawn(QImage picture, qreal radius) {
    QImage drawn = DrawImage(std::move(picture));
    return radius > 0 && !drawn.isNull() ? RoundCorners(drawn, radius) : drawn;
}

void ImageEx::SetLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    emit isImageLoadingChanged();
}

void ImageEx::SetStatus(Status status) {
    if (_status == status) return;
    _status = status;
    emit statusChanged();
}

void ImageEx::SetImage(QImage image) {
    bool had = !_image.isNull();
    const QSize size = _image.size();
    _image = std::move(image);
    if (_image.size() != size) emit imageSizeChanged();
    _imageDirty = true;
    update();
    if (had != !_image.isNull()) emit hasImageChanged();
}

QSGNode* ImageEx::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (_image.isNull() || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    const QSizeF img = _image.size();
    // Where the spare room goes: 0 before, 1 after, a half each side.
    const auto share = [](int alignment, int before, int after) {
        return alignment & before ? 0.0 : alignment & after ? 1.0 : 0.5;
    };
    const qreal sx = share(_horizontalAlignment, Qt::AlignLeft, Qt::AlignRight);
    const qreal sy = share(_verticalAlignment, Qt::AlignTop, Qt::AlignBottom);
    QRectF source, target;
    if (_fillMode == PreserveAspectFit) {
        // Uniform to fit: the whole picture inside the item.
        const qreal scale = std::min(width() / img.width(), height() / img.height());
        const QSizeF shown(img.width() * scale, img.height() * scale);
        source = QRectF(QPointF(0, 0), img);
        target = QRectF(QPointF((width() - shown.width()) * sx, (height() - shown.height()) * sy), shown);
    } else {
        // Uniform to fill: the part of the picture with the item's aspect ratio that the alignment keeps.
        const qreal scale = std::max(width() / img.width(), height() / img.height());
        const QSizeF visible(width() / scale, height() / scale);
        source = QRectF(QPointF((img.width() - visible.width()) * sx, (img.height() - visible.height()) * sy), visible);
        target = boundingRect();
    }
    // Pixel for pixel it is copied: a smoothed picture goes through the raster engine's span path
    // whatever its scale, which hands each 64 rows to a thread of its pool.
    const bool smooth = source.size() != target.size();
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto* node = static_cast<PaintedPicture*>(old);
        if (!node) node = new PaintedPicture(*window());
        node->Set(_image, source, target, smooth);
        _imageDirty = false;
        return node;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        _imageDirty = true;
    }
    if (_imageDirty) {
        node->setTexture(window()->createTextureFromImage(_image));
        _imageDirty = false;
    }
    node->setSourceRect(source);
    node->setRect(target);
    node->setFiltering(smooth ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}

}  // namespace rz::kit
