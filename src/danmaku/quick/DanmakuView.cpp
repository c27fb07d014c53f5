#include "danmaku/quick/DanmakuView.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <spdlog/spdlog.h>

#include "core/Text.h"
#include "danmaku/engine/EngineLog.h"
#include "danmaku/quick/QtTextPainter.h"

void qml_register_types_RarezoRurozo_Danmaku();

namespace rz::danmaku {
namespace {

// Where a comment's ink lies in the item, whole device pixels at its picture's size. Only the ink is
// drawn: a software rasteriser pays for every pixel, and a comment's box is a quarter or more
// transparent rows and columns around its glyphs.
QRectF InkRect(const Sprite& s, const ImageBitmap& bitmap, float scale) {
    const QRect& ink = bitmap.Ink;
    const float kx = s.Width / std::max(1, bitmap.Image.width());
    const float ky = s.Height / std::max(1, bitmap.Image.height());
    return QRectF((std::round(s.X) + ink.x() * kx) / scale, (std::round(s.Y) + ink.y() * ky) / scale,
                  ink.width() * kx / scale, ink.height() * ky / scale);
}

// The nodes of the comments on screen and their textures; lives and dies on the render thread.
// The pictures that come in one frame (the comments laid out together) are packed into one texture,
// a sheet: the nodes of a sheet draw in one batch, where a texture of each comment would cost a draw
// call each (the window's shared atlas is sized for its first frame and holds few comments).
class CommentsNode : public QSGNode {
public:
    ~CommentsNode() override = default;

    void Sync(QQuickWindow* window, const std::vector<Sprite>& sprites, float scale) {
        ++_frame;
        std::vector<const ImageBitmap*> fresh;
        for (const auto& s : sprites) {
            auto* bitmap = dynamic_cast<const ImageBitmap*>(s.Bitmap.get());
            if (!bitmap) continue;
            auto& entry = _textures[bitmap];
            if (!entry.Sheet) {
                entry.Keep = s.Bitmap;
                fresh.push_back(bitmap);
            }
            entry.Frame = _frame;
        }
        Pack(window, fresh);
        std::size_t used = 0;
        for (const auto& s : sprites) {
            auto* bitmap = dynamic_cast<const ImageBitmap*>(s.Bitmap.get());
            if (!bitmap) continue;
            const auto& entry = _textures[bitmap];
            const QRectF rect = InkRect(s, *bitmap, scale);
            if (used == _nodes.size()) {
                // Complete before it joins the tree: the software renderer reads a node as it is added.
                // A comment lies on whole device pixels at its picture's size: each pixel is one texel, so
                // the nearest texel is exact, and a software rasteriser samples one instead of four.
                auto* node = new QSGSimpleTextureNode;
                node->setFiltering(QSGTexture::Nearest);
                node->setTexture(entry.Sheet->Texture.get());
                node->setSourceRect(entry.Source);
                node->setRect(rect);
                appendChildNode(node);
                _nodes.push_back(node);
                ++used;
                continue;
            }
            auto* node = _nodes[used++];
            node->setTexture(entry.Sheet->Texture.get());
            node->setSourceRect(entry.Source);
            node->setRect(rect);
        }
        while (_nodes.size() > used) {
            removeChildNode(_nodes.back());
            delete _nodes.back();
            _nodes.pop_back();
        }
        // A sheet goes with the last of its comments.
        std::erase_if(_textures, [this](const auto& kv) { return kv.second.Frame != _frame; });
    }

private:
    struct SheetTexture {
        std::unique_ptr<QSGTexture> Texture;
    };
    struct Entry {
        std::shared_ptr<CommentBitmap> Keep;
        std::shared_ptr<SheetTexture> Sheet;
        QRect Source;  // the ink's place on the sheet
        std::uint64_t Frame = 0;
    };

    // Rows of inks left to right, a transparent pixel between any two, in sheets of at most
    // SheetSide pixels high (one ink higher than that has a sheet of its own).
    void Pack(QQuickWindow* window, const std::vector<const ImageBitmap*>& fresh) {
        constexpr int SheetSide = 2048, Gap = 1;
        std::size_t first = 0;
        while (first < fresh.size()) {
            // Rows of up to 1024 pixels (fewer when all fit in less), or the widest ink.
            int widest = 0, total = 0;
            for (std::size_t i = first; i < fresh.size(); ++i) {
                widest = std::max(widest, fresh[i]->Ink.width());
                total += fresh[i]->Ink.width() + Gap;
            }
            const int width = std::max({widest, std::min(total, 1024), 1});
            std::vector<QPoint> at;
            int x = 0, y = 0, row = 0;
            std::size_t end = first;
            for (; end < fresh.size(); ++end) {
                const QSize size = fresh[end]->Ink.size();
                if (x > 0 && x + size.width() > width) {
                    x = 0;
                    y += row + Gap;
                    row = 0;
                }
                if (y > 0 && y + size.height() > SheetSide) break;  // the rest on the next sheet
                at.emplace_back(x, y);
                x += size.width() + Gap;
                row = std::max(row, size.height());
            }
            QImage image(width, std::max(1, y + row), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            auto sheet = std::make_shared<SheetTexture>();
            for (std::size_t i = first; i < end; ++i) {
                const ImageBitmap& bitmap = *fresh[i];
                const QRect source(at[i - first], bitmap.Ink.size());
                const QImage picture = bitmap.Image.format() == QImage::Format_ARGB32_Premultiplied
                                           ? bitmap.Image
                                           : bitmap.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                for (int r = 0; r < source.height(); ++r)
                    std::memcpy(image.scanLine(source.y() + r) + source.x() * 4,
                                picture.constScanLine(bitmap.Ink.y() + r) + bitmap.Ink.x() * 4,
                                static_cast<std::size_t>(source.width()) * 4);
                auto& entry = _textures[&bitmap];
                entry.Sheet = sheet;
                entry.Source = source;
            }
            sheet->Texture.reset(window->createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel));
            first = end;
        }
    }

