/*
 * Picks the view template for a connector object by its runtime class. ViewKinds fills a
 * selector's slots with plain names, and SelectTemplateCore compares the object with the known
 * classes one by one and returns the matching slot as it stands.
 */
#include "app/sources/PlayerWidgetTemplateSelector.h"

#include <cstring>
#include <typeinfo>

#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"
#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"

namespace rz::app {

PlayerWidgetTemplateSelector PlayerWidgetTemplateSelector::ViewKinds() {
    PlayerWidgetTemplateSelector selector;
    selector.EmbyTemplate = QStringLiteral("Emby");
    selector.JellyfinTemplate = QStringLiteral("Jellyfin");
    selector.LocalTemplate = QStringLiteral("Local");
    selector.WebDavTemplate = QStringLiteral("WebDav");
    selector.SmbTemplate = QStringLiteral("Smb");
    selector.OneOneFiveTemplate = QStringLiteral("OneOneFive");
    return selector;
}

QVariant PlayerWidgetTemplateSelector::SelectTemplateCore(const QObject* item) const {
    if (!item) return {};
    // Dereferencing a polymorphic QObject makes typeid report the runtime class, not QObject. The
    // null check has to come first, since typeid of a dereferenced null pointer throws
    // std::bad_typeid.
    const std::type_info& type = typeid(*item);
    if (type == typeid(EmbyPlayerConnectorViewModel)) return EmbyTemplate;
    if (type == typeid(JellyfinPlayerConnectorViewModel)) return JellyfinTemplate;
    if (type == typeid(LocalPlayerConnectorViewModel)) return LocalTemplate;
    if (type == typeid(WebDavPlayerConnectorViewModel)) return WebDavTemplate;
    if (type == typeid(SmbPlayerConnectorViewModel)) return SmbTemplate;
    // The 115 drive's connector is matched by its meta-object's class name, so this file does not
    // depend on it.
    if (std::strcmp(item->metaObject()->className(), "rz::app::OneOneFivePlayerConnectorViewModel") == 0)
        return OneOneFiveTemplate;
    // An invalid QVariant, the same result as for a null item.
    return {};
}

}  // namespace rz::app
