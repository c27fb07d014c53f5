#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

#include "app/common/IPageNavigator.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/PageFrames.h"
#include "app/common/StringNames.h"
#include "ui-kit/AppNavigationItemViewModel.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One entry of the side menu as the navigation builds it.
struct MenuItemSpec {
    QString PageKey;
    StringNames Title;
    QString Symbol;
};

// The main window's navigation: the menu of the connector type, the main frame of primary pages,
// the overlay stack above it, the last page per connector type, refresh, back and search.
class NavigationViewModel : public rz::kit::ViewModelBase, public IPageNavigator {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigation view model comes from the service container.")
    Q_PROPERTY(bool isOverlayOpen READ IsOverlayOpen NOTIFY isOverlayOpenChanged)
    Q_PROPERTY(QString keyword READ Keyword NOTIFY keywordChanged)
    Q_PROPERTY(QList<QObject*> menuItems READ MenuItemObjects NOTIFY menuItemsChanged)
    Q_PROPERTY(QList<QObject*> footerItems READ FooterItemObjects NOTIFY footerItemsChanged)
    Q_PROPERTY(QString currentOverlayPageType READ CurrentOverlayPageType NOTIFY currentOverlayPageTypeChanged)
    // Back leads somewhere: an overlay page is open, or a source without pages of its own (Bilibili)
    // shows a footer page (the settings), which back closes to the source's own window.
    Q_PROPERTY(bool canGoBack READ CanGoBack NOTIFY canGoBackChanged)
public:
    explicit NavigationViewModel(kit::Kernel& kernel);

    // The first call wins; later calls do nothing.
    Q_INVOKABLE void initialize(rz::app::MainFrame* mainFrame, rz::app::OverlayFrame* overlayFrame, int connectorType);
    void Initialize(MainFrame* mainFrame, OverlayFrame* overlayFrame, ConnectorType type) {
        initialize(mainFrame, overlayFrame, static_cast<int>(type));
    }
    Q_INVOKABLE void navigateTo(const QString& pageKey, const QVariant& parameter = {});
    void NavigateTo(const QString& pageKey) override { navigateTo(pageKey); }
    Q_INVOKABLE void navigateToOverlay(const QString& pageKey, const QVariant& parameter = {});
    Q_INVOKABLE void back();
    Q_INVOKABLE void search(const QString& keyword);
    Q_INVOKABLE void tryRefreshCurrentPage(bool force);
    void TryClearOverlayPages();
    // Empties the search keyword once no search page is open.
    void ClearKeywordOutsideSearch();
    // Takes the primary pages of the configuration that was open out of the window before its states
    // are cleared; ReinitializePrimaryPage makes the page that was shown again.
    void ClosePrimaryPages();
    // Makes the page ClosePrimaryPages closed, or asks the shown page to initialise again.
    void ReinitializePrimaryPage();
    void SetNavItemVisibility(const QString& pageKey, bool visible);

    // The menu of a connector type, with the remembered or default selection.
    QList<kit::AppNavigationItemViewModel*> GetMenuItems(ConnectorType type);
    QList<kit::AppNavigationItemViewModel*> GetFooterItems(ConnectorType type);
    static std::vector<MenuItemSpec> MenuSpecOf(ConnectorType type);
    static std::string LastPageKey(ConnectorType type);

    bool IsOverlayOpen() const { return _isOverlayOpen; }
    bool CanGoBack() const { return _isOverlayOpen || ClosesToSourceWindow(); }
    QString Keyword() const { return _keyword; }
    QString CurrentOverlayPageType() const;
    const QList<kit::AppNavigationItemViewModel*>& MenuItems() const { return _menuItems; }
    QList<QObject*> MenuItemObjects() const { return {_menuItems.begin(), _menuItems.end()}; }
    QList<QObject*> FooterItemObjects() const { return {_footerItems.begin(), _footerItems.end()}; }
    MainFrame* GetMainFrame() const { return _mainFrame; }
    OverlayFrame* GetOverlayFrame() const { return _overlayFrame; }

signals:
    void isOverlayOpenChanged();
    void keywordChanged();
    void menuItemsChanged();
    void footerItemsChanged();
    void currentOverlayPageTypeChanged();
    void canGoBackChanged();

private:
    kit::AppNavigationItemViewModel* GetItem(const QString& pageKey, StringNames title, const QString& symbol,
                                             bool isSelected);
    void ActiveMainWindow();
    void SetIsOverlayOpen(bool v);
    void ShowTip(StringNames key);
    // The source has no menu pages and the main frame shows one of the footer's.
    bool ClosesToSourceWindow() const { return _menuItems.isEmpty() && _mainFrame && !_mainFrame->IsEmpty(); }

    kit::Kernel& _kernel;
    QPointer<MainFrame> _mainFrame;
    QPointer<OverlayFrame> _overlayFrame;
    ConnectorType _connectorType = ConnectorType::Local;
    bool _isOverlayOpen = false;
    QString _keyword;
    QList<kit::AppNavigationItemViewModel*> _menuItems;
    QList<kit::AppNavigationItemViewModel*> _footerItems;
    // The page ClosePrimaryPages closed, to be made again.
    struct ClosedPage {
        QString Key;
        QVariant Parameter;
    };
    std::optional<ClosedPage> _closedPage;
};

}  // namespace rz::app
