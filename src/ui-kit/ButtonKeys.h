#pragma once

#include "ui-kit/ApplicationFilter.h"

namespace rz::kit {

// Enter and Return press the focused button as Space does (Qt Quick's buttons take only Space): the
// key goes to the button as a Space press and release, so a push button clicks and a switch or check
// box toggles. A button that takes no Tab focus (a list's delegate) keeps Enter for its list.
// Installed once on the application by InitializeKit.
class ButtonKeys : public ApplicationFilter<ButtonKeys> {
    friend ApplicationFilter<ButtonKeys>;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using ApplicationFilter::ApplicationFilter;
};

}  // namespace rz::kit
