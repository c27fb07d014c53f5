#pragma once

#include <QString>

// The desktop portal on the session bus: its bus name, object path and the interfaces called here.
namespace rz::platform::portal {

inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString OpenUriInterface = QStringLiteral("org.freedesktop.portal.OpenURI");
inline const QString FileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
inline const QString InhibitInterface = QStringLiteral("org.freedesktop.portal.Inhibit");

}  // namespace rz::platform::portal
