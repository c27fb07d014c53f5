#pragma once

#include "app/library/items/EpisodeItemViewModel.h"

namespace rz::app {

// Episodes listed by the collection and search pages open their detail page.
inline EpisodeItemViewModel::Actions OpenEpisodeActions(const LibraryContextPtr& context) {
    EpisodeItemViewModel::Actions actions;
    actions.Activate = [context](EpisodeItemViewModel* entry) {
        context->OpenOverlay(library_pages::kDetail, QVariant::fromValue(entry->Data()));
    };
    return actions;
}

}  // namespace rz::app
