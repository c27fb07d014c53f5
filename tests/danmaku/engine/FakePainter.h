/*
 * Stands in for a real text painter: sizes come from the byte count and font size alone, and each
 * painted bitmap keeps its inputs for tests to inspect.
 */
#pragma once

#include <atomic>

#include "danmaku/engine/TextPainter.h"

namespace rz::danmaku::test {

// Every character is 10 px wide; a line is as tall as the font size.
class FakePainter : public ITextPainter {
public:
    struct Bitmap : CommentBitmap {
        std::string Text;
        PaintSpec Spec;
        TextStyle Style;
    };
    // The unnamed width limit is ignored, so text never wraps.
    TextSize Measure(const std::string& text, const TextStyle& style, float) override {
        if (text.size() > LongestMeasured) LongestMeasured = text.size();
        return {10.0f * static_cast<float>(text.size()), style.Size};
    }
    std::shared_ptr<CommentBitmap> Paint(const std::string& text, const TextStyle& style, const PaintSpec& spec) override {
        ++Painted;
        auto b = std::make_shared<Bitmap>();
        b->Text = text;
        b->Spec = spec;
        b->Style = style;
        return b;
    }
    // Atomic, so painting and reading may happen on different threads.
    std::atomic<int> Painted{0};
    std::atomic<std::size_t> LongestMeasured{0};  // bytes
};

}  // namespace rz::danmaku::test
