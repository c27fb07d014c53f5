/*
 * Gives the pure virtual ViewKind a body that overrides can call; one selector, built on first
 * use, serves all connectors.
 */
#include "app/common/IPlayerConnectorViewModel.h"

#include "app/sources/PlayerWidgetTemplateSelector.h"

namespace rz::app {

QString IPlayerConnectorViewModel::ViewKind() const {
    static const PlayerWidgetTemplateSelector selector = PlayerWidgetTemplateSelector::ViewKinds();
    return selector.SelectTemplateCore(this).toString();
}

}  // namespace rz::app
