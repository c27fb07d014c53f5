#pragma once

#include <memory>
#include <optional>
#include <string>

#include "danmaku/engine/DanmakuItem.h"

namespace rz::danmaku {

struct TextStyle {
    std::string Family;
    float Size = 20;  // pixels
    bool Bold = true;
    bool Wrap = false;  // wrap at the layout width (top and bottom comments)
};

struct TextSize {
    float Width = 0, Height = 0;
};

// How one comment is pre-rendered: its text centred in a Width x Height bitmap.
struct PaintSpec {
    int Width = 0, Height = 0;
    Color Fill;
    std::optional<Color> Outline;  // stroke colour when the comment has an outline
    float OutlineWidth = 0;
    std::optional<Color> Border;  // frame around the bitmap
};

// The pre-rendered picture of one comment, owned by its render item.
class CommentBitmap {
public:
    virtual ~CommentBitmap() = default;
};

// Measures and draws text for the renderer; the engine does no text layout of its own. Called from
// the engine's worker thread.
class ITextPainter {
public:
    virtual ~ITextPainter() = default;
    // Bounds of the text laid out at most maxWidth wide (wrapped only with style.Wrap).
    virtual TextSize Measure(const std::string& text, const TextStyle& style, float maxWidth) = 0;
    virtual std::shared_ptr<CommentBitmap> Paint(const std::string& text, const TextStyle& style,
                                                 const PaintSpec& spec) = 0;
};

}  // namespace rz::danmaku
