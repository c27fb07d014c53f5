/*
 * Holds what the navigation pane shows for one page and exposes it to QML as bindable properties,
 * together with a command for opening that page. The setters pass the backing field, the new value
 * and the matching change signal to SetProperty, inherited from ViewModelBase. The page key and
 * the command are declared CONSTANT and have no change signal, so a binding may read them once and
 * keep the result.
 */
#pragma once

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::kit {

// One entry of the navigation pane. Its identity is the page it opens (`pageKey`): two items for the
// same page are equal whatever their titles.
class AppNavigationItemViewModel : public ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Navigation items are created by the navigation view model.")
    Q_PROPERTY(QString title READ Title WRITE SetTitle NOTIFY titleChanged)
    Q_PROPERTY(QString symbol READ Symbol WRITE SetSymbol NOTIFY symbolChanged)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(QString accessKey READ AccessKey WRITE SetAccessKey NOTIFY accessKeyChanged)
    Q_PROPERTY(bool isVisible READ IsVisible WRITE SetIsVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(bool showUnread READ ShowUnread WRITE SetShowUnread NOTIFY showUnreadChanged)
    Q_PROPERTY(QString pageKey READ PageKey CONSTANT)
    Q_PROPERTY(rz::kit::Command* navigateCommand READ NavigateCommand CONSTANT)
public:
    // Opens the page with a navigation parameter.
    using NavigateAction = std::function<void(const QString& pageKey, const QVariant& parameter)>;

    // The unread mark is not among the arguments: a new item starts without it and gets it later
    // through SetShowUnread.
    AppNavigationItemViewModel(NavigateAction navigate, QString pageKey, QString title, QString symbol,
                               bool isSelected, QString accessKey, bool isVisible, QObject* parent = nullptr);

    QString Title() const { return _title; }
    void SetTitle(const QString& v) { SetProperty(_title, v, &AppNavigationItemViewModel::titleChanged); }
    QString Symbol() const { return _symbol; }
    void SetSymbol(const QString& v) { SetProperty(_symbol, v, &AppNavigationItemViewModel::symbolChanged); }
    bool IsSelected() const { return _isSelected; }
    // Concerns this item alone; clearing the item that was selected before is up to the caller.
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &AppNavigationItemViewModel::isSelectedChanged); }
    QString AccessKey() const { return _accessKey; }
    void SetAccessKey(const QString& v) { SetProperty(_accessKey, v, &AppNavigationItemViewModel::accessKeyChanged); }
    bool IsVisible() const { return _isVisible; }
    void SetIsVisible(bool v) { SetProperty(_isVisible, v, &AppNavigationItemViewModel::isVisibleChanged); }
    bool ShowUnread() const { return _showUnread; }
    void SetShowUnread(bool v) { SetProperty(_showUnread, v, &AppNavigationItemViewModel::showUnreadChanged); }
    QString PageKey() const { return _pageKey; }

    Q_INVOKABLE void navigate(const QVariant& parameter = QVariant());
    // Has to return the same command for the whole life of the item, since the property promises
    // QML a constant.
    Command* NavigateCommand();

    // Selection, visibility and the unread mark do not count either. This is a named method and
    // not operator==, so a search through a list of item pointers still compares addresses.
    bool Equals(const AppNavigationItemViewModel& other) const { return _pageKey == other._pageKey; }

signals:
    void titleChanged();
    void symbolChanged();
    void isSelectedChanged();
    void accessKeyChanged();
    void isVisibleChanged();
    void showUnreadChanged();

private:
    NavigateAction _navigate;
    QString _pageKey;
    QString _title;
    QString _symbol;
    // Has no default value, like _isVisible, so the constructor must set both before anything
    // reads them.
    bool _isSelected;
    QString _accessKey;
    bool _isVisible;
    bool _showUnread = false;
    // A plain pointer that starts null, the kind of slot Command::Lazy fills on first use;
    // ownership lies with the QObject parent, not with this field.
    Command* _navigateCommand = nullptr;
};

}  // namespace rz::kit
