#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "danmaku/engine/DanmakuItem.h"
#include "danmaku/engine/SlotManager.h"
#include "danmaku/engine/TextPainter.h"

namespace rz::danmaku {

// One laid-out comment: its pre-rendered bitmap and its motion.
struct RenderItem {
    std::uint32_t Id = 0;
    DanmakuItem Source;  // what it was laid out from, for a change of style while it shows
    DanmakuMode Mode = DanmakuMode::Unknown;
    std::shared_ptr<CommentBitmap> Bitmap;
    float Width = 0, Height = 0;
    float OriginX = 0, OriginY = 0, X = 0, Y = 0;  // bottom comments: Y counts up from the bottom line
    float TargetX = 0, TargetY = 0, VelocityX = 0, VelocityY = 0;
    std::uint64_t Duration = 0, MoveDuration = 0, MoveDelay = 0;
    std::int32_t MarginBottom = 0;
    bool HasSlot = false;
    bool IsStarted = false;
    double FirstFrameMs = 0;
};

// A bitmap to draw this frame, at pixel position (X, Y); layers come in drawing order.
struct Sprite {
    std::shared_ptr<CommentBitmap> Bitmap;
    float X = 0, Y = 0, Width = 0, Height = 0;
};

// Lays comments out into bitmaps on six layers (0 rolling, 1 reverse rolling, 2 top, 3 bottom,
// 4 advanced, 5 unused), moves and expires them frame by frame. Sizes are device pixels.
// Threads: RenderDanmakuItem on the engine's worker, Update and Collect on the drawing thread,
// settings from the UI thread; each layer's list has its own lock, taken before its slot manager's.
class DanmakuRenderer {
public:
    static constexpr int LayerCount = 6;
    // The longest text a comment is laid out with, in bytes: far beyond any real comment, while a
    // painter takes seconds and hundreds of MB to lay out a text of megabytes.
    static constexpr std::size_t MaxTextBytes = std::size_t{64} << 10;

    // The canvas size is in pixels; a canvas lower than 1 gives no rows until the next size.
    explicit DanmakuRenderer(std::shared_ptr<ITextPainter> painter, float rasterizationScale = 1.0f,
                             float canvasWidth = 0, float canvasHeight = 0);

    // ---- settings
    void SetCanvasSize(float width, float height);
    float CanvasWidth() const { return _canvasWidth; }
    float CanvasHeight() const { return _canvasHeight; }
    // 1..10 tenths of the height for the rolling layers; other values change nothing.
    void SetRollingAreaRatio(int tenths);
    float RollingAreaRatio() const { return _rollingAreaRatio; }
    // Rolling speed = scale x value x 0.02 pixels per millisecond.
    void SetRollingSpeed(double value);
    float RollingSpeed() const { return _rollingSpeed; }
    void SetFontFamily(std::string family);
    std::string FontFamily() const;
    std::atomic<double> FontSizeScale{1.0};
    std::atomic<double> Opacity{1.0};
    std::atomic<double> OutlineWidth{0.0};
    std::atomic<bool> IsBold{true};
    std::atomic<bool> AvoidOverlap{true};
    std::atomic<bool> KeepBottomClear{false};
    std::atomic<int> MaxRollingCount{-1};
    Color BorderColor{255, 128, 128, 128};

    // ---- state
    void Start();
    void Pause();
    void Stop();
    void Clear();
    // Stops for good: Pause does nothing from now on and Start only ends the stop.
    void Close();
    // Lays the comments on screen out again with the current settings (opacity, size, font, bold,
    // outline); they keep their place. Advanced comments keep their picture.
    void Restyle();
    bool IsPaused() const { return _isPaused; }
    bool IsStopped() const { return _isStopped; }

    // Lays out one due comment on a layer (0..5); throws std::out_of_range for another layer.
    // Opacity is written into the item's text alpha (not for Advanced and Subtitle comments).
    void RenderDanmakuItem(int layer, DanmakuItem& item);
    // Moves, expires and releases; totalMs is the drawing clock, elapsedMs the time since the last frame.
    void Update(double totalMs, double elapsedMs);
    // Appends the bitmaps to draw, layer after layer.
    void Collect(std::vector<Sprite>& out) const;

    std::size_t ItemCount(int layer) const;
    std::size_t ItemCount() const;
    // Copies of the items of a layer (tests and diagnostics).
    std::vector<RenderItem> Items(int layer) const;
    SlotManager& Slots(int layer) { return _layers[layer].Slots; }

    static std::uint32_t NextId();

private:
    struct Layer {
        mutable std::mutex Mutex;
        std::vector<RenderItem> Items;
        SlotManager Slots;
    };
    // A comment's text laid out with the current settings.
    struct Layout {
        TextStyle Style;
        float Width = 0, Height = 0;
        std::int32_t MarginBottom = 0;
        Color Fill;
    };
    // Writes the opacity into the comment's alpha and measures it; false when it cannot show.
    bool LayOut(DanmakuItem& item, Layout& out) const;
    std::shared_ptr<CommentBitmap> PaintLayout(const DanmakuItem& item, const Layout& layout) const;
    void UpdateSlotLengths();
    static std::uint32_t SlotLength(int layer, std::uint32_t height, float ratio);
    void PlaceAdvanced(RenderItem& r, const DanmakuItem& item) const;

    std::shared_ptr<ITextPainter> _painter;
    const float _scale;
    std::array<Layer, LayerCount> _layers;
    std::atomic<float> _canvasWidth{0}, _canvasHeight{0};
    std::atomic<float> _rollingAreaRatio{0.8f};
    std::atomic<float> _rollingSpeed;
    std::atomic<bool> _isPaused{false}, _isStopped{false}, _isClosed{false};
    mutable std::mutex _familyMutex;
    std::string _fontFamily = "sans-serif";
};

}  // namespace rz::danmaku
