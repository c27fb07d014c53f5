/*
 * Maps a provider's name to a brand background and to the short mark drawn on it.
 * ProviderBackground looks the name up in a fixed table; brush() repacks the result for QML, and
 * markColor() picks a contrasting text colour from the same entry. An unknown provider gets a
 * brush without stops, which both methods accept.
 */
#include "app/settings/ai/ProviderLogo.h"

#include <QVariantList>

#include <map>
#include <string>

#include "core/Text.h"

namespace rz::app::ai {
namespace {

ProviderBrush Solid(const char* color) { return {{0, 0}, {1, 0}, {{QColor(color), 0}}}; }

ProviderBrush Gradient(QPointF start, QPointF end, std::vector<BrushStop> stops) {
    return {start, end, std::move(stops)};
}

// Built once, on first use. Keys must be lower case, because the lookup lower-cases the name first
// and would never match a capital.
const std::map<std::string, ProviderBrush, std::less<>>& Table() {
    static const auto table = [] {
        std::map<std::string, ProviderBrush, std::less<>> t;
        t["openai"] = Solid("#000000");
        for (const char* white : {"xai", "edge", "onnx", "ollama", "google", "doubao", "azureai", "volcano", "windows",
                                  "azureopenai"})
            t[white] = Solid("#FFFFFF");
        t["ali"] = Solid("#FF6A00");
        t["groq"] = Solid("#F55036");
        t["baidu"] = Solid("#2932E1");
        t["spark"] = Solid("#0070f0");
        t["zhipu"] = Solid("#3859FF");
        t["lingyi"] = Solid("#003425");
        t["youdao"] = Solid("#E10012");
        t["hunyuan"] = Solid("#0053e0");
        t["tencent"] = Solid("#00A3FF");
        t["deepseek"] = Solid("#4D6BFE");
        t["moonshot"] = Solid("#16191E");
        t["anthropic"] = Solid("#FAF9F5");
        t["openrouter"] = Solid("#6566F1");
        t["perplexity"] = Solid("#22B8CD");
        t["togetherai"] = Solid("#0f6fff");
        t["siliconflow"] = Solid("#7C3AED");
        t["qwen"] = Gradient({0, 0}, {1, 1}, {{QColor("#00055F"), 0}, {QColor("#6F69F7"), 1}});
        t["azure"] = Gradient({0, 0}, {1, 0}, {{QColor("#3CCBF4"), 0}, {QColor("#2892DF"), 1}});
        t["ernie"] = Gradient({0, 0}, {1, 0}, {{QColor("#0A51C3"), 0}, {QColor("#23A4FB"), 1}});
        // Runs from the bottom left corner to the top right, as y grows downwards.
        t["gemini"] = Gradient({0, 1}, {1, 0}, {{QColor("#1C69FF"), 0}, {QColor("#F0DCD6"), 1}});
        t["azurespeech"] = Gradient({0, 0}, {1, 0}, {{QColor("#50E6FF"), 0}, {QColor("#773ADC"), 1}});
        // The equal colours at 0.5 and 0.75 make a flat band across the third quarter of the
        // height.
        t["mistralai"] = Gradient({0, 0}, {0, 1},
                                  {{QColor("#F7D046"), 0},
                                   {QColor("#F2A73B"), 0.25},
                                   {QColor("#EE792F"), 0.5},
                                   {QColor("#EE792F"), 0.75},
                                   {QColor("#EA3326"), 1}});
        return t;
    }();
    return table;
}

}  // namespace

ProviderBrush ProviderBackground(std::string_view provider) {
    auto found = Table().find(core::ToLowerAscii(provider));
    return found == Table().end() ? ProviderBrush{} : found->second;
}

QString ProviderMarkText(const QString& provider) {
    QString mark;
    for (QChar c : provider)
        if (c.isUpper() && mark.size() < 2) mark += c;
    // A name without capitals falls back to its first letter: "openai" gives "O". An empty name
    // gives an empty mark.
    if (mark.isEmpty() && !provider.isEmpty()) mark = provider.left(1).toUpper();
    return mark;
}

QVariantMap ProviderLogo::brush(const QString& provider) const {
    const auto brush = ProviderBackground(provider.toStdString());
    QVariantList stops;
    for (const auto& stop : brush.Stops) stops.append(QVariantMap{{"color", stop.Color}, {"offset", stop.Offset}});
    return {{"stops", stops},
            {"x1", brush.Start.x()},
            {"y1", brush.Start.y()},
            {"x2", brush.End.x()},
            {"y2", brush.End.y()}};
}

QColor ProviderLogo::markColor(const QString& provider) const {
    const auto brush = ProviderBackground(provider.toStdString());
    // Must come before front(), which is undefined on an empty list of stops.
    if (brush.IsTransparent()) return QColor(Qt::white);
    // A gradient is judged by its first stop alone. Lightness is the mean of the largest and
    // smallest channel: "mistralai" starts at F7D046, (247 + 70) / 2 / 255 = 0.62, and gets black;
    // "azure" starts at 3CCBF4, (244 + 60) / 2 / 255 = 0.596, and gets white.
    return brush.Stops.front().Color.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace rz::app::ai
