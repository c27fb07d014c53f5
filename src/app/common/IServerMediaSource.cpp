/*
 * Writes sizes and numbers as text for the default locale, which is read again on each call.
 */
#include "app/common/IServerMediaSource.h"

#include <QLocale>

#include "core/Text.h"

namespace rz::app {

std::string LocalizedByteSizeText(std::int64_t bytes) {
    auto text = core::FormatByteSize(bytes);
    auto point = QLocale().decimalPoint().toStdString();
    // Only the first dot is replaced: with a comma locale, "1.5" becomes "1,5".
    if (auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, point);
    return text;
}

std::string LocalizedNumberText(double value) {
    QLocale locale;
    // Without this option 1234.5 would read "1,234.5" in US English.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest).toStdString();
}

}  // namespace rz::app