    std::vector<QSGSimpleTextureNode*> _nodes;
    std::unordered_map<const ImageBitmap*, Entry> _textures;
    std::uint64_t _frame = 0;
};

// The software renderer's form of the comments: one node that paints each picture's ink with the
// window's painter. A node of each comment would cost the renderer its own dirty regions, clip and
// painter state at every frame, and merging their regions grows with the square of their number.
class PaintedCommentsNode : public QSGRenderNode {
public:
    // Takes the frame's sprites; `sprites` gets the last frame's, to be let go by the caller.
    void Sync(std::vector<Sprite>& sprites, float scale, const QRectF& bounds) {
        const bool changed = !sprites.empty() || !_sprites.empty();
        _sprites.swap(sprites);
        _scale = scale;
        _bounds = bounds;
        if (changed) markDirty(QSGNode::DirtyMaterial);
    }

    void render(const RenderState* state) override {
        if (_sprites.empty()) return;
        auto* painter = static_cast<QPainter*>(
            _window ? _window->rendererInterface()->getResource(_window, QSGRendererInterface::PainterResource) : nullptr);
        if (!painter) return;
        painter->save();
        // The painter comes clipped to the part of the window this frame repaints: outside it the
        // pixels stay as they are, and a comment drawn there again would be blended twice.
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::IntersectClip);  // before the transform: it is in window pixels
        painter->setTransform(matrix()->toTransform());
        painter->setClipRect(_bounds, Qt::IntersectClip);
        painter->setOpacity(inheritedOpacity());
        // Whole device pixels at the picture's size: the raster engine blends the ink row by row, unscaled.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const auto& s : _sprites) {
            const auto* bitmap = dynamic_cast<const ImageBitmap*>(s.Bitmap.get());
            if (!bitmap || bitmap->Ink.isEmpty()) continue;
            painter->drawImage(InkRect(s, *bitmap, _scale), bitmap->Image, QRectF(bitmap->Ink));
        }
        painter->restore();
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return _bounds; }
    void SetWindow(QQuickWindow* window) { _window = window; }

private:
    std::vector<Sprite> _sprites;
    float _scale = 1;
    QRectF _bounds;
    QQuickWindow* _window = nullptr;
};

double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DanmakuView::DanmakuView(QQuickItem* parent) : QQuickItem(parent), _clock(SteadyMs) {
    setFlag(ItemHasContents, true);
    // Given a parent here, the item was put into its window before this class's itemChange existed.
    FollowWindow(window());
}

DanmakuView::~DanmakuView() { CloseEngine(); }

void DanmakuView::RegisterQmlType() {
    static const bool registered = [] {
        qml_register_types_RarezoRurozo_Danmaku();
        return true;
    }();
    (void)registered;
}

float DanmakuView::Scale() const {
    return window() ? static_cast<float>(window()->effectiveDevicePixelRatio()) : 1.0f;
}

void DanmakuView::CloseEngine() {
    if (_engine) _engine->Close();
    _engine.reset();  // joins the worker
}

void DanmakuView::Redraw(std::vector<DanmakuItem> comments, std::uint32_t timeMs) {
    CloseEngine();
    // The engine's lines go to the program's log.
    EngineLog::SetLogger(spdlog::default_logger());
    const float scale = Scale();
    _renderer = std::make_shared<DanmakuRenderer>(std::make_shared<QtTextPainter>(), scale,
                                                  static_cast<float>(width()) * scale, static_cast<float>(height()) * scale);
    _engine = std::make_unique<DanmakuEngine>(_renderer, _threaded);
    // Comments laid out on the worker show at the next frame, also over a paused video; while the
    // video draws its frames that is the video's next one.
    _engine->SetOnHandedOut([self = QPointer<DanmakuView>(this)] {
        QMetaObject::invokeMethod(self, [self] { if (self) self->RequestFrame(); }, Qt::QueuedConnection);
    });
    if (_paused) _engine->Pause();
    _engine->AddDanmakuList(std::move(comments));
    // The groups are on before the first time reaches the worker, else its comments are passed over.
    ApplyStyle(_style);
    _engine->UpdateTime(timeMs);
    _lastFrameMs = -1;
    update();
}

