/*
 * Shows a tray icon with a menu whose entries are driven by TrayMenuItem objects. Each item is
 * paired with a QAction: a triggered action raises the item's click, a changed content renames the
 * action, and a deleted item takes its action along. TrayMenu holds the menu itself, while the
 * icon and the items are its QObject children.
 */
#include "platform/TrayMenu.h"

#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

#include <algorithm>
#include <stdexcept>

namespace rz::platform {

void PaintTrayMenu(QMenu& menu, const TrayMenuColors& colors) {
    // The style sheet first: it sets the palette's colours of what it names, and the palette set after
    // it agrees with it.
    const auto name = [](const QColor& color) { return color.name(QColor::HexArgb); };
    menu.setStyleSheet(
        QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 4px;"
                       " selection-background-color: %4; selection-color: %5; }"
                       "QMenu::item { background-color: transparent; padding: 6px 24px; border-radius: 4px; }"
                       "QMenu::item:selected { background-color: %4; color: %5; }"
                       "QMenu::item:disabled { color: %6; }"
                       "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
            .arg(name(colors.Background), name(colors.Text), name(colors.Border), name(colors.Selection),
                 name(colors.SelectedText), name(colors.Disabled)));
    QPalette palette;
    // All three groups are set, so the menu keeps its colours when its window is inactive; in the
    // disabled group only the text colour differs.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor& text = group == QPalette::Disabled ? colors.Disabled : colors.Text;
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(group, role, colors.Background);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, text);
        palette.setColor(group, QPalette::Highlight, colors.Selection);
        palette.setColor(group, QPalette::HighlightedText, colors.SelectedText);
        palette.setColor(group, QPalette::Mid, colors.Border);
    }
    menu.setPalette(palette);
}

void TrayMenuItem::SetContent(const QString& content) {
    if (_content == content) return;
    _content = content;
    emit contentChanged();
}

bool TrayMenu::IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

TrayMenu::TrayMenu(const QIcon& icon, const QString& tooltip, QObject* parent) : QObject(parent) {
    // The arguments are checked before the tray host, so bad ones are reported even where no tray
    // runs.
    if (icon.isNull()) throw std::invalid_argument("icon");
    if (tooltip.size() > MaxTooltipLength)
        throw std::invalid_argument("The tray tooltip is longer than 128 characters.");
    if (!IsAvailable()) throw std::runtime_error("No system tray host is running.");
    // setContextMenu does not take ownership, so the menu is kept in the unique_ptr.
    _menu = std::make_unique<QMenu>();
    _icon = new QSystemTrayIcon(icon, this);
    _icon->setToolTip(tooltip);
    _icon->setContextMenu(_menu.get());
    connect(_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a plain click. Other reasons, such as Context for the menu or MiddleClick,
        // raise nothing.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit doubleClick();
    });
    _icon->show();
}

TrayMenu::~TrayMenu() {
    // Hidden here while the menu still exists: _menu is destroyed after this body, and the icon
    // later still, as a child.
    if (_icon) _icon->hide();
}

TrayMenuItem* TrayMenu::AddItem(const QString& content) {
    auto* item = new TrayMenuItem(this);
    // Set before contentChanged is connected, so the action gets its first text from addAction
    // below.
    item->SetContent(content);
    auto* action = _menu->addAction(content);
    // The object name keeps the first text even when SetContent later changes the label.
    action->setObjectName(content);
    connect(action, &QAction::triggered, item, &TrayMenuItem::click);
    connect(item, &TrayMenuItem::contentChanged, action, [action, item] { action->setText(item->Content()); });
    // The action is removed by deleteLater, so the entry leaves the menu once control is back in
    // the event loop, whereas ItemCount drops at once.
    connect(item, &QObject::destroyed, action, &QObject::deleteLater);
    _items.push_back(item);
    return item;
}

void TrayMenu::RemoveItem(TrayMenuItem* item) {
    // The pointer is only compared, so null or an item of another menu is ignored. After a removal
    // the caller's pointer is no longer valid.
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    _items.erase(it);
    delete item;
}

}  // namespace rz::platform
