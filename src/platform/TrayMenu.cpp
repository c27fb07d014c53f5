#include "platform/TrayMenu.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <algorithm>
#include <stdexcept>

namespace rz::platform {

void TrayMenuItem::SetContent(const QString& content) {
    if (_content == content) return;
    _content = content;
    emit contentChanged();
}

TrayMenu::TrayMenu(const QIcon& icon, const QString& tooltip, QObject* parent) : QObject(parent) {
    if (icon.isNull()) throw std::invalid_argument("icon");
    if (tooltip.size() > MaxTooltipLength)
        throw std::invalid_argument("The tray tooltip is longer than 128 characters.");
    if (!QSystemTrayIcon::isSystemTrayAvailable()) throw std::runtime_error("No system tray host is running.");
    _menu = std::make_unique<QMenu>();
    _icon = new QSystemTrayIcon(icon, this);
    _icon->setToolTip(tooltip);
    _icon->setContextMenu(_menu.get());
    connect(_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit doubleClick();
    });
    _icon->show();
}

TrayMenu::~TrayMenu() {
    if (_icon) _icon->hide();
}

TrayMenuItem* TrayMenu::AddItem(const QString& content) {
    auto* item = new TrayMenuItem(this);
    item->SetContent(content);
    auto* action = _menu->addAction(content);
    action->setObjectName(content);
    connect(action, &QAction::triggered, item, &TrayMenuItem::click);
    connect(item, &TrayMenuItem::contentChanged, action, [action, item] { action->setText(item->Content()); });
    connect(item, &QObject::destroyed, action, &QObject::deleteLater);
    _items.push_back(item);
    return item;
}

void TrayMenu::RemoveItem(TrayMenuItem* item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    _items.erase(it);
    delete item;
}

}  // namespace rz::platform
