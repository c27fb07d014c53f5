/*
 * Draws the sector anew from three properties; each setter ignores an equal value, and otherwise
 * stores it, schedules a repaint and then signals.
 */
#include "ui-kit/PieSector.h"

#include <QPainter>

#include <cmath>

namespace rz::kit {

PieSector::PieSector(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void PieSector::SetColor(const QColor& color) {
    if (color == _color) return;
    _color = color;
    update();
    emit colorChanged();
}

void PieSector::SetStartAngle(qreal degrees) {
    if (degrees == _startAngle) return;
    _startAngle = degrees;
    update();
    emit startAngleChanged();
}

void PieSector::SetSweepAngle(qreal degrees) {
    if (degrees == _sweepAngle) return;
    _sweepAngle = degrees;
    update();
    emit sweepAngleChanged();
}

// Negation turns clockwise degrees into the painter's counter-clockwise ones: a start of -90
// becomes 1440, the top of the disc, and a sweep of 90 becomes -1440, a clockwise quarter.
void PieSector::paint(QPainter* painter) {
    if (_color.alpha() == 0 || _sweepAngle == 0) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_color);
    // The painter's angles turn the other way, in sixteenths of a degree.
    painter->drawPie(QRectF(0, 0, width(), height()), int(std::lround(-_startAngle * 16)),
                     int(std::lround(-_sweepAngle * 16)));
}

}  // namespace rz::kit
