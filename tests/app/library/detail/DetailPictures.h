#pragma once

// Pictures as a server holds them, painted: a poster with its title, a backdrop, an episode still, a
// face and a title logo. Each seed gives its own colours; the result is the encoded file.
#include <QString>

#include <string>

namespace rz::app::test {

std::string Poster(int seed, const QString& title);  // 400x600 JPEG
std::string Backdrop(int seed);                       // 1280x720 JPEG
std::string Still(int seed);                          // 640x360 JPEG
std::string Face(int seed);                           // 300x300 JPEG
std::string Logo(const QString& title);               // 800x240 PNG, transparent around the title

}  // namespace rz::app::test
