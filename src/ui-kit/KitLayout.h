#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace rz::kit {

// The rules behind the kit's controls, as pure functions (tested by tables) and as the QML singleton
// `KitLayout`.
class KitLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double cardLift READ cardLift CONSTANT)
public:
    using QObject::QObject;

    // A card's lift and shadow. Duration and lift test "pressed" first; the shadow tests "pointer
    // over" first, so a mouse press keeps the hover shadow while the card sinks.
    struct CardState {
        int DurationMs;
        double TranslateY;
        double BlurRadius;
        double ShadowOpacity;
        double ShadowOffsetY;
        bool operator==(const CardState&) const = default;
    };
    static CardState CardShadowState(bool pressed, bool pointerOver);
    // The most a card rises above its place. A view that clips its cards keeps that much room above
    // them (a vertical one as its top margin, a row of cards as the top of its cells), or the lifted
    // card at its top loses its edge.
    static double CardLift();

    // The width mode of the title bar. `threshold` is 0 while expanded, else the bar's width when it
    // became compact. Returns the new threshold (0 = expanded).
    static double TitleBarThreshold(double threshold, double barWidth, double contentDesiredWidth,
                                    double contentAvailableWidth, bool hasContent);

    // The arrangement of a settings card: "Right", "RightWrapped", "RightWrappedNoIcon", "Left" or
    // "Vertical" from its content alignment (0 right, 1 left, 2 vertical) and width: a right-aligned
    // content moves below the text in a narrow card, and the header icon goes in a very narrow one.
    static QString SettingsCardArrangement(int contentAlignment, double width);
    // Whether the card puts space between its text and content (only when the content sits below).
    static bool SettingsCardContentSpacing(const QString& arrangement, bool hasContent, bool hasHeaderOrDescription);

    static constexpr double SettingsCardWrapThreshold = 476;
    static constexpr double SettingsCardWrapNoIconThreshold = 286;

    Q_INVOKABLE QVariantMap cardShadowState(bool pressed, bool pointerOver) const;
    double cardLift() const { return CardLift(); }
    // The picture of a settled card's shadow and face (CardPictures::PatchOf): source, margin and
    // border.
    Q_INVOKABLE QVariantMap cardPicture(double spread, double radius, double offset, const QColor& shade,
                                        const QColor& face, const QColor& stroke, double strokeWidth) const;
    Q_INVOKABLE double titleBarThreshold(double threshold, double barWidth, double contentDesiredWidth,
                                         double contentAvailableWidth, bool hasContent) const {
        return TitleBarThreshold(threshold, barWidth, contentDesiredWidth, contentAvailableWidth, hasContent);
    }
    Q_INVOKABLE QString settingsCardArrangement(int contentAlignment, double width) const {
        return SettingsCardArrangement(contentAlignment, width);
    }
    Q_INVOKABLE bool settingsCardContentSpacing(const QString& arrangement, bool hasContent,
                                                bool hasHeaderOrDescription) const {
        return SettingsCardContentSpacing(arrangement, hasContent, hasHeaderOrDescription);
    }
};

}  // namespace rz::kit
