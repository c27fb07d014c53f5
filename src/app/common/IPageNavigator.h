#pragma once

#include <QString>

namespace rz::app {

// Moves the main window to a page: the way the areas navigate without the shell's navigation view
// model. Lives on the UI thread.
class IPageNavigator {
public:
    virtual ~IPageNavigator() = default;
    virtual void NavigateTo(const QString& pageKey) = 0;
};

}  // namespace rz::app
