#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "danmaku/engine/DanmakuItem.h"
#include "data-center/Records.h"

namespace rz::danmaku {

// Turns stored comments or the text of a comment XML file into a list sorted by start time. With
// merge, a text repeated within 20 s is dropped and the first one gets "×N" (N comments folded).
// The XML text is outside input: it is scanned, never handed to an XML parser.
class DanmakuParser {
public:
    static std::vector<DanmakuItem> FromStored(const std::vector<data::DanmakuItem>& items, bool merge);
    // count: the number of comment elements found, skipped and folded ones included.
    static std::vector<DanmakuItem> FromXml(std::string_view xml, bool merge, std::uint32_t& count);

    // One element: its p attribute, its prepared text and whether the file has the "<oid>" layout.
    static std::optional<DanmakuItem> ParseElement(std::string_view p, std::string_view text, bool hasOid);
    static std::optional<DanmakuItem> ParseStored(const data::DanmakuItem& stored);
    // "#RRGGBB" or "#AARRGGBB".
    static std::optional<Color> ParseColorText(std::string_view text);
    // The stored form "#AARRGGBB", upper-case.
    static std::string ColorText(Color color);
    static std::string DecodeEntities(std::string_view text);
    // Appends the decoded text to out.
    static void DecodeEntitiesInto(std::string& out, std::string_view text);
};

}  // namespace rz::danmaku
