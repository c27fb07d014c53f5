/*
 * Turns the less-than test MediaTypeLess into a three-way result, 0 when neither name sorts before
 * the other.
 */
#include "app/library/items/ItemOrder.h"

#include <string>

#include "app/sources/MediaInformationViewModel.h"

namespace rz::app {
int CompareMediaTypes(std::string_view x, std::string_view y) {
    const std::string a(x), b(y);
    return MediaTypeLess(a, b) ? -1 : MediaTypeLess(b, a) ? 1 : 0;
}

}  // namespace rz::app
