#include "danmaku/quick/QtTextPainter.h"

#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace rz::danmaku {
namespace {

QFont FontOf(const TextStyle& style) {
    QFont font(QString::fromStdString(style.Family));
    font.setPixelSize(std::max(1, static_cast<int>(style.Size)));
    font.setBold(style.Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

struct Line {
    QString Text;
    qreal Width, Ascent, Height;
};

// Lines of the text: broken at line feeds, and at the width when wrapping.
std::vector<Line> LayOut(const QString& text, const QFont& font, const TextStyle& style, qreal maxWidth) {
    std::vector<Line> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(style.Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(style.Wrap ? std::max<qreal>(maxWidth, 1) : 1e6);
            lines.push_back({paragraph.mid(line.textStart(), line.textLength()), line.naturalTextWidth(), line.ascent(),
                             line.height()});
        }
        layout.endLayout();
    }
    return lines;
}

QColor ToQColor(Color c) { return QColor(c.R, c.G, c.B, c.A); }

// The smallest rectangle holding every pixel that is not fully transparent.
QRect InkOf(const QImage& image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width() && qAlpha(row[x]) == 0) ++x;
        if (x == image.width()) continue;
        int end = image.width() - 1;
        while (qAlpha(row[end]) == 0) --end;
        left = std::min(left, x);
        right = std::max(right, end);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TextSize QtTextPainter::Measure(const std::string& text, const TextStyle& style, float maxWidth) {
    const QFont font = FontOf(style);
    TextSize size;
    for (const auto& line : LayOut(QString::fromStdString(text), font, style, maxWidth)) {
        size.Width = std::max(size.Width, static_cast<float>(line.Width));
        size.Height += static_cast<float>(line.Height);
    }
    return size;
}

std::shared_ptr<CommentBitmap> QtTextPainter::Paint(const std::string& text, const TextStyle& style,
                                                    const PaintSpec& spec) {
    if (spec.Width <= 0 || spec.Height <= 0) return nullptr;
    const QFont font = FontOf(style);
    QImage image(spec.Width, spec.Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto lines = LayOut(QString::fromStdString(text), font, style, spec.Width - 8);
    qreal total = 0;
    for (const auto& l : lines) total += l.Height;
    // Each line's baseline origin, centred.
    std::vector<QPointF> origins;
    qreal top = (spec.Height - total) / 2;
    for (const auto& l : lines) {
        origins.emplace_back((spec.Width - l.Width) / 2, top + l.Ascent);
        top += l.Height;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    if (spec.Border) {
        painter.setPen(QPen(ToQColor(*spec.Border), 4));
        painter.drawRect(QRectF(0, 0, spec.Width, spec.Height));
    }
    // Text draws from the font's glyph cache: turning glyphs into paths and stroking them costs a
    // millisecond and more a comment. The outline is a stroke of its width centred on the glyphs' edges,
    // so half of it shows outside them: the text drawn under the fill at points of a disc of half the
    // outline's width (rings a pixel and a half apart, a point about every pixel of each) covers the same.
    if (spec.Outline && spec.OutlineWidth > 0) {
        // The passes overlap, so a translucent outline is drawn opaque on a layer of its own and
        // shown at its alpha once, as one stroke would be.
        const Color outline = *spec.Outline;
        QImage layer;
        QPainter layerPainter;
        QPainter* target = &painter;
        if (outline.A < 255) {
            layer = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            layerPainter.begin(&layer);
            layerPainter.setRenderHint(QPainter::Antialiasing);
            layerPainter.setFont(font);
            target = &layerPainter;
        }
        target->setPen(QColor(outline.R, outline.G, outline.B));
        const double reach = std::min<double>(spec.OutlineWidth, 16) / 2;
        const int rings = std::max(1, static_cast<int>(std::ceil(reach / 1.5)));
        for (int ring = 1; ring <= rings; ++ring) {
            const double radius = reach * ring / rings;
            const int steps = std::max(8, static_cast<int>(std::ceil(2 * M_PI * radius)));
            for (int k = 0; k < steps; ++k) {
                const double angle = 2 * M_PI * k / steps;
                const QPointF offset(radius * std::cos(angle), radius * std::sin(angle));
                for (std::size_t i = 0; i < lines.size(); ++i) target->drawText(origins[i] + offset, lines[i].Text);
            }
        }
        if (target == &layerPainter) {
            layerPainter.end();
            painter.setOpacity(outline.A / 255.0);
            painter.drawImage(0, 0, layer);
            painter.setOpacity(1);
        }
    }
    painter.setPen(ToQColor(spec.Fill));
    for (std::size_t i = 0; i < lines.size(); ++i) painter.drawText(origins[i], lines[i].Text);
    painter.end();
    if (spec.Border) return std::make_shared<ImageBitmap>(std::move(image));
    return std::make_shared<ImageBitmap>(std::move(image), InkOf(image));
}

}  // namespace rz::danmaku
