#include "app/library/items/ItemOrder.h"

#include <cctype>
#include <string>

#include "app/sources/MediaInformationViewModel.h"

namespace rz::app {
namespace {

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int CompareMediaTypes(std::string_view x, std::string_view y) {
    const std::string a(x), b(y);
    return MediaTypeLess(a, b) ? -1 : MediaTypeLess(b, a) ? 1 : 0;
}

int CompareNatural(std::string_view x, std::string_view y) {
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (IsDigit(x[i]) && IsDigit(y[j])) {
            auto si = i, sj = j;
            while (i < x.size() && IsDigit(x[i])) ++i;
            while (j < y.size() && IsDigit(y[j])) ++j;
            auto a = x.substr(si, i - si), b = y.substr(sj, j - sj);
            // By value: skip leading zeros, then the longer run is the larger number.
            while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
            while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
            if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
            if (int d = a.compare(b)) return d < 0 ? -1 : 1;
            continue;
        }
        if (int d = Lower(x[i]) - Lower(y[j])) return d < 0 ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < x.size()) return 1;
    if (j < y.size()) return -1;
    int plain = x.compare(y);
    return plain == 0 ? 0 : (plain < 0 ? -1 : 1);
}

}  // namespace rz::app
