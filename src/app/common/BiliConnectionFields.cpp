#include "app/common/BiliConnectionFields.h"

#include <QVariantMap>

#include "app/common/BiliAccount.h"
#include "app/common/ResourceToolkit.h"

namespace rz::app {

QVariantList BiliConnectionFields(const BiliAccount& account) {
    QVariantList fields;
    for (const auto& key : BiliAccount::SettingKeys()) {
        QVariantMap field;
        field["key"] = QString::fromLatin1(key.Name);
        field["title"] = ResourceToolkit::Text(key.Title);
        field["secret"] = key.Secret;
        field["value"] = QString::fromStdString(account.ReadSetting(key.Name));
        fields.append(field);
    }
    return fields;
}

}  // namespace rz::app
