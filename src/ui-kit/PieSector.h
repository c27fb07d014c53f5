#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace rz::kit {

// A sector of the disc that fills the item, drawn with a painter: from `startAngle` (degrees
// clockwise from the right-hand side) over `sweepAngle` degrees (clockwise when positive), in `color`.
// A change of the sector is one frame. A Shape's path, changed, was two in the software renderer:
// the Shape asks for its update while the window polishes, and Qt's software render loop takes
// that for a request of a frame of its own, drawn with nothing changed.
class PieSector : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY colorChanged)
    Q_PROPERTY(qreal startAngle READ StartAngle WRITE SetStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(qreal sweepAngle READ SweepAngle WRITE SetSweepAngle NOTIFY sweepAngleChanged)
public:
    explicit PieSector(QQuickItem* parent = nullptr);

    QColor Color() const { return _color; }
    void SetColor(const QColor& color);
    qreal StartAngle() const { return _startAngle; }
    void SetStartAngle(qreal degrees);
    qreal SweepAngle() const { return _sweepAngle; }
    void SetSweepAngle(qreal degrees);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void startAngleChanged();
    void sweepAngleChanged();

private:
    QColor _color = Qt::transparent;
    qreal _startAngle = 0;
    qreal _sweepAngle = 0;
};

}  // namespace rz::kit
