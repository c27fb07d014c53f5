#include "danmaku/engine/DanmakuParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "core/Text.h"
#include "core/json/JsonError.h"
#include "core/json/Reader.h"

namespace rz::danmaku {
namespace {

constexpr std::uint32_t FoldWindowMs = 20000;
const std::string FoldMark = "\xC3\x97";  // ×

// The groups of one text by start time. A new group starts only more than the window away from
// every earlier one, so at most two groups lie within the window of any time.
struct Group {
    std::size_t Order;  // creation order: a comment joins the earliest group in reach
    std::int32_t Count;
};
struct FoldTable {
    std::unordered_map<std::string, std::map<std::uint32_t, Group>> Texts;
    std::size_t Created = 0;
};

// True when the comment joins an earlier group of the same text (and is dropped).
bool Fold(FoldTable& table, const std::string& text, std::uint32_t startMs) {
    auto& groups = table.Texts[text];
    const std::uint32_t low = startMs > FoldWindowMs ? startMs - FoldWindowMs : 0;
    const std::uint64_t high = std::uint64_t{startMs} + FoldWindowMs;
    Group* earliest = nullptr;
    for (auto it = groups.lower_bound(low); it != groups.end() && it->first <= high; ++it)
        if (!earliest || it->second.Order < earliest->Order) earliest = &it->second;
    if (earliest) {
        ++earliest->Count;
        return true;
    }
    groups.emplace(startMs, Group{table.Created++, 1});
    return false;
}

void MarkAndSort(std::vector<DanmakuItem>& list, const FoldTable& table) {
    if (!table.Texts.empty()) {
        for (auto& item : list) {
            if (item.Mode != DanmakuMode::Rolling && item.Mode != DanmakuMode::Top && item.Mode != DanmakuMode::Bottom)
                continue;
            auto it = table.Texts.find(item.Text);
            if (it == table.Texts.end()) continue;
            auto group = it->second.find(item.StartMs);
            if (group != it->second.end() && group->second.Count >= 2)
                item.Text += FoldMark + std::to_string(group->second.Count);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.StartMs < b.StartMs; });
}

bool IsBlank(std::string_view text) { return core::Trim(text).empty(); }

std::optional<double> Real(std::string_view text) { return core::ParseDouble(core::Trim(text)); }

std::optional<std::int64_t> Integer(std::string_view text) { return core::ParseInt64(core::Trim(text)); }

std::optional<std::uint64_t> Unsigned64(std::string_view text) {
    text = core::Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc{} || r.ptr != end) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> Unsigned32(std::string_view text) {
    auto v = Integer(text);
    if (!v || *v < 0 || *v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

std::uint32_t ClampStart(double ms) {
    if (!(ms > 0)) return 0;
    if (ms >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(ms);
}

std::uint64_t ToU64(double v) {
    if (!(v > 0)) return 0;
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

std::optional<DanmakuMode> ModeOf(std::int64_t mode) {
    switch (mode) {
        case 1: return DanmakuMode::Rolling;
        case 4: return DanmakuMode::Bottom;
        case 5: return DanmakuMode::Top;
        case 6: return DanmakuMode::ReverseRolling;
        case 7: return DanmakuMode::Advanced;
        default: return std::nullopt;
    }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string LineBreaks(std::string text) {
    ReplaceAll(text, "/n", "\n");
    ReplaceAll(text, "\\n", "\n");
    return text;
}

// Element texts of an Advanced array: strings as their value, other values as their JSON text. The
// reader holds nesting to the contract's depth limit; anything it refuses is no array.
std::optional<std::vector<std::string>> ArrayTexts(const std::string& text) {
    try {
        json::Reader reader(text, json::AppContract);
        if (reader.Peek() != json::Reader::Token::Array) return std::nullopt;
        std::vector<std::string> out;
        if (reader.BeginArray()) do {
                if (reader.Peek() == json::Reader::Token::String)
                    reader.ReadString(out.emplace_back());
                else
                    out.emplace_back(reader.CaptureValue());
            } while (reader.NextElement());
        reader.ExpectEnd();
        return out;
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

bool FillAdvanced(DanmakuItem& item) {
    const std::string& raw = item.Text;
    if (raw.size() < 2 || raw.front() != '[' || raw.back() != ']') return false;
    item.AllowDrop = false;
    auto parts = ArrayTexts(raw);
    if (!parts || parts->size() < 5) return false;
    const auto& e = *parts;
    std::string text = LineBreaks(DanmakuParser::DecodeEntities(e[4]));
    if (IsBlank(text)) return false;
    auto realOrZero = [](const std::string& s) -> std::optional<float> {
        if (IsBlank(s)) return 0.0f;
        auto v = Real(s);
        if (!v) return std::nullopt;
        return static_cast<float>(*v);
    };
    auto fx = realOrZero(e[0]), fy = realOrZero(e[1]);
    if (!fx || !fy) return false;
    item.FromX = item.ToX = *fx;
    item.FromY = item.ToY = *fy;
    auto alpha = [](std::string_view s) -> std::optional<std::uint8_t> {
        auto v = Real(s);
        if (!v) return std::nullopt;
        const double x = *v > 0 ? *v * 255 : 0;
        return static_cast<std::uint8_t>(static_cast<std::uint64_t>(x) & 0xFF);
    };
    auto dash = e[2].find('-');
    auto from = alpha(std::string_view(e[2]).substr(0, dash));
    if (!from) return false;
    item.FadeFromAlpha = item.FadeToAlpha = *from;
    if (dash != std::string::npos) {
        auto to = alpha(std::string_view(e[2]).substr(dash + 1));
        if (!to) return false;
        item.FadeToAlpha = *to;
    }
    auto life = Real(e[3]);
    if (!life) return false;
    item.Duration = item.MoveDuration = item.FadeDuration = ToU64(*life * 1000);
    item.MoveDelay = item.FadeDelay = 0;
    if (e.size() >= 7) {
        auto rz = realOrZero(e[5]), ry = realOrZero(e[6]);
        if (!rz || !ry) return false;
        item.RotateZ = *rz;
        item.RotateY = *ry;
    }
    if (e.size() >= 11) {
        auto tx = realOrZero(e[7]), ty = realOrZero(e[8]);
        if (!tx || !ty) return false;
        item.ToX = *tx;
        item.ToY = *ty;
        if (!e[9].empty()) {
            auto v = Real(e[9]);
            if (!v) return false;
            item.MoveDuration = ToU64(*v);
        }
        if (!e[10].empty()) {
            if (e[10] == "\xEF\xBC\x90") {  // full-width zero
                item.MoveDelay = 0;
            } else {
                auto v = Real(e[10]);
                if (!v) return false;
                item.MoveDelay = ToU64(*v);
            }
        }
    }
    item.Text = std::move(text);
    item.HasOutline = false;
    item.FontFamily = "Consolas";
    item.IsFixedFontSize = true;
    return true;
}

// The next "<d p="...">...</d>" element at or after pos: tag is the shortest non-empty run without a
// line feed that is followed by "\">", content the shortest run up to the first "</d>".
struct Element {
    std::string_view Tag, Content;
};
std::optional<Element> NextElement(std::string_view xml, std::size_t& pos) {
    static constexpr std::string_view Open = "<d p=\"", Close = "</d>";
    while (true) {
        const auto start = xml.find(Open, pos);
        if (start == std::string_view::npos) {
            pos = xml.size();
            return std::nullopt;
        }
        const auto tagStart = start + Open.size();
        auto end = tagStart + 1 <= xml.size() ? xml.find("\">", tagStart + 1) : std::string_view::npos;
        if (end == std::string_view::npos) {
            pos = xml.size();
            return std::nullopt;
        }
        // Only the attribute itself is searched for a line feed, so a file on one line stays linear.
        if (xml.substr(tagStart, end - tagStart).find('\n') != std::string_view::npos) {
            pos = start + 1;
            continue;
        }
        const auto contentStart = end + 2;
        const auto close = xml.find(Close, contentStart);
        if (close == std::string_view::npos) {
            pos = xml.size();
            return std::nullopt;
        }
        pos = close + Close.size();
        return Element{xml.substr(tagStart, end - tagStart), xml.substr(contentStart, close - contentStart)};
    }
}

}  // namespace

std::string DanmakuParser::DecodeEntities(std::string_view text) {
    static const std::map<std::string_view, std::string_view> Named = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            const auto semi = text.find(';', i + 1);
            if (semi != std::string_view::npos && semi - i <= 12) {
                const auto name = text.substr(i + 1, semi - i - 1);
                if (name.size() > 1 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    const auto digits = name.substr(hex ? 2 : 1);
                    std::uint32_t cp = 0;
                    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
                    if (!digits.empty() && r.ec == std::errc{} && r.ptr == digits.data() + digits.size() &&
                        cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                        core::AppendUtf8(out, cp);
                        i = semi + 1;
                        continue;
                    }
                } else if (auto it = Named.find(name); it != Named.end()) {
                    out += it->second;
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

std::optional<Color> DanmakuParser::ParseColorText(std::string_view text) {
    text = core::Trim(text);
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text.front() != '#') return std::nullopt;
    std::uint32_t v = 0;
    auto digits = text.substr(1);
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (r.ec != std::errc{} || r.ptr != digits.data() + digits.size()) return std::nullopt;
    Color c = Color::FromRgb(v);
    if (digits.size() == 8) c.A = static_cast<std::uint8_t>(v >> 24);
    return c;
}

std::string DanmakuParser::ColorText(Color c) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (std::uint8_t b : {c.A, c.R, c.G, c.B}) {
        out += Hex[b >> 4];
        out += Hex[b & 15];
    }
    return out;
}

std::optional<DanmakuItem> DanmakuParser::ParseStored(const data::DanmakuItem& stored) {
    DanmakuItem item;
    item.Id = stored.Id.value_or("");
    item.Text = stored.Text.value_or("");
    auto color = ParseColorText(stored.Foreground.value_or(""));
    if (!color) return std::nullopt;
    item.TextColor = *color;
    item.StartMs = static_cast<std::uint32_t>(stored.StartTime);
    item.Mode = stored.Mode == data::DanmakuPositionMode::Top      ? DanmakuMode::Top
                : stored.Mode == data::DanmakuPositionMode::Bottom ? DanmakuMode::Bottom
                                                                   : DanmakuMode::Rolling;
    item.FontSize = 20;
    return item;
}

std::optional<DanmakuItem> DanmakuParser::ParseElement(std::string_view p, const std::string& text, bool hasOid) {
    const auto fields = core::Split(p, ',');
    auto field = [&](std::size_t i) -> std::optional<std::string_view> {
        if (i >= fields.size()) return std::nullopt;
        return std::string_view(fields[i]);
    };
    DanmakuItem item;
    if (hasOid) {
        auto f = field(0);
        auto id = f ? Unsigned64(*f) : std::nullopt;
        if (!id) return std::nullopt;
        item.Id = std::to_string(*id);
    } else {
        item.Id = "0";
    }
    item.Text = text;
    auto colorField = field(hasOid ? 5 : 3);
    auto rgb = colorField ? Unsigned32(*colorField) : std::nullopt;
    if (!rgb) return std::nullopt;
    item.TextColor = Color::FromRgb(*rgb);
    auto timeField = field(hasOid ? 2 : 0);
    auto time = timeField ? Real(*timeField) : std::nullopt;
    if (!time) return std::nullopt;
    item.StartMs = ClampStart(hasOid ? *time : *time * 1000);
    auto modeField = field(hasOid ? 3 : 1);
    auto modeNumber = modeField ? Integer(*modeField) : std::nullopt;
    auto mode = modeNumber ? ModeOf(*modeNumber) : std::nullopt;
    if (!mode) return std::nullopt;
    item.Mode = *mode;
    auto sizeField = field(hasOid ? 4 : 2);
    auto size = sizeField ? Integer(*sizeField) : std::nullopt;
    if (!size || *size < std::numeric_limits<std::int32_t>::min() || *size > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    if (item.Mode != DanmakuMode::Advanced) {
        item.FontSize = 20;
        return item;
    }
    item.FontSize = std::max<float>(2, static_cast<float>(*size + 4));
    if (!FillAdvanced(item)) return std::nullopt;
    return item;
}

std::vector<DanmakuItem> DanmakuParser::FromStored(const std::vector<data::DanmakuItem>& items, bool merge) {
    std::vector<DanmakuItem> out;
    out.reserve(items.size());
    FoldTable table;
    for (const auto& stored : items) {
        if (merge && Fold(table, stored.Text.value_or(""), static_cast<std::uint32_t>(stored.StartTime))) continue;
        if (auto item = ParseStored(stored)) out.push_back(std::move(*item));
    }
    MarkAndSort(out, table);
    return out;
}

std::vector<DanmakuItem> DanmakuParser::FromXml(std::string_view xml, bool merge, std::uint32_t& count) {
    count = 0;
    std::vector<DanmakuItem> out;
    if (IsBlank(xml)) return out;
    const bool hasOid = core::ContainsIgnoreCaseAscii(xml, "<oid>");
    FoldTable table;
    std::size_t pos = 0;
    while (auto element = NextElement(xml, pos)) {
        ++count;
        if (IsBlank(element->Tag) || IsBlank(element->Content)) continue;
        std::string text(core::Trim(LineBreaks(DecodeEntities(element->Content))));
        if (merge) {
            const auto fields = core::Split(element->Tag, ',');
            if (fields.size() >= 4) {
                auto mode = Integer(fields[hasOid ? 3 : 1]);
                auto time = Real(fields[hasOid ? 2 : 0]);
                if (mode && time && (*mode == 1 || *mode == 4 || *mode == 5) && *time >= 0) {
                    if (Fold(table, text, ClampStart(hasOid ? *time : *time * 1000))) continue;
                }
            }
        }
        if (auto item = ParseElement(element->Tag, text, hasOid)) out.push_back(std::move(*item));
    }
    MarkAndSort(out, table);
    return out;
}

}  // namespace rz::danmaku
