/*
 * Turns due comments into pre-painted bitmaps and moves them over the canvas. RenderDanmakuItem
 * measures a comment, reserves rows for it, paints it and stores it; Update then starts it,
 * advances it and erases it when done; Collect turns the started ones into sprites. Measuring and
 * painting run without a layer's lock, which guards only the item list, so frames go on during
 * slow text work. Because of that, the stop flag is read again under the lock before results are
 * stored. An item is drawn only after Update has seen it once.
 */
#include "danmaku/engine/DanmakuRenderer.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <unordered_map>
#include <stdexcept>

#include "core/Text.h"
#include "danmaku/engine/EngineLog.h"

namespace rz::danmaku {
namespace {

// Used by Update for a top, bottom or advanced comment whose Duration is 0.
constexpr double DefaultFixedDurationMs = 3000;
// Pixels a rolling comment must have travelled clear of its entry edge before its rows can be
// reused.
constexpr float ReleaseGap = 48;

// The shortest text that reads back as the same number ("1280", "720.5").
std::string NumberText(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from both pointers. The shortest
    // form of a float fits well within 32 characters.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

bool IsFixed(DanmakuMode m) { return m == DanmakuMode::Top || m == DanmakuMode::Bottom; }

}  // namespace

// The speed starts at 0.1 x scale, the same as SetRollingSpeed(5). It reads _scale, which must
// therefore stay declared before _rollingSpeed. The painter has been moved from by the time the
// body runs, so the null check looks at the member.
DanmakuRenderer::DanmakuRenderer(std::shared_ptr<ITextPainter> painter, float rasterizationScale, float canvasWidth,
                                 float canvasHeight)
    : _painter(std::move(painter)), _scale(rasterizationScale > 0 ? rasterizationScale : 1.0f),
      _canvasWidth(std::max(canvasWidth, 0.0f)), _canvasHeight(std::max(canvasHeight, 0.0f)),
      _rollingSpeed(0.1f * _scale) {
    if (!_painter) throw std::invalid_argument("painter");
    if (_canvasHeight >= 1) UpdateSlotLengths();
    EngineLog::Info("DanmakuRender is created");
}

std::uint32_t DanmakuRenderer::NextId() {
    static std::atomic<std::uint32_t> counter{1};
    // One counter serves all renderers, so ids differ between them too. After the 32-bit wrap 0 is
    // skipped, keeping it free as RenderItem's unset value.
    std::uint32_t id = counter.fetch_add(1);
    while (id == 0) id = counter.fetch_add(1);
    return id;
}

void DanmakuRenderer::SetCanvasSize(float width, float height) {
    _canvasWidth = std::max(width, 0.0f);
    _canvasHeight = std::max(height, 0.0f);
    // Must follow the height's store, since the row areas are computed from the member.
    UpdateSlotLengths();
    EngineLog::Info("Update canvas size: " + NumberText(_canvasWidth) + "x" + NumberText(_canvasHeight));
}

// Height of the area in which a layer may hand out rows. With h = 1080 and r = 0.8: 864 for the
// rolling layers, 810 for top (capped at 0.75), 540 for bottom and 1080 for the rest.
std::uint32_t DanmakuRenderer::SlotLength(int layer, std::uint32_t h, float r) {
    switch (layer) {
        case 0:
        case 1: return static_cast<std::uint32_t>(r * static_cast<float>(h));
        case 2: return static_cast<std::uint32_t>(static_cast<float>(h) * std::min(0.75f, r));
        case 3: return h / 2;
        default: return h;
    }
}

void DanmakuRenderer::UpdateSlotLengths() {
    const auto h = static_cast<std::uint32_t>(_canvasHeight.load());
    for (int i = 0; i < LayerCount; ++i)
        _layers[i].Slots.UpdateLength(static_cast<std::int32_t>(SlotLength(i, h, _rollingAreaRatio)));
}

void DanmakuRenderer::SetRollingAreaRatio(int tenths) {
    if (tenths < 1 || tenths > 10) return;
    // Also narrows the top layer once the ratio falls below 0.75.
    _rollingAreaRatio = static_cast<float>(tenths) / 10.0f;
    UpdateSlotLengths();
}

void DanmakuRenderer::SetRollingSpeed(double value) {
    // With scale 2 and value 5 this gives 0.2 pixels per millisecond, or 200 per second.
    _rollingSpeed = static_cast<float>(static_cast<double>(_scale) * value * static_cast<double>(0.02f));
}

void DanmakuRenderer::SetFontFamily(std::string family) {
    // A string cannot be atomic like the other settings, so it has its own lock and is handed out
    // as a copy.
    std::lock_guard lock(_familyMutex);
    _fontFamily = std::move(family);
}

std::string DanmakuRenderer::FontFamily() const {
    std::lock_guard lock(_familyMutex);
    return _fontFamily;
}

void DanmakuRenderer::Start() {
    // Close leaves the pause set, and this test keeps a later Start from lifting it.
    if (!_isClosed) _isPaused = false;
    _isStopped = false;
}

void DanmakuRenderer::Pause() {
    if (!_isClosed) _isPaused = true;
}

void DanmakuRenderer::Stop() {
    // Set before Clear, so that a comment still being painted is refused instead of landing in the
    // emptied list.
    _isStopped = true;
    Clear();
    EngineLog::Info("DanmakuRender is stopped");
}

void DanmakuRenderer::Close() {
    Stop();
    _isPaused = true;
    _isClosed = true;
    EngineLog::Info("DanmakuRender is closed");
}

void DanmakuRenderer::Clear() {
    for (auto& layer : _layers) {
        {
            std::lock_guard lock(layer.Mutex);
            layer.Items.clear();
        }
        layer.Slots.Clear();
    }
}

// Places a comment either at one of nine anchors, numbered like a numeric keypad, or on a path
// from one point to another. Width and Height must already be set, as both ways depend on them.
void DanmakuRenderer::PlaceAdvanced(RenderItem& r, const DanmakuItem& item) const {
    const float cw = _canvasWidth, ch = _canvasHeight;
    const int k = item.PositionAnchor;
    if (k >= 1 && k <= 9) {
        const int column = (k - 1) % 3;  // 0 left, 1 centre, 2 right
        const int row = (k - 1) / 3;     // 0 bottom, 1 middle, 2 top
        // Anchor 3, a 200 wide comment, a right margin of 20 and a 1920 canvas give 1920 - 200 -
        // 20 = 1700.
        r.OriginX = column == 0 ? static_cast<float>(item.MarginLeft)
                    : column == 1 ? (cw - r.Width) / 2
                                  : cw - r.Width - static_cast<float>(item.MarginRight);
        r.Y = row == 0 ? ch - r.Height - static_cast<float>(item.MarginBottom) : row == 1 ? (ch - r.Height) / 2 : 0;
        // Target equals origin, so the velocity below comes out as 0 and the comment stands still.
        r.TargetX = r.OriginX;
        r.TargetY = r.Y;
    } else {
        // Values up to 1 are fractions of the canvas, larger ones are pixels: on a 1920 canvas 0.5
        // means 960 and 300 means 300.
        r.OriginX = item.FromX > 1 ? item.FromX : item.FromX * cw;
        r.Y = item.FromY > 1 ? item.FromY : item.FromY * ch;
        r.TargetX = item.ToX > 1 ? item.ToX : item.ToX * cw;
        r.TargetY = item.ToY > 1 ? item.ToY : item.ToY * ch;
        // Adjusts only a move to the right or down that ends partly over the edge. With limit 1920
        // and size 200, a target of 1800 is pulled back to 1720 so the comment ends fully visible;
        // at 1900 less than a fifth would show, so it goes to 1920, just outside.
        auto keepInside = [](float& target, float origin, float limit, float size) {
            if (target > origin && target < limit && target + size > limit)
                target = limit >= target + 0.2f * size ? limit - size : limit;
        };
        keepInside(r.TargetX, r.OriginX, cw, r.Width);
        keepInside(r.TargetY, r.Y, ch, r.Height);
        const int a = item.Alignment;
        // Alignment names the point of the comment that the coordinates refer to, again in keypad
        // order; other values mean the top left corner. For 5 and a 200x40 comment both ends shift
        // by 100 and 20, which leaves the velocity unchanged.
        const float dx = (a == 8 || a == 5 || a == 2) ? r.Width / 2 : (a == 9 || a == 6 || a == 3) ? r.Width : 0;
        const float dy = (a == 1 || a == 2 || a == 3) ? r.Height : (a == 4 || a == 5 || a == 6) ? r.Height / 2 : 0;
        r.OriginX -= dx;
        r.TargetX -= dx;
        r.Y -= dy;
        r.TargetY -= dy;
    }
    r.OriginY = r.Y;
    // Guards the division. Without a move duration the velocity stays 0 and the comment remains at
    // its origin, whatever the target. Otherwise 600 pixels in 3000 ms give 0.2 per millisecond.
    if (r.MoveDuration > 0) {
        r.VelocityX = (r.TargetX - r.OriginX) / static_cast<float>(r.MoveDuration);
        r.VelocityY = (r.TargetY - r.Y) / static_cast<float>(r.MoveDuration);
    }
}

bool DanmakuRenderer::LayOut(DanmakuItem& item, Layout& out) const {
    // Refused before the painter measures it: the measure itself is what costs (every source, a
    // file, a server's reply or a stored cache, comes through here).
    if (item.Text.size() > MaxTextBytes) return false;
    // Overwrites the alpha rather than multiplying it, so repeated layouts by Restyle do not fade
    // the text further. Opacity 0.5 gives 127, the fraction being cut.
    if (item.Mode != DanmakuMode::Advanced && item.Mode != DanmakuMode::Subtitle)
        item.TextColor.A = static_cast<std::uint8_t>(std::clamp(Opacity.load(), 0.0, 1.0) * 255);
    out.Fill = item.TextColor;
    // Only the painted colour becomes opaque; the item keeps its own alpha.
    if (item.Mode == DanmakuMode::Advanced) out.Fill.A = 255;
    const bool fixedMode = IsFixed(item.Mode) || item.Mode == DanmakuMode::Subtitle;
    out.MarginBottom = fixedMode || item.Mode == DanmakuMode::Advanced ? item.MarginBottom : 0;
    const float cw = _canvasWidth;
    // A comment's own bold flag wins over the setting.
    out.Style.Bold = item.IsBold.value_or(IsBold.load());
    out.Style.Wrap = fixedMode;
    float s = item.FontSize;
    if (!item.IsFixedFontSize) {
        s = static_cast<float>(s * FontSizeScale.load());
        // Narrow canvases shrink the text in proportion, and results of 30 or more again by a
        // quarter: size 40 at width 640 becomes 32, then 24. The bottom margin shrinks along, 40
        // at width 400 becoming 15.
        if (cw < 800) {
            s = s * cw / 800;
            if (s >= 30) s *= 0.75f;
            out.MarginBottom = static_cast<std::int32_t>(static_cast<float>(item.MarginBottom) * cw * 0.75f / 800);
        }
        // Rounded down to whole pixels, at least 2, before the scale is applied; on wide canvases
        // the final size may thus be fractional, such as 25 x 1.5 = 37.5.
        s = std::floor(std::max(2.0f, s));
        if (cw > 800) s *= _scale;
    }
    out.Style.Size = s;
    // A family of blanks counts as none.
    if (!core::Trim(item.FontFamily).empty()) out.Style.Family = item.FontFamily;
    else if (item.Mode == DanmakuMode::Advanced) out.Style.Family = "sans-serif";
    else out.Style.Family = FontFamily();
    if (cw < 1) return false;
    const TextSize size = _painter->Measure(item.Text, out.Style, cw - 24);
    // A measured width of 100.2 becomes 109. The bounds below keep the bitmap's sides from 1 to
    // 8191, which PaintLayout relies on when it casts them to int; NaN fails them as well.
    out.Width = std::ceil(size.Width + 8);
    out.Height = std::ceil(size.Height + (item.HasOutline ? item.OutlineSize : 0.0f));
    return out.Width > 0 && out.Height > 0 && out.Width < 8192 && out.Height < 8192;
}

std::shared_ptr<CommentBitmap> DanmakuRenderer::PaintLayout(const DanmakuItem& item, const Layout& layout) const {
    PaintSpec spec;
    spec.Width = static_cast<int>(layout.Width);
    spec.Height = static_cast<int>(layout.Height);
    spec.Fill = layout.Fill;
    if (item.HasOutline) {
        // Nearly black text gets a white outline so that it stays readable: (10, 10, 10) sums to
        // 30 and qualifies. The outline takes the fill's alpha, so both fade together.
        const int sum = layout.Fill.R + layout.Fill.G + layout.Fill.B;
        Color outline = sum < 32 ? Color{255, 255, 255, 255} : item.OutlineColor;
        outline.A = layout.Fill.A;
        spec.Outline = outline;
        spec.OutlineWidth = static_cast<float>(OutlineWidth.load());
    }
    if (item.HasBorder) spec.Border = BorderColor;
    return _painter->Paint(item.Text, layout.Style, spec);
}

void DanmakuRenderer::RenderDanmakuItem(int layerIndex, DanmakuItem& item) {
    if (_isStopped) return;
    // The cast turns a negative index into a huge one, so one comparison covers both ends. This
    // throw is outside the try block and reaches the caller, while standard exceptions from the
    // work below are only logged.
    if (static_cast<unsigned>(layerIndex) >= static_cast<unsigned>(LayerCount))
        throw std::out_of_range("Max layer count: " + std::to_string(LayerCount));
    auto& layer = _layers[layerIndex];
    try {
        if (item.Mode == DanmakuMode::Unknown) {
            EngineLog::Info("Ignore unknown danmaku type (Unknown): " + item.Text);
            return;
        }
        // The cap counts only while overlapping is allowed; 0 or less means no cap. ItemCount
        // takes the layer's lock, so it must not be held here.
        if (!AvoidOverlap && MaxRollingCount > 0 && item.Mode == DanmakuMode::Rolling &&
            ItemCount(layerIndex) >= static_cast<std::size_t>(MaxRollingCount.load()))
            return;
        Layout layout;
        if (!LayOut(item, layout)) return;
        RenderItem r;
        // Needed before rows are requested: they are reserved under this id and released with the
        // same id and Y.
        r.Id = NextId();
        r.Mode = item.Mode;
        r.Width = layout.Width;
        r.Height = layout.Height;
        r.MarginBottom = layout.MarginBottom;
        // Rolling comments leave by position, not by age, so their Duration stays 0.
        if (IsFixed(item.Mode) || item.Mode == DanmakuMode::Subtitle || item.Mode == DanmakuMode::Advanced)
            r.Duration = item.Duration;
        if (item.Mode == DanmakuMode::Advanced) {
            r.MoveDuration = item.MoveDuration;
            r.MoveDelay = item.MoveDelay;
        }
        const float cw = _canvasWidth;
        std::uint32_t y = 0;
        switch (item.Mode) {
            case DanmakuMode::Rolling:
            case DanmakuMode::ReverseRolling:
            case DanmakuMode::Top:
            case DanmakuMode::Bottom:
                r.HasSlot = layer.Slots.GetY(r.Id, static_cast<std::uint32_t>(r.Height), y);
                r.Y = static_cast<float>(y);
                // Rolling comments start just past the right edge, reverse ones just past the
                // left, fixed ones centred.
                r.OriginX = item.Mode == DanmakuMode::Rolling          ? cw
                            : item.Mode == DanmakuMode::ReverseRolling ? -r.Width
                                                                       : (cw - r.Width) / 2;
                break;
            case DanmakuMode::Advanced: PlaceAdvanced(r, item); break;
            default: break;
        }
        r.X = r.OriginX;
        // No free rows: dropped unless the comment must stay (Advanced ones).
        if (AvoidOverlap && item.AllowDrop && !r.HasSlot) return;

        // Painted only once the comment is sure of its place, so a dropped one costs no painting.
        r.Bitmap = PaintLayout(item, layout);
        if (!r.Bitmap) {
            // The item never reaches the list, so Update could not free these rows later.
            if (r.HasSlot) layer.Slots.Release(r.Id, static_cast<std::uint32_t>(r.Y));
            return;
        }
        r.Source = item;
        std::lock_guard lock(layer.Mutex);
        // Stop raises the flag before Clear takes this lock. A comment finishing its paint is
        // therefore either stored first and cleared, or refused here.
        if (_isStopped) return;
        layer.Items.push_back(std::move(r));
    } catch (const std::exception& ex) {
        EngineLog::Info(ex.what());
    }
}

// Works per layer in three steps: copy the sources under the lock, lay out and paint without it,
// then swap the results in under the lock.
void DanmakuRenderer::Restyle() {
    for (int i = 0; i < LayerCount; ++i) {
        if (i == 4) continue;  // advanced comments place themselves by their size; they keep it
        auto& layer = _layers[i];
        std::vector<std::pair<std::uint32_t, DanmakuItem>> sources;
        {
            std::lock_guard lock(layer.Mutex);
            sources.reserve(layer.Items.size());
            for (const auto& r : layer.Items) sources.emplace_back(r.Id, r.Source);
        }
        if (sources.empty()) continue;
        // Painted without the lock, so frames go on meanwhile.
        struct Fresh {
            DanmakuItem Source;
            Layout Laid;
            std::shared_ptr<CommentBitmap> Bitmap;
        };
        // Keyed by id because the list can change during painting. Items that expired find no use
        // for their result, and new ones have no entry and are left alone.
        std::unordered_map<std::uint32_t, Fresh> fresh;
        try {
            for (auto& [id, source] : sources) {
                Layout layout;
                // A comment that no longer fits or cannot be painted keeps its old picture.
                if (!LayOut(source, layout)) continue;
                auto bitmap = PaintLayout(source, layout);
                if (bitmap) fresh.emplace(id, Fresh{std::move(source), layout, std::move(bitmap)});
            }
        } catch (const std::exception& ex) {
            // Ends the painting for this layer only; the results finished so far are still swapped
            // in.
            EngineLog::Info(ex.what());
        }
        std::lock_guard lock(layer.Mutex);
        if (_isStopped) return;
        for (auto& r : layer.Items) {
            auto it = fresh.find(r.Id);
            if (it == fresh.end()) continue;
            // A rolling comment keeps its progress; its rows stay those of its old height until it frees them.
            r.Source = std::move(it->second.Source);
            // Sprites already collected share ownership of the old bitmap, so it lives until they
            // are gone.
            r.Bitmap = std::move(it->second.Bitmap);
            r.Width = it->second.Laid.Width;
            r.Height = it->second.Laid.Height;
            r.MarginBottom = it->second.Laid.MarginBottom;
        }
    }
}

void DanmakuRenderer::Update(double totalMs, double elapsedMs) {
    const float cw = _canvasWidth;
    if (cw <= 0 || _canvasHeight <= 0) return;
    if (_isPaused) {
        // Nothing moves; comments laid out meanwhile (a redraw while paused) still show where they start.
        for (auto& layer : _layers) {
            std::lock_guard lock(layer.Mutex);
            for (auto& r : layer.Items)
                if (!r.IsStarted) {
                    r.IsStarted = true;
                    // Age is counted on the totalMs clock, so any time that clock runs on during a
                    // pause counts towards Duration.
                    r.FirstFrameMs = totalMs;
                }
        }
        return;
    }
    const float speed = _rollingSpeed;
    for (auto& layer : _layers) {
        std::lock_guard lock(layer.Mutex);
        auto& items = layer.Items;
        // Runs backwards so that erasing an item shifts only those already visited. The erase
        // keeps the order, and with it the drawing order.
        for (std::size_t i = items.size(); i-- > 0;) {
            if (_isStopped) return;
            auto& r = items[i];
            // A comment's first frame shows it where it starts: the time since the previous frame
            // (long when nothing was on screen, as after a load or a seek) is not its own.
            const bool first = !r.IsStarted;
            if (first) {
                r.IsStarted = true;
                r.FirstFrameMs = totalMs;
            }
            const double age = totalMs - r.FirstFrameMs;
            bool remove = false;
            switch (r.Mode) {
                case DanmakuMode::Rolling:
                case DanmakuMode::ReverseRolling: {
                    // Wider comments roll faster, by at most 20 %, reached at about 134 pixels. At
                    // speed 0.1, width 100 and 16 ms the step is 0.1 x 1.15 x 16 = 1.84 pixels.
                    const float step =
                        first ? 0.0f : speed * (1 + std::min(0.2f, 0.0015f * r.Width)) * static_cast<float>(elapsedMs);
                    if (r.Mode == DanmakuMode::Rolling) {
                        r.X -= step;
                        // Frees the rows once the tail is more than 48 pixels inside: below X =
                        // 1672 for a 200 wide comment on 1920. Clearing HasSlot makes this happen
                        // once, while the comment rolls on until it has left the canvas.
                        if (r.HasSlot && r.X < cw - r.Width - ReleaseGap) {
                            layer.Slots.Release(r.Id, static_cast<std::uint32_t>(r.Y));
                            r.HasSlot = false;
                        }
                        remove = r.X < -r.Width;
                    } else {
                        r.X += step;
                        // The mirror case: here the tail is the left edge, which is X itself.
                        if (r.HasSlot && r.X > ReleaseGap) {
                            layer.Slots.Release(r.Id, static_cast<std::uint32_t>(r.Y));
                            r.HasSlot = false;
                        }
                        remove = r.X >= cw;
                    }
                    break;
                }
                case DanmakuMode::Top:
                case DanmakuMode::Bottom:
                    // Centred anew each frame, since the canvas or, after Restyle, the width may
                    // have changed.
                    r.X = (cw - r.Width) / 2;
                    if (age > (r.Duration == 0 ? DefaultFixedDurationMs : static_cast<double>(r.Duration))) {
                        if (r.HasSlot) layer.Slots.Release(r.Id, static_cast<std::uint32_t>(r.Y));
                        remove = true;
                    }
                    break;
                case DanmakuMode::Advanced: {
                    // With a delay of 500 and a move of 2000, ages 300, 1500 and 3000 give 0, 1000
                    // and 2000, so the comment waits, moves, then rests at its target. Computing
                    // from the origin keeps the path independent of the frame rate.
                    const double moving =
                        std::clamp(age - static_cast<double>(r.MoveDelay), 0.0, static_cast<double>(r.MoveDuration));
                    r.X = r.OriginX + r.VelocityX * static_cast<float>(moving);
                    r.Y = r.OriginY + r.VelocityY * static_cast<float>(moving);
                    remove = age > (r.Duration == 0 ? DefaultFixedDurationMs : static_cast<double>(r.Duration));
                    break;
                }
                default: break;
            }
            // Must stay last in the loop body, as r no longer refers to this item afterwards.
            if (remove) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void DanmakuRenderer::Collect(std::vector<Sprite>& out) const {
    const float cw = _canvasWidth, ch = _canvasHeight;
    if (cw <= 0 || ch <= 0) return;
    // Keeps 100 pixels free, or a fifth of the height on canvases lower than 500: 1080 gives 980,
    // 400 gives 320.
    const float base = KeepBottomClear ? std::max(ch - 100, 0.8f * ch) : ch;
    for (const auto& layer : _layers) {
        std::lock_guard lock(layer.Mutex);
        for (const auto& r : layer.Items) {
            if (_isStopped) return;
            // Not yet seen by Update, so its first frame has not been set.
            if (!r.IsStarted) continue;
            float y = r.Y;
            // With base 1080, height 40, Y 100 and margin 10, the top edge is at 940 - 10 = 930.
            if (r.Mode == DanmakuMode::Bottom) y = std::max(0.0f, base - r.Height - r.Y) - static_cast<float>(r.MarginBottom);
            else if (r.Mode != DanmakuMode::Rolling && r.Mode != DanmakuMode::ReverseRolling &&
                     r.Mode != DanmakuMode::Top && r.Mode != DanmakuMode::Advanced)
                continue;
            // Fixed comments stay centred also when the canvas changed size while paused.
            const float x = r.Mode == DanmakuMode::Top || r.Mode == DanmakuMode::Bottom ? (cw - r.Width) / 2 : r.X;
            out.push_back({r.Bitmap, x, y, r.Width, r.Height});
        }
    }
}

// The layer must be 0..5, as it is not checked. The mutex is not recursive, so a caller must not
// hold this layer's lock.
std::size_t DanmakuRenderer::ItemCount(int layer) const {
    std::lock_guard lock(_layers[layer].Mutex);
    return _layers[layer].Items.size();
}

std::size_t DanmakuRenderer::ItemCount() const {
    std::size_t n = 0;
    // Locks one layer after another, so the sum is not a snapshot of a single moment.
    for (int i = 0; i < LayerCount; ++i) n += ItemCount(i);
    return n;
}

std::vector<RenderItem> DanmakuRenderer::Items(int layer) const {
    std::lock_guard lock(_layers[layer].Mutex);
    return _layers[layer].Items;
}

}  // namespace rz::danmaku
