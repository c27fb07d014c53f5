#pragma once

#include <QObject>
#include <QVariant>

namespace rz::app {

// Chooses the overlay's views for a player connector by the connector's exact class (a derived
// class matches nothing). An unset template, a null item or any other class gives no template.
class PlayerWidgetTemplateSelector {
public:
    QVariant EmbyTemplate;
    QVariant JellyfinTemplate;
    QVariant LocalTemplate;
    QVariant WebDavTemplate;
    QVariant SmbTemplate;
    QVariant OneOneFiveTemplate;

    // The selector whose templates are the view kinds: "Emby", "Jellyfin", "Local", "WebDav", "Smb",
    // "OneOneFive".
    static PlayerWidgetTemplateSelector ViewKinds();

    QVariant SelectTemplateCore(const QObject* item) const;
};

}  // namespace rz::app
