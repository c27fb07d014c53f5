/*
 * Steers the main window's two page frames: primary pages chosen from the menu, and overlay pages
 * that lie on top of them. Every navigation passes through here, so that the menu selection, the
 * search keyword, the overlay flag and the remembered last page stay in step with the frames.
 * initialize has to supply the frames first; navigateTo, navigateToOverlay and search throw
 * without the one they need. A primary navigation closes the overlay, and closing the last overlay
 * page brings the primary page back and refreshes it. The frames do the actual page handling and
 * are told to refresh, initialise or take focus by signals.
 */
#include "app/shell/NavigationViewModel.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include <stdexcept>
#include <utility>

#include "app/shell/AppViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/settings/SettingsDependencies.h"
#include "core/EnumNames.h"

namespace rz::app {
namespace {
std::string FrameMissing() { return ResourceToolkit::GetLocalizedString(StringNames::NavigationFrameNotInitialized); }
std::string OverlayMissing() { return ResourceToolkit::GetLocalizedString(StringNames::OverlayFrameNotInitialized); }

}  // namespace

NavigationViewModel::NavigationViewModel(kit::Kernel& kernel) : _kernel(kernel) {}

std::string NavigationViewModel::LastPageKey(ConnectorType type) {
    // The type's name is part of the key, so each type of source remembers its own page. The text
    // is a stored settings key: changing its form loses the remembered pages.
    return std::string(core::EnumName(type)) + "_LastSelectedPage";
}

std::vector<MenuItemSpec> NavigationViewModel::MenuSpecOf(ConnectorType type) {
    std::vector<MenuItemSpec> specs;
    // An unknown type gives an empty list, and so an empty menu.
    if (const auto* kind = SourceKinds::Shared().Find(type))
        for (const auto& page : kind->Pages) specs.push_back({page.PageKey, page.Title, page.Symbol});
    return specs;
}

kit::AppNavigationItemViewModel* NavigationViewModel::GetItem(const QString& pageKey, StringNames title,
                                                              const QString& symbol, bool isSelected) {
    // A page with the key "Home" reads "IsHomeVisible"; without a stored value it is shown.
    bool visible = SettingsToolkit::Shared()->ReadLocalSetting<bool>("Is" + pageKey.toStdString() + "Visible", true);
    // The item calls navigateTo, so a choice in the menu takes the same path as navigation from
    // code.
    return new kit::AppNavigationItemViewModel(
        [this](const QString& key, const QVariant& parameter) { navigateTo(key, parameter); }, pageKey,
        ResourceToolkit::Text(title), symbol, isSelected, QString(), visible, this);
}

// Chooses at most one item as the selected one: the remembered page first, then the kind's default
// page, then the first visible item. A remembered key that no longer belongs to the menu matches
// nothing and falls through to the default. If every item is hidden, no default is chosen.
QList<kit::AppNavigationItemViewModel*> NavigationViewModel::GetMenuItems(ConnectorType type) {
    QList<kit::AppNavigationItemViewModel*> items;
    for (const auto& spec : MenuSpecOf(type)) items.append(GetItem(spec.PageKey, spec.Title, spec.Symbol, false));
    auto last = QString::fromStdString(SettingsToolkit::Shared()->ReadLocalSetting<std::string>(LastPageKey(type), ""));
    if (!last.isEmpty())
        for (auto* item : items) item->SetIsSelected(item->PageKey() == last);
    bool anySelected = std::any_of(items.begin(), items.end(), [](auto* i) { return i->IsSelected(); });
    bool anyVisible = std::any_of(items.begin(), items.end(), [](auto* i) { return i->IsVisible(); });
    if (anySelected || !anyVisible) return items;
    const auto* kind = SourceKinds::Shared().Find(type);
    // DefaultPage is an index into the kind's pages, which the items follow in order: 1 selects
    // the second. A negative value means no fixed default.
    if (kind && kind->DefaultPage >= 0) {
        if (items.size() > kind->DefaultPage) items[kind->DefaultPage]->SetIsSelected(true);
    } else {
        for (auto* item : items)
            if (item->IsVisible()) {
                item->SetIsSelected(true);
                break;
            }
    }
    return items;
}

QList<kit::AppNavigationItemViewModel*> NavigationViewModel::GetFooterItems(ConnectorType) {
    return {GetItem(SettingsPageKey, StringNames::Settings, "Settings", false)};
}

void NavigationViewModel::initialize(MainFrame* mainFrame, OverlayFrame* overlayFrame, int connectorType) {
    // Once a main frame is set, further calls change nothing, so the menu is built and the signal
    // connected a single time.
    if (_mainFrame) return;
    _mainFrame = mainFrame;
    _overlayFrame = overlayFrame;
    _connectorType = static_cast<ConnectorType>(connectorType);
    _menuItems = GetMenuItems(_connectorType);
    _footerItems = GetFooterItems(_connectorType);
    // Pages that come and go in the main frame can change whether going back is possible, without
    // any call to this class.
    if (_mainFrame) connect(_mainFrame, &PageFrameModel::countChanged, this, &NavigationViewModel::canGoBackChanged);
    emit menuItemsChanged();
    emit footerItemsChanged();
    emit canGoBackChanged();
}

void NavigationViewModel::ActiveMainWindow() {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    if (auto* main = app->MainWindow()) main->Activate();
}

void NavigationViewModel::ShowTip(StringNames key) {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    // The tip is not awaited; navigation goes on while it shows.
    auto task = app->ShowTipAsync(ResourceToolkit::Text(key), kit::InfoType::Information);
    (void)task;
}

void NavigationViewModel::SetIsOverlayOpen(bool v) {
    // The dependent signals follow only a real change of the flag. A second overlay page opened
    // over the first leaves the flag true, which is why navigateToOverlay and back announce the
    // page type themselves.
    if (SetProperty(_isOverlayOpen, v, &NavigationViewModel::isOverlayOpenChanged)) {
        emit currentOverlayPageTypeChanged();
        emit canGoBackChanged();
    }
}

QString NavigationViewModel::CurrentOverlayPageType() const {
    if (!_overlayFrame || _overlayFrame->CurrentRow() < 0) return {};
    return _overlayFrame->PageKeyAt(_overlayFrame->CurrentRow());
}

// Opens a primary page, or refreshes it when it is already the current one. The order counts: the
// overlay is closed before the current row is examined, so that the later refresh reaches the main
// frame.
void NavigationViewModel::navigateTo(const QString& pageKey, const QVariant& parameter) {
    if (!_mainFrame) throw std::logic_error(FrameMissing());
    ActiveMainWindow();
    auto key = LastPageKey(_connectorType);
    auto last = QString::fromStdString(SettingsToolkit::Shared()->ReadLocalSetting<std::string>(key, ""));
    TryClearOverlayPages();
    int row = _mainFrame->CurrentRow();
    // The stored key alone is not enough: right after a start it names the page of the last run
    // while the frame is still empty. Then row is negative and the page is opened normally. A
    // current page that cannot refresh is also navigated to again.
    if (last == pageKey && row >= 0 && _mainFrame->PageKeyAt(row) == pageKey) {
        if (auto* type = _mainFrame->TypeAt(row); type && type->Refreshable) {
            emit _mainFrame->refreshRequested(row, true);
            ShowTip(StringNames::RefreshCurrentPageTip);
            spdlog::info("[Navigation] Refreshing current page: {}", pageKey.toStdString());
            return;
        }
    }
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(key, pageKey.toStdString());
    _mainFrame->navigateTo(pageKey, parameter);
    // The new item is selected before the others are cleared, so a page of the menu never leaves a
    // moment with nothing selected.
    for (auto* item : _menuItems)
        if (item->PageKey() == pageKey) item->SetIsSelected(true);
    for (auto* item : _menuItems)
        if (item->PageKey() != pageKey) item->SetIsSelected(false);
    tryRefreshCurrentPage(true);
}

void NavigationViewModel::navigateToOverlay(const QString& pageKey, const QVariant& parameter) {
    if (!_overlayFrame) throw std::logic_error(OverlayMissing());
    ActiveMainWindow();
    // If the frame refuses the page, the overlay flag and the current page stay as they were.
    if (!_overlayFrame->navigateTo(pageKey, parameter)) return;
    SetIsOverlayOpen(true);
    emit currentOverlayPageTypeChanged();
}

void NavigationViewModel::TryClearOverlayPages() {
    if (!_isOverlayOpen) return;
    // The flag falls first because the keyword survives only while an overlay is open; with it
    // down, the call below clears the keyword.
    SetIsOverlayOpen(false);
    if (_overlayFrame) _overlayFrame->ClearBackStack();
    ClearKeywordOutsideSearch();
}

// Looks through the whole overlay stack, not just its top: with a search page at row 0 and a
// detail page at row 1, the keyword stays. Once no search page is left it is emptied.
void NavigationViewModel::ClearKeywordOutsideSearch() {
    // The search stays while its page is open, also under the pages opened from it.
    if (_isOverlayOpen && _overlayFrame)
        for (int row = 0; row < _overlayFrame->rowCount(); ++row)
            for (const auto* kind : SourceKinds::Shared().All())
                if (!kind->SearchPage.isEmpty() && kind->SearchPage == _overlayFrame->PageKeyAt(row)) return;
    SetProperty(_keyword, QString(), &NavigationViewModel::keywordChanged);
    // The menu shows the primary page again.
    if (!_mainFrame || _mainFrame->CurrentRow() < 0) return;
    auto current = _mainFrame->PageKeyAt(_mainFrame->CurrentRow());
    // A search clears the menu selection; this restores it from the page in the main frame. A
    // selection that already exists is left alone.
    if (std::none_of(_menuItems.begin(), _menuItems.end(), [](auto* item) { return item->IsSelected(); }))
        for (auto* item : _menuItems) item->SetIsSelected(item->PageKey() == current);
}

// While the overlay is open only its current page can be refreshed. If that page is not
// refreshable, the hidden primary page is not refreshed in its place. A frame without a current
// page is passed over.
void NavigationViewModel::tryRefreshCurrentPage(bool force) {
    if (_isOverlayOpen && _overlayFrame) {
        int row = _overlayFrame->CurrentRow();
        if (row >= 0)
            if (auto* type = _overlayFrame->TypeAt(row); type && type->Refreshable) {
                emit _overlayFrame->refreshRequested(row, force);
                return;
            }
    }
    if (!_isOverlayOpen && _mainFrame) {
        int row = _mainFrame->CurrentRow();
        if (row >= 0)
            if (auto* type = _mainFrame->TypeAt(row); type && type->Refreshable)
                emit _mainFrame->refreshRequested(row, force);
    }
}

void NavigationViewModel::ClosePrimaryPages() {
    if (!_mainFrame) return;
    // Qt 6.4's layouts keep a removed child until their next polish, and a layout that an outer one
    // resizes first rearranges with it: the rows a cleared list drops would be freed under a page
    // that stays in the window. Out of the window, nothing lays the closed pages out again.
    int row = _mainFrame->CurrentRow();
    // The key and parameter have to be read before Clear empties the frame. A page already
    // remembered is kept, so closing twice does not lose it before ReinitializePrimaryPage opens
    // it again.
    if (row >= 0 && !_closedPage) _closedPage = ClosedPage{_mainFrame->PageKeyAt(row), _mainFrame->ParameterAt(row)};
    _mainFrame->Clear();
}

void NavigationViewModel::ReinitializePrimaryPage() {
    if (!_mainFrame) throw std::logic_error(FrameMissing());
    ActiveMainWindow();
    // A page made anew initialises itself as it loads.
    if (auto closed = std::exchange(_closedPage, std::nullopt)) {
        // The exchange has emptied the remembered page, so the next call does not open it a second
        // time.
        _mainFrame->navigateTo(closed->Key, closed->Parameter);
        return;
    }
    int row = _mainFrame->CurrentRow();
    if (row < 0) return;
    // Reached when the page was never closed: it stays in place and is asked to initialise again,
    // provided its type supports that.
    if (auto* type = _mainFrame->TypeAt(row); type && type->Initializable) emit _mainFrame->initializeRequested(row);
}

// Goes back one step: with no overlay open it may close to the source's own window, otherwise it
// removes one overlay page. While overlay pages remain, only the keyword is checked; after the
// last one the primary page gets focus and a forced refresh.
void NavigationViewModel::back() {
    if (!_isOverlayOpen && ClosesToSourceWindow()) {
        // The source's own window comes back; the page is made anew when opened again.
        _mainFrame->Clear();
        return;
    }
    if (!_overlayFrame) return;
    _overlayFrame->goBack();
    emit currentOverlayPageTypeChanged();
    if (!_overlayFrame->IsEmpty()) {
        ClearKeywordOutsideSearch();
        return;
    }
    // Has to come before the refresh below, which would otherwise look for a page in the overlay
    // frame, now empty.
    SetIsOverlayOpen(false);
    ClearKeywordOutsideSearch();
    if (_mainFrame) emit _mainFrame->focusRequested();
    tryRefreshCurrentPage(true);
}

void NavigationViewModel::search(const QString& keyword) {
    if (!_overlayFrame) throw std::logic_error(OverlayMissing());
    auto trimmed = keyword.trimmed();
    // The trimmed keyword is stored even when it is empty, so blank input clears the search text,
    // yet leaves the open pages as they are.
    SetProperty(_keyword, trimmed, &NavigationViewModel::keywordChanged);
    if (trimmed.isEmpty()) return;
    ActiveMainWindow();
    // The kind's own search page, else the search page already open.
    auto current = CurrentOverlayPageType();
    QString page;
    if (const auto* kind = SourceKinds::Shared().Find(_connectorType)) page = kind->SearchPage;
    // For a kind without its own search page, the page on top of the overlay is reused if it is
    // the search page of some kind. Otherwise the keyword is kept and nothing opens.
    if (page.isEmpty())
        for (const auto* kind : SourceKinds::Shared().All())
            if (!kind->SearchPage.isEmpty() && kind->SearchPage == current) page = current;
    if (page.isEmpty()) return;
    navigateToOverlay(page, trimmed);
    // Return in the box hands the keyboard to the results.
    emit _overlayFrame->focusRequested();
    // The search is no page of the menu: none shows as the current one while it is open.
    for (auto* item : _menuItems) item->SetIsSelected(false);
}

void NavigationViewModel::SetNavItemVisibility(const QString& pageKey, bool visible) {
    // Changes only the item in the menu; the stored setting that GetItem reads is not written
    // here. An unknown key has no effect, and the selection does not move when an item is hidden.
    for (auto* item : _menuItems)
        if (item->PageKey() == pageKey) item->SetIsVisible(visible);
}

}  // namespace rz::app
