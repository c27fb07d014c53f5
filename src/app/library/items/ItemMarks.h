#pragma once

#include <QObject>

#include <string>

#include "app/servers/MediaServerRecords.h"

namespace rz::app {

// The marks (played, favourite) the server accepted, told to every entry of the library pages: each
// entry of that item then shows the item's new user data, whichever page made the mark. UI thread.
class ItemMarks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The server accepted a mark of the item made through `origin`; its answer is the user data.
    void Announce(const std::string& itemId, const MediaUserData& data, const QObject* origin) {
        emit changed(itemId, data, origin);
    }

signals:
    void changed(const std::string& itemId, const rz::app::MediaUserData& data, const QObject* origin);
};

}  // namespace rz::app
