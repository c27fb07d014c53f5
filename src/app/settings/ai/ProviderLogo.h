#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <string_view>
#include <vector>

namespace rz::app::ai {

struct BrushStop {
    QColor Color;
    double Offset = 0;
};

// A provider's brand background: a solid colour (one stop), a linear gradient from Start to End in
// the filled area's relative coordinates, or transparent (no stop).
struct ProviderBrush {
    QPointF Start;
    QPointF End;
    std::vector<BrushStop> Stops;

    bool IsTransparent() const { return Stops.empty(); }
};

// The background of a provider identifier, looked up after ASCII lower-casing; transparent when the
// table has no entry for it.
ProviderBrush ProviderBackground(std::string_view provider);

// Our own mark for a provider: up to two letters taken from its name's capitals ("AzureOpenAI"
// gives "AO", "Qwen" gives "Q").
QString ProviderMarkText(const QString& provider);

// What AILogo draws, for QML.
class ProviderLogo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // {"stops": [{"color", "offset"}...], "x1", "y1", "x2", "y2"} in relative coordinates.
    Q_INVOKABLE QVariantMap brush(const QString& provider) const;
    Q_INVOKABLE QString mark(const QString& provider) const { return ProviderMarkText(provider); }
    // Black or white, whichever reads better on the provider's background.
    Q_INVOKABLE QColor markColor(const QString& provider) const;
};

}  // namespace rz::app::ai
