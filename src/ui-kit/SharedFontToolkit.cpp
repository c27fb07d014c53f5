/*
 * Lists the installed font families that have a regular style and finds the default sans-serif
 * one. Both answers are worked out once and kept, so a font installed later is not seen until the
 * program restarts.
 */
#include "ui-kit/SharedFontToolkit.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "ui-kit/Background.h"

namespace rz::kit {

QCoro::Task<const std::vector<std::string>*> IFontToolkit::GetFontsAsync() {
    // Captures this, so the toolkit must outlive the task. The pointer stays good afterwards
    // because the list no longer changes once filled.
    auto fill = [this] { return &GetFonts(); };
    co_return co_await background(fill);
}

std::string DefaultFontFamily() {
    // Resolved once: each player open reads it.
    static const std::string family = [] {
        QFont font(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
        // QFontInfo names the family actually matched, where the QFont would only repeat the
        // requested name.
        return QFontInfo(font).family().toStdString();
    }();
    return family;
}

const std::vector<std::string>& SharedFontToolkit::GetFonts() {
    std::call_once(_once, [this] {
        for (const auto& family : QFontDatabase::families()) {
            bool regular = false;
            for (const auto& style : QFontDatabase::styles(family)) {
                if (!QFontDatabase::italic(family, style) && QFontDatabase::weight(family, style) == QFont::Normal) {
                    regular = true;
                    break;
                }
            }
            if (regular) _fonts.push_back(family.toStdString());
        }
        ++_fills;
    });
    return _fonts;
}

int SharedFontToolkit::FillCount() const { return _fills; }

}  // namespace rz::kit
