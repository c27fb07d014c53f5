#pragma once

#include <QImage>

#include "danmaku/engine/TextPainter.h"

namespace rz::danmaku {

// The picture of one comment: outlined text in a premultiplied ARGB image. Every pixel outside Ink
// is transparent, so only Ink needs drawing.
class ImageBitmap : public CommentBitmap {
public:
    explicit ImageBitmap(QImage image) : Image(std::move(image)), Ink(Image.rect()) {}
    ImageBitmap(QImage image, QRect ink) : Image(std::move(image)), Ink(ink & Image.rect()) {}
    const QImage Image;
    const QRect Ink;
};

// Lays text out with Qt and paints it once into an image: outline stroke, then fill, centred.
// Safe to use from any thread (images only, no windows).
class QtTextPainter : public ITextPainter {
public:
    TextSize Measure(const std::string& text, const TextStyle& style, float maxWidth) override;
    std::shared_ptr<CommentBitmap> Paint(const std::string& text, const TextStyle& style, const PaintSpec& spec) override;
};

}  // namespace rz::danmaku
