#pragma once

#include "ui-kit/ApplicationFilter.h"

namespace rz::kit {

// The text of the style's buttons, menu entries, tabs and delegates is drawn by its IconLabel, whose
// label reads its words as styled text when they look like markup, and styled text loads an <img>
// at once on the window's thread: an entry named after a pipe would hold the program. The label
// cannot be reached from QML; it is made by the IconLabel as its text first becomes non-empty, and
// named "label" before it takes the text. Each label an IconLabel makes is made plain then, in
// either of the kit's styles. Installed once on the application by InitializeKit.
class PlainLabels : public ApplicationFilter<PlainLabels> {
    friend ApplicationFilter<PlainLabels>;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using ApplicationFilter::ApplicationFilter;
};

}  // namespace rz::kit
