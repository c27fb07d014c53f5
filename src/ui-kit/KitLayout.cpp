/*
 * Holds the layout rules of cards, the title bar and settings cards as functions of their
 * arguments alone. The lower-case methods pack results into variant maps, whose key names their
 * readers depend on.
 */
#include "ui-kit/KitLayout.h"

#include <algorithm>

#include "ui-kit/CardPictures.h"

namespace rz::kit {

KitLayout::CardState KitLayout::CardShadowState(bool pressed, bool pointerOver) {
    CardState s{};
    // Motion and shadow rank the inputs differently: pressing decides the movement, hovering the
    // shadow. Pressed with the pointer over gives 50 ms and -2, yet the hover shadow with blur 12.
    if (pressed) {
        s.DurationMs = 50;
        s.TranslateY = -2;
    } else if (pointerOver) {
        s.DurationMs = 240;
        s.TranslateY = -4;
    } else {
        s.DurationMs = 250;
        s.TranslateY = 0;
    }
    if (pointerOver) {
        s.BlurRadius = 12;
        s.ShadowOpacity = 0.14;
        s.ShadowOffsetY = 4;
    } else if (pressed) {
        s.BlurRadius = 2;
        s.ShadowOpacity = 0.09;
        s.ShadowOffsetY = 0;
    } else {
        s.BlurRadius = 6;
        s.ShadowOpacity = 0.02;
        s.ShadowOffsetY = 2;
    }
    return s;
}

// Tries all four states, so it follows changes to the offsets above: the lowest is -4, which gives
// a lift of 4.
double KitLayout::CardLift() {
    double lowest = 0;
    for (bool pressed : {false, true})
        for (bool over : {false, true}) lowest = std::min(lowest, CardShadowState(pressed, over).TranslateY);
    return -lowest;
}

double KitLayout::TitleBarThreshold(double threshold, double barWidth, double contentDesiredWidth,
                                    double contentAvailableWidth, bool hasContent) {
    // A threshold of 0 means none is recorded. With content wanting 500 of 400 available in a bar
    // of 800, the result is 800; a bar of 700 then keeps 800, and one of 800 or more resets it to
    // 0.
    if (!hasContent) return threshold;
    if (threshold == 0 && contentDesiredWidth >= contentAvailableWidth) return barWidth;
    if (threshold != 0 && barWidth >= threshold) return 0;
    return threshold;
}

QString KitLayout::SettingsCardArrangement(int contentAlignment, double width) {
    if (contentAlignment == 1) return QStringLiteral("Left");
    if (contentAlignment == 2) return QStringLiteral("Vertical");
    // Tested before the wider case, since a width under both thresholds must give the arrangement
    // without the icon. A width equal to a threshold does not count as under it.
    if (width < SettingsCardWrapNoIconThreshold) return QStringLiteral("RightWrappedNoIcon");
    if (width < SettingsCardWrapThreshold) return QStringLiteral("RightWrapped");
    return QStringLiteral("Right");
}

bool KitLayout::SettingsCardContentSpacing(const QString& arrangement, bool hasContent, bool hasHeaderOrDescription) {
    // These names must match the ones SettingsCardArrangement returns; an unknown name counts as
    // not below and gets no spacing.
    bool below = arrangement == QLatin1String("RightWrapped") || arrangement == QLatin1String("RightWrappedNoIcon") ||
                 arrangement == QLatin1String("Vertical");
    return below && hasContent && hasHeaderOrDescription;
}

QVariantMap KitLayout::cardShadowState(bool pressed, bool pointerOver) const {
    auto s = CardShadowState(pressed, pointerOver);
    return {{"duration", s.DurationMs},
            {"translateY", s.TranslateY},
            {"blurRadius", s.BlurRadius},
            {"shadowOpacity", s.ShadowOpacity},
            {"shadowOffsetY", s.ShadowOffsetY}};
}

QVariantMap KitLayout::cardPicture(double spread, double radius, double offset, const QColor& shade,
                                   const QColor& face, const QColor& stroke, double strokeWidth) const {
    // The values are filled in by position, so their order must follow the fields of the type
    // PatchOf takes.
    const auto patch = CardPictures::PatchOf({spread, radius, offset, shade, face, stroke, strokeWidth});
    return {{"source", patch.Source}, {"margin", patch.Margin}, {"border", patch.Border}};
}

}  // namespace rz::kit
