#pragma once

// The connector type as QML sees it: `ConnectorType.Emby`, ... (values as rz::core::ConnectorType).
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/ConnectorType.h"

namespace rz::app::ConnectorKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(ConnectorType)

enum Type {
    Local = static_cast<int>(core::ConnectorType::Local),
    WebDav = static_cast<int>(core::ConnectorType::WebDav),
    Smb = static_cast<int>(core::ConnectorType::Smb),
    Emby = static_cast<int>(core::ConnectorType::Emby),
    Jellyfin = static_cast<int>(core::ConnectorType::Jellyfin),
    BiliBili = static_cast<int>(core::ConnectorType::BiliBili),
    OneOneFive = static_cast<int>(core::ConnectorType::OneOneFive),
};
Q_ENUM_NS(Type)

inline Type From(core::ConnectorType type) { return static_cast<Type>(static_cast<int>(type)); }

}  // namespace rz::app::ConnectorKinds
