#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace rz::platform {

// The colours of the tray's menu: its surface, its text, the row under the pointer and its text,
// a disabled entry's text and the frame.
struct TrayMenuColors {
    QColor Background;
    QColor Text;
    QColor Selection;
    QColor SelectedText;
    QColor Disabled;
    QColor Border;
};

// Paints a menu in the colours: its palette, for what reads it, and a style sheet, since a style
// may draw the frame and the selected row its own way (a menu of the tray under XEmbed is a
// window of ours, drawn by the widget style).
void PaintTrayMenu(QMenu& menu, const TrayMenuColors& colors);

// One entry of the tray menu.
class TrayMenuItem : public QObject {
    Q_OBJECT
public:
    explicit TrayMenuItem(QObject* parent = nullptr) : QObject(parent) {}
    QString Content() const { return _content; }
    void SetContent(const QString& content);

signals:
    void contentChanged();
    void click();

private:
    QString _content;
};

// The notification-area icon with its tooltip and menu. A click on the icon raises DoubleClick
// (most Linux trays never report a double click).
class TrayMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxTooltipLength = 128;

    // Whether a tray host runs, so that a tray can be made.
    static bool IsAvailable();

    // Throws std::invalid_argument for a null icon or a tooltip longer than 128 UTF-16 units, and
    // std::runtime_error when no tray host runs.
    TrayMenu(const QIcon& icon, const QString& tooltip, QObject* parent = nullptr);
    ~TrayMenu() override;

    // Adds an item at the end of the menu; the menu owns it.
    TrayMenuItem* AddItem(const QString& content);
    void RemoveItem(TrayMenuItem* item);
    int ItemCount() const { return static_cast<int>(_items.size()); }
    QMenu* Menu() const { return _menu.get(); }

signals:
    void doubleClick();

private:
    std::unique_ptr<QMenu> _menu;
    QSystemTrayIcon* _icon = nullptr;
    std::vector<TrayMenuItem*> _items;
};

}  // namespace rz::platform