void DanmakuView::UpdateTime(std::uint32_t ms) {
    if (_engine) _engine->UpdateTime(ms);
    RequestFrame();
}

void DanmakuView::Pause() {
    _paused = true;
    if (_engine) _engine->Pause();
    // What was laid out since the video's last frame shows, standing.
    update();
}

void DanmakuView::Resume() {
    _paused = false;
    if (_engine) _engine->Resume();
    update();
}

void DanmakuView::Clear() {
    if (_engine) _engine->Clear();
    update();
}

void DanmakuView::ApplyStyle(const DanmakuStyle& style) {
    const bool repaint = style.Opacity != _style.Opacity || style.FontScale != _style.FontScale ||
                         style.FontFamily != _style.FontFamily || style.IsBold != _style.IsBold ||
                         style.OutlineWidth != _style.OutlineWidth;
    _style = style;
    if (!_engine) return;
    if (!style.IsShown && !_engine->IsClosed()) _renderer->Pause();
    _renderer->MaxRollingCount = -1;
    if (style.Opacity > 0 && style.Opacity <= 1) _renderer->Opacity = style.Opacity;
    _renderer->SetRollingAreaRatio(core::RoundHalfEvenToInt(style.Area * 10));
    _renderer->FontSizeScale = style.FontScale;
    _renderer->SetFontFamily(style.FontFamily.empty() ? "sans-serif" : style.FontFamily);
    _renderer->IsBold = style.IsBold;
    _engine->SetEnabledTypes(style.Rolling, style.Top, style.Bottom);
    if (style.OutlineWidth >= 0) _renderer->OutlineWidth = style.OutlineWidth;
    _renderer->SetRollingSpeed(style.Speed * 5 * style.PlaybackRate);
    // The comments on screen take the new look too, not only those that start from now on; the
    // frame's polish does it once for all the styles that came before it.
    if (repaint) {
        _restylePending = true;
        polish();
        update();
    }
}

void DanmakuView::updatePolish() {
    if (!_restylePending) return;
    _restylePending = false;
    if (!_renderer) return;
    _renderer->Restyle();
    ++_restyles;
}

void DanmakuView::UpdateCanvasSize() {
    if (_renderer) _renderer->SetCanvasSize(static_cast<float>(width()) * Scale(), static_cast<float>(height()) * Scale());
}

void DanmakuView::geometryChange(const QRectF& next, const QRectF& previous) {
    QQuickItem::geometryChange(next, previous);
    if (next.size() != previous.size()) UpdateCanvasSize();
}

void DanmakuView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) FollowWindow(value.window);
}

void DanmakuView::FollowWindow(QQuickWindow* window) {
    if (window == _followed) return;
    disconnect(_frameSwapped);
    _followed = window;
    if (window)
        _frameSwapped = connect(window, &QQuickWindow::frameSwapped, this, &DanmakuView::OnFrameSwapped,
                                Qt::QueuedConnection);
}

void DanmakuView::followFrame() {
    _lastFollowedMs = _clock();
    if (_engine && isVisible() && !_paused) update();
}

bool DanmakuView::IsFollowing() const {
    constexpr double FollowedWithinMs = 100;
    return !_paused && isVisible() && _clock() - _lastFollowedMs < FollowedWithinMs;
}

void DanmakuView::RequestFrame() {
    // A frame of its own would draw the whole window, video and all, once more.
    if (!IsFollowing()) update();
}

void DanmakuView::OnFrameSwapped() {
    // Playing: keep the comments moving, in frames of their own only while the video draws none.
    // Paused nothing moves, and newly laid-out comments ask for their frame themselves.
    if (!_engine || !isVisible() || _paused || !_renderer || _renderer->ItemCount() == 0) return;
    if (IsFollowing()) return;
    update();
}

QSGNode* DanmakuView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // The list keeps its room from frame to frame; the pictures are let go once the nodes have theirs.
    _sprites.clear();
    if (_renderer) {
        const double now = _clock();
        const double elapsed = _lastFrameMs < 0 ? 0 : now - _lastFrameMs;
        _lastFrameMs = now;
        _renderer->Update(now, elapsed);
        _renderer->Collect(_sprites);
    }
    // A window keeps its renderer: the node made first is of the kind it draws.
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto* node = old ? static_cast<PaintedCommentsNode*>(old) : new PaintedCommentsNode;
        node->SetWindow(window());
        node->Sync(_sprites, Scale(), boundingRect());
        _sprites.clear();
        return node;
    }
    auto* node = old ? static_cast<CommentsNode*>(old) : new CommentsNode;
    node->Sync(window(), _sprites, Scale());
    _sprites.clear();
    return node;
}

}  // namespace rz::danmaku
