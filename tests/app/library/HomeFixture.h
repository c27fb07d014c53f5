#pragma once

// The home and favourites routes of the fake Emby and Jellyfin servers, and items with the members
// the home cards read.
#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "app/common/MediaSnapshot.h"
#include "ui-kit/Kernel.h"

class QQuickItem;
class QQuickWindow;

namespace rz::app::test {

struct HomePaths {
    std::string Views, Items, Latest, Resume, NextUp, Persons;
    // The query keys as each server spells them.
    std::string Limit, ParentId, SortBy;
};

HomePaths HomePathsOf(core::ConnectorType type);

// An item: n gives its id and (unless given) its name.
std::string HomeItem(int n, const std::string& type = "Movie", const std::string& name = {},
                     const std::string& extra = {});
// A reply with a list of items under "Items" (or the bare list).
std::string ItemsReply(const std::vector<std::string>& items);
std::string BareList(const std::vector<std::string>& items);
// A library view of the collection type.
std::string View(int n, const std::string& name, const std::string& collectionType);
// The values of a key joined by commas (a list the server gets as repeated keys or as one value).
std::string Joined(const SeenRequest& request, const std::string& key);
// The id of a played item and the ids of its playlist, in order.
std::vector<std::string> PlayedIds(const MediaSnapshot& played);
// Gives the program's string tables in the language to the shared kernel; cleared when the result goes.
std::shared_ptr<kit::Kernel> UseStringTables(const std::string& language = "en-US");
// The visible items of the name in the window, through the visual tree (popups and a repeater's items
// included, which are no QObject children).
std::vector<QQuickItem*> ShownItems(QQuickWindow& window, const char* name);

}  // namespace rz::app::test
