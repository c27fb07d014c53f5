#pragma once

// The addresses of the pictures of server items: the one place that decides which picture a card,
// a header or an avatar shows. Every page asks here.
//
// Rules, for the item and the width a view shows it at:
// - A preferred type (not empty) comes first: "Backdrop" with a backdrop gives the backdrop's bare
//   address (tag only, full size); another type the item has gives that picture scaled.
// - Otherwise the first of Primary, Backdrop, Logo and Thumb the item has.
// - The width is asked as maxWidth, except on Jellyfin for the Backdrop, Logo and Thumb of the
//   default order, which are asked as fillWidth; the quality is always 90.
// - An item without any picture has no address (empty).
// Backdrops and thumbs an episode or season borrows from its series count as its own.
#include <QUrl>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/servers/IMediaServer.h"

namespace rz::app {

std::string CoverUrl(const IMediaServer& server, const MediaItem& item, std::int32_t width,
                     std::string_view preferType = {});
// The item's logo at width 600, or empty without one.
std::string LogoUrl(const IMediaServer& server, const MediaItem& item);
// A picture address of these rules asked at another width (maxWidth or fillWidth replaced): the
// width rounded up to a multiple of kWidthStep, so that nearby sizes share one picture. An address
// without a width (a bare backdrop) or not of these rules comes back unchanged.
constexpr std::int32_t kWidthStep = 40;
std::string CoverUrlAtWidth(const std::string& url, std::int32_t width);
// The same for a card's cover; none stays none.
QUrl CoverUrlAtWidth(const QUrl& cover, std::int32_t width);

}  // namespace rz::app
