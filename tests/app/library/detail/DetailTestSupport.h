#pragma once

// The detail page's routes on the fake Emby and Jellyfin servers, and items as the servers answer them.
#include <string>
#include <vector>

#include "app/library/LibraryTestSupport.h"

namespace rz::app::test {

// The ids of the detail tests' fake server items: a series with its first season, and two movies.
constexpr int kSeries = 100, kSeason = 201, kMovie = 10, kOtherMovie = 11;

struct DetailPaths {
    core::ConnectorType Type;
    std::string Item(int n) const;
    std::string Seasons(int series) const;
    std::string Episodes(int series) const;
    std::string NextUp() const;
    std::string Similar(int n) const;
    std::string AdditionalParts(int n) const;
    std::string Played(int n) const;
};

// A server item of the kind with members given as JSON text ("\"IndexNumber\":2").
std::string DetailItem(int n, const std::string& type, const std::string& name, const std::string& extra = {});
std::string ItemList(const std::vector<std::string>& items);
// An item as a card hands it to the detail page.
MediaItem Card(int n, MediaItemKind kind, const std::string& name = "Card");

}  // namespace rz::app::test
