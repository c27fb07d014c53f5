/*
 * Supplies the headers for cover requests and draws the blurred cover. Both cover items look up
 * their headers by their last address through one function shared by the whole process. The
 * blurred cover is made in two steps that must agree on offset and growth: PictureFor sizes the
 * sharp picture, then DrawImage extends it to the full height.
 */
#include "app/common/CoverImages.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/common/CoverEffects.h"

namespace rz::app {
namespace {
CoverHeaders::Source& HeaderSource() {
    static CoverHeaders::Source source;
    return source;
}
}  // namespace

// Replaces the earlier source; an empty function makes For return no headers again.
void CoverHeaders::Use(Source source) { HeaderSource() = std::move(source); }

core::HttpHeaders CoverHeaders::For(const QUrl& address) {
    const auto& source = HeaderSource();
    return source ? source(address) : core::HttpHeaders{};
}

core::HttpHeaders BasicCoverImage::GetHeaders() const { return CoverHeaders::For(LastUri()); }

BlurCoverImage::BlurCoverImage(QQuickItem* parent) : kit::ImageEx(parent) {}

void BlurCoverImage::SetOffset(double offset) {
    if (_offset == offset) return;
    _offset = offset;
    emit offsetChanged();
}

void BlurCoverImage::SetShouldAppendOffsetHeight(bool append) {
    if (_appendOffsetHeight == append) return;
    _appendOffsetHeight = append;
    emit shouldAppendOffsetHeightChanged();
}

core::HttpHeaders BlurCoverImage::GetHeaders() const { return CoverHeaders::For(LastUri()); }

kit::ImageEx::PictureRequest BlurCoverImage::PictureOf(QSize drawn, double offset, bool appendOffsetHeight) {
    const kit::ImagePlacement top{false, Qt::AlignHCenter | Qt::AlignTop};
    // An offset of zero or less leaves here, so the divisor below is above 1.
    if (offset <= 0 || !appendOffsetHeight) return {drawn, top};
    // With 320 x 448 drawn and offset 0.4, the picture gets 448 / 1.4 = 320 rows and the mirror
    // fills the other 128.
    return {QSize(drawn.width(), std::max(1, static_cast<int>(std::lround(drawn.height() / (1 + offset))))), top};
}

kit::ImageEx::PictureRequest BlurCoverImage::PictureFor(QSize drawn, kit::ImagePlacement) const {
    return PictureOf(drawn, _offset, _appendOffsetHeight);
}

QImage BlurCoverImage::DrawImage(QImage bitmap) {
    // The fade and the blur are lengths on the screen: in pixels of the window's scale.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    CoverEffects::BlurCrossFadeOptions options;
    options.DestinationWidth = bitmap.width();
    // Of the height asked, which rounding the picture's height grown by the offset may miss by a row.
    const qreal drawn = DecodeHeight() > 0 ? DecodeHeight() : height();
    // Below 1 the height stays 0, and VerticalBlurCrossFade derives it from the bitmap instead.
    if (drawn >= 1) options.Height = static_cast<int>(std::ceil(drawn * dpr));
    options.Offset = std::max(0.0, _offset);
    options.AppendOffsetHeight = _appendOffsetHeight;
    options.FadeLength = static_cast<int>(std::lround(68 * dpr));
    options.BlurAmount = static_cast<float>(std::lround(28 * dpr));
    return CoverEffects::VerticalBlurCrossFade(bitmap, options);
}

}  // namespace rz::app
