#pragma once

#include <QImage>

#include "danmaku/engine/TextPainter.h"

namespace rz::danmaku {

// The picture of one comment: outlined text in a premultiplied ARGB image.
class ImageBitmap : public CommentBitmap {
public:
    explicit ImageBitmap(QImage image) : Image(std::move(image)) {}
    const QImage Image;
};

// Lays text out with Qt and paints it once into an image: outline stroke, then fill, centred.
// Safe to use from any thread (images only, no windows).
class QtTextPainter : public ITextPainter {
public:
    TextSize Measure(const std::string& text, const TextStyle& style, float maxWidth) override;
    std::shared_ptr<CommentBitmap> Paint(const std::string& text, const TextStyle& style, const PaintSpec& spec) override;
};

}  // namespace rz::danmaku
