#include "danmaku/quick/DanmakuView.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "core/Text.h"
#include "danmaku/quick/QtTextPainter.h"

void qml_register_types_RarezoRurozo_Danmaku();

namespace rz::danmaku {
namespace {

// The nodes of the comments on screen and their textures; lives and dies on the render thread.
class CommentsNode : public QSGNode {
public:
    ~CommentsNode() override = default;

    void Sync(QQuickWindow* window, const std::vector<Sprite>& sprites, float scale) {
        ++_frame;
        std::size_t used = 0;
        for (const auto& s : sprites) {
            auto* bitmap = dynamic_cast<const ImageBitmap*>(s.Bitmap.get());
            if (!bitmap) continue;
            auto& entry = _textures[bitmap];
            if (!entry.Texture) {
                entry.Keep = s.Bitmap;
                // Small pictures share an atlas, so the nodes of many comments draw in few batches.
                entry.Texture.reset(window->createTextureFromImage(
                    bitmap->Image, QQuickWindow::CreateTextureOptions(QQuickWindow::TextureCanUseAtlas |
                                                                     QQuickWindow::TextureHasAlphaChannel)));
            }
            entry.Frame = _frame;
            if (used == _nodes.size()) {
                auto* node = new QSGSimpleTextureNode;
                node->setFiltering(QSGTexture::Linear);
                appendChildNode(node);
                _nodes.push_back(node);
            }
            auto* node = _nodes[used++];
            node->setTexture(entry.Texture.get());
            node->setRect(QRectF(std::round(s.X) / scale, std::round(s.Y) / scale, s.Width / scale, s.Height / scale));
        }
        while (_nodes.size() > used) {
            removeChildNode(_nodes.back());
            delete _nodes.back();
            _nodes.pop_back();
        }
        std::erase_if(_textures, [this](const auto& kv) { return kv.second.Frame != _frame; });
    }

private:
    struct Entry {
        std::shared_ptr<CommentBitmap> Keep;
        std::unique_ptr<QSGTexture> Texture;
        std::uint64_t Frame = 0;
    };
    std::vector<QSGSimpleTextureNode*> _nodes;
    std::unordered_map<const ImageBitmap*, Entry> _textures;
    std::uint64_t _frame = 0;
};

double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DanmakuView::DanmakuView(QQuickItem* parent) : QQuickItem(parent), _clock(SteadyMs) {
    setFlag(ItemHasContents, true);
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
    _renderer = std::make_shared<DanmakuRenderer>(std::make_shared<QtTextPainter>(), Scale());
    UpdateCanvasSize();
    _engine = std::make_unique<DanmakuEngine>(_renderer, _threaded);
    _engine->AddDanmakuList(std::move(comments));
    _engine->UpdateTime(timeMs);
    ApplyStyle(_style);
    if (_paused) _renderer->Pause();
    _lastFrameMs = -1;
    update();
}

void DanmakuView::UpdateTime(std::uint32_t ms) {
    if (_engine) _engine->UpdateTime(ms);
    update();
}

void DanmakuView::Pause() {
    _paused = true;
    if (_engine && !_engine->IsClosed()) _renderer->Pause();
}

void DanmakuView::Resume() {
    _paused = false;
    if (_renderer) _renderer->Start();
    update();
}

void DanmakuView::Clear() {
    if (_engine) _engine->Clear();
    update();
}

void DanmakuView::ApplyStyle(const DanmakuStyle& style) {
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
    if (change == ItemSceneChange && value.window)
        connect(value.window, &QQuickWindow::frameSwapped, this, &DanmakuView::OnFrameSwapped, Qt::QueuedConnection);
}

void DanmakuView::OnFrameSwapped() {
    // Keep animating while comments may move or arrive.
    if (_engine && isVisible() && (!_paused || (_renderer && _renderer->ItemCount() > 0))) update();
}

QSGNode* DanmakuView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<CommentsNode*>(old);
    if (!node) node = new CommentsNode;
    std::vector<Sprite> sprites;
    if (_renderer) {
        const double now = _clock();
        const double elapsed = _lastFrameMs < 0 ? 0 : now - _lastFrameMs;
        _lastFrameMs = now;
        _renderer->Update(now, elapsed);
        _renderer->Collect(sprites);
    }
    node->Sync(window(), sprites, Scale());
    return node;
}

}  // namespace rz::danmaku
