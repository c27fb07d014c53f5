/*
 * Holds the data of one navigation entry and calls the navigation callback with its page key,
 * either directly through navigate or through the command that wraps it.
 */
#include "ui-kit/AppNavigationItemViewModel.h"

namespace rz::kit {

AppNavigationItemViewModel::AppNavigationItemViewModel(NavigateAction navigate, QString pageKey, QString title,
                                                       QString symbol, bool isSelected, QString accessKey,
                                                       bool isVisible, QObject* parent)
    : ViewModelBase(parent),
      _navigate(std::move(navigate)),
      _pageKey(std::move(pageKey)),
      _title(std::move(title)),
      _symbol(std::move(symbol)),
      _isSelected(isSelected),
      _accessKey(std::move(accessKey)),
      _isVisible(isVisible) {}

void AppNavigationItemViewModel::navigate(const QVariant& parameter) {
    // An empty callback makes navigating do nothing.
    if (_navigate) _navigate(_pageKey, parameter);
}

Command* AppNavigationItemViewModel::NavigateCommand() {
    // Created on first use and then returned again, so callers share one command. Its body
    // captures this, so it must not run after the item is gone.
    if (!_navigateCommand)
        _navigateCommand = new Command(
            "NavigateCommand", Command::SyncBody([this](QVariant parameter) { navigate(parameter); }), {}, this);
    return _navigateCommand;
}

}  // namespace rz::kit
