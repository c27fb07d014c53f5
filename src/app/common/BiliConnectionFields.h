#pragma once

#include <QVariantList>

namespace rz::app {

struct BiliAccount;

// The account's connection settings (BiliAccount::SettingKeys) as a page's text fields: maps with key,
// title, secret and value, in SettingKeys order. The settings page's Bilibili section and the startup
// page's Bilibili panel show them.
QVariantList BiliConnectionFields(const BiliAccount& account);

}  // namespace rz::app
