#include "danmaku/quick/QtTextPainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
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
    QPainterPath path;
    const auto lines = LayOut(QString::fromStdString(text), font, style, spec.Width - 8);
    qreal total = 0;
    for (const auto& l : lines) total += l.Height;
    qreal top = (spec.Height - total) / 2;
    for (const auto& l : lines) {
        path.addText((spec.Width - l.Width) / 2, top + l.Ascent, font, l.Text);
        top += l.Height;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (spec.Border) {
        painter.setPen(QPen(ToQColor(*spec.Border), 4));
        painter.drawRect(QRectF(0, 0, spec.Width, spec.Height));
    }
    if (spec.Outline && spec.OutlineWidth > 0) {
        // The stroke is centred on the glyph edge; twice the width leaves the full width outside.
        painter.strokePath(path, QPen(ToQColor(*spec.Outline), spec.OutlineWidth * 2, Qt::SolidLine, Qt::RoundCap,
                                      Qt::RoundJoin));
    }
    painter.fillPath(path, ToQColor(spec.Fill));
    painter.end();
    if (spec.Border) return std::make_shared<ImageBitmap>(std::move(image));
    return std::make_shared<ImageBitmap>(std::move(image), InkOf(image));
}

}  // namespace rz::danmaku
