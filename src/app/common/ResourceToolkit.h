#pragma once

#include <QString>

#include <string>

#include "app/common/StringNames.h"
#include "ui-kit/SharedResourceToolkit.h"

namespace rz::app {

// The program's localised texts (assets/strings/<language>.json, keyed by StringNames).
class ResourceToolkit : public kit::SharedResourceToolkit {
public:
    using kit::SharedResourceToolkit::SharedResourceToolkit;

    // The text of the key through the registered IResourceToolkit; the key's name when no container
    // is built or the text is missing.
    static std::string GetLocalizedString(StringNames key);
    static QString Text(StringNames key) { return QString::fromStdString(GetLocalizedString(key)); }
    // Replaces "{0}", "{1}", ... in the key's text with the arguments.
    static QString Format(StringNames key, const QStringList& arguments);
};

}  // namespace rz::app
