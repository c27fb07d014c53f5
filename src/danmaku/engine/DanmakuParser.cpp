#include "danmaku/engine/DanmakuParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <array>
#include <memory>
#include <string_view>

#include "core/Text.h"
#include "core/json/JsonError.h"
#include "core/json/Reader.h"

namespace rz::danmaku {
namespace {

constexpr std::uint32_t FoldWindowMs = 20000;
constexpr std::string_view FoldMark = "\xC3\x97";  // ×

// White space as the comment texts know it: ASCII's and Unicode's space characters.
bool IsSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The byte length of the white-space character that ends text; 0 when it ends otherwise.
std::size_t SpaceAtEnd(std::string_view text) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last < 0x80) return IsSpace(last) ? 1 : 0;
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t i = start;
    const char32_t c = core::DecodeUtf8At(text, i);
    return i == text.size() && IsSpace(c) ? text.size() - start : 0;
}

std::string_view TrimText(std::string_view text) {
    while (!text.empty()) {
        const auto first = static_cast<unsigned char>(text.front());
        std::size_t i = 0;
        if (first < 0x80 ? !IsSpace(first) : !IsSpace(core::DecodeUtf8At(text, i))) break;
        text.remove_prefix(first < 0x80 ? 1 : i);
    }
    while (!text.empty()) {
        const auto n = SpaceAtEnd(text);
        if (n == 0) break;
        text.remove_suffix(n);
    }
    return text;
}

bool IsBlank(std::string_view text) { return TrimText(text).empty(); }

// Open-addressing tables of one parse: they allocate when they grow, never per comment.
// Text to id; the keys view text that outlives the table.
class TextIds {
public:
    std::uint32_t FindOrAdd(std::string_view text, bool& added) {
        if ((_used + 1) * 2 > _slots.size()) Grow();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        for (std::size_t i = hash & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1)) {
            auto& slot = _slots[i];
            if (slot.Id == None) {
                slot = {hash, text, static_cast<std::uint32_t>(_used++)};
                added = true;
                return slot.Id;
            }
            if (slot.Hash == hash && slot.Key == text) {
                added = false;
                return slot.Id;
            }
        }
    }
    // Replaces the key of the id last added by an equal text elsewhere.
    void MoveLastKey(std::string_view text) {
        const std::size_t hash = std::hash<std::string_view>{}(text);
        for (std::size_t i = hash & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1))
            if (_slots[i].Id == _used - 1) {
                _slots[i].Key = text;
                return;
            }
    }
    std::optional<std::uint32_t> Find(std::string_view text) const {
        if (_slots.empty()) return std::nullopt;
        const std::size_t hash = std::hash<std::string_view>{}(text);
        for (std::size_t i = hash & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1)) {
            const auto& slot = _slots[i];
            if (slot.Id == None) return std::nullopt;
            if (slot.Hash == hash && slot.Key == text) return slot.Id;
        }
    }

private:
    static constexpr std::uint32_t None = 0xFFFFFFFF;
    struct Slot {
        std::size_t Hash = 0;
        std::string_view Key;
        std::uint32_t Id = None;
    };
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(256, _slots.size() * 2));
        old.swap(_slots);
        for (const auto& s : old)
            if (s.Id != None)
                for (std::size_t i = s.Hash & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1))
                    if (_slots[i].Id == None) {
                        _slots[i] = s;
                        break;
                    }
    }
    std::vector<Slot> _slots;
    std::size_t _used = 0;
};

// The groups of every text. A new group starts only more than the window away from every earlier
// group of its text, so a window-wide bucket of time holds at most one group of a text, and the
// groups in reach of a time lie in its bucket and the two beside it.
class GroupTable {
public:
    // True when the comment joins an earlier group of its text (and is dropped): the earliest
    // created one in reach.
    bool Fold(std::uint32_t text, std::uint32_t startMs) {
        const std::uint32_t bucket = startMs / FoldWindowMs;
        std::uint32_t best = None;
        for (std::uint32_t b = bucket == 0 ? 0 : bucket - 1; b <= bucket + 1; ++b) {
            const std::uint32_t g = Find(Key(text, b));
            if (g == None) continue;
            const std::uint32_t s = _groups[g].StartMs;
            const std::uint32_t distance = s > startMs ? s - startMs : startMs - s;
            if (distance <= FoldWindowMs && g < best) best = g;  // numbered in creation order
        }
        if (best != None) {
            ++_groups[best].Count;
            return true;
        }
        if ((_groups.size() + 1) * 2 > _slots.size()) Grow();
        Place(Key(text, bucket), static_cast<std::uint32_t>(_groups.size()));
        _groups.push_back({startMs, 1});
        return false;
    }
    // The size of the text's group that starts at the time; 0 when none does.
    std::int32_t CountAt(std::uint32_t text, std::uint32_t startMs) const {
        const std::uint32_t g = Find(Key(text, startMs / FoldWindowMs));
        return g != None && _groups[g].StartMs == startMs ? _groups[g].Count : 0;
    }
    bool IsEmpty() const { return _groups.empty(); }

private:
    static constexpr std::uint32_t None = 0xFFFFFFFF;
    struct Group {
        std::uint32_t StartMs;
        std::int32_t Count;
    };
    struct Slot {
        std::uint64_t Key = 0;
        std::uint32_t Group = None;
    };
    static std::uint64_t Key(std::uint32_t text, std::uint32_t bucket) { return (std::uint64_t{text} << 32) | bucket; }
    static std::size_t Hash(std::uint64_t key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key);
    }
    std::uint32_t Find(std::uint64_t key) const {
        if (_slots.empty()) return None;
        for (std::size_t i = Hash(key) & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i].Group == None) return None;
            if (_slots[i].Key == key) return _slots[i].Group;
        }
    }
    void Place(std::uint64_t key, std::uint32_t group) {
        for (std::size_t i = Hash(key) & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1))
            if (_slots[i].Group == None) {
                _slots[i] = {key, group};
                return;
            }
    }
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(256, _slots.size() * 2));
        old.swap(_slots);
        for (const auto& s : old)
            if (s.Group != None) Place(s.Key, s.Group);
    }
    std::vector<Slot> _slots;
    std::vector<Group> _groups;
};

// Copies of texts that fold keys view, in blocks that never move.
class TextArena {
public:
    std::string_view Keep(std::string_view text) {
        if (_blocks.empty() || BlockSize - _used < text.size()) {
            _blocks.push_back(std::make_unique<char[]>(std::max(BlockSize, text.size())));
            _used = 0;
        }
        char* at = _blocks.back().get() + _used;
        std::copy(text.begin(), text.end(), at);
        _used += text.size();
        return {at, text.size()};
    }

private:
    static constexpr std::size_t BlockSize = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> _blocks;
    std::size_t _used = 0;
};

// The fold table of one call.
struct FoldTable {
    TextIds Texts;
    GroupTable Groups;
    TextArena Arena;

    // True when the comment is dropped. A text seen first is kept in the arena unless it is stable.
    bool Fold(std::string_view text, std::uint32_t startMs, bool stable) {
        bool added = false;
        const std::uint32_t id = Texts.FindOrAdd(text, added);
        if (added && !stable) Texts.MoveLastKey(Arena.Keep(text));
        return Groups.Fold(id, startMs);
    }
};

void MarkAndSort(std::vector<DanmakuItem>& list, const FoldTable& table) {
    if (!table.Groups.IsEmpty()) {
        for (auto& item : list) {
            if (item.Mode != DanmakuMode::Rolling && item.Mode != DanmakuMode::Top && item.Mode != DanmakuMode::Bottom)
                continue;
            const auto text = table.Texts.Find(item.Text);
            if (!text) continue;
            if (const auto count = table.Groups.CountAt(*text, item.StartMs); count >= 2) {
                item.Text += FoldMark;
                item.Text += std::to_string(count);
            }
        }
    }
    if (std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.StartMs < b.StartMs; }))
        return;
    // Start and position in one key: an unstable sort of the keys is the stable sort of the items.
    std::vector<std::uint64_t> keys(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys[i] = (std::uint64_t{list[i].StartMs} << 32) | i;
    std::sort(keys.begin(), keys.end());
    std::vector<DanmakuItem> sorted;
    sorted.reserve(list.size());
    for (const auto key : keys) sorted.push_back(std::move(list[static_cast<std::uint32_t>(key)]));
    list.swap(sorted);
}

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

// The text holds "<oid>" in any letter case.
bool HasOid(std::string_view xml) { return core::ContainsIgnoreCaseAscii(xml, "<oid>"); }

// Every "/n" and then every "\n" (backslash, n) becomes a line feed; one pass gives the same.
void LineBreaksInPlace(std::string& text) {
    std::size_t to = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == '/' || text[i] == '\\') && i + 1 < text.size() && text[i + 1] == 'n') {
            text[to++] = '\n';
            ++i;
        } else {
            text[to++] = text[i];
        }
    }
    text.resize(to);
}

std::string LineBreaks(std::string text) {
    LineBreaksInPlace(text);
    return text;
}

// The prepared text of an element: references decoded, line breaks, white space trimmed at both
// ends. It views the content itself when there is nothing to change, else scratch.
std::string_view PrepareText(std::string_view content, std::string& scratch) {
    if (content.find_first_of("&/\\") == std::string_view::npos) return TrimText(content);
    scratch.clear();
    DanmakuParser::DecodeEntitiesInto(scratch, content);
    LineBreaksInPlace(scratch);
    return TrimText(scratch);
}

// The comma-separated fields of p: how many there are, and views of the first ones.
struct Fields {
    static constexpr std::size_t Kept = 6;
    std::array<std::string_view, Kept> At{};
    std::size_t Count = 0;

    explicit Fields(std::string_view p) {
        for (std::size_t start = 0;;) {
            const auto comma = p.find(',', start);
            if (Count < Kept) At[Count] = p.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            ++Count;
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    std::optional<std::string_view> operator[](std::size_t i) const {
        if (i >= Count || i >= Kept) return std::nullopt;
        return At[i];
    }
};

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
        // The low byte of the clamped value: an opacity past the integer range is the top.
        return static_cast<std::uint8_t>(ToU64(*v * 255) & 0xFF);
    };
    // Split at every hyphen: the first piece is the start, the second (when there is one) the end.
    const std::string_view opacity = e[2];
    const auto dash = opacity.find('-');
    auto from = alpha(opacity.substr(0, dash));
    if (!from) return false;
    item.FadeFromAlpha = item.FadeToAlpha = *from;
    if (dash != std::string_view::npos) {
        const auto next = opacity.find('-', dash + 1);
        auto to = alpha(opacity.substr(dash + 1, next == std::string_view::npos ? std::string_view::npos : next - dash - 1));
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
    std::string out;
    DecodeEntitiesInto(out, text);
    return out;
}

namespace {
std::string_view NamedEntity(std::string_view name) {
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "amp") return "&";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    if (name == "nbsp") return "\xC2\xA0";
    return {};
}
}  // namespace

void DanmakuParser::DecodeEntitiesInto(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto amp = text.find('&', i);
        out.append(text.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos) return;
        i = amp;
        const auto semi = text.find(';', i + 1);
        if (semi != std::string_view::npos && semi - i <= 12) {
            const auto name = text.substr(i + 1, semi - i - 1);
            if (name.size() > 1 && name[0] == '#') {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const auto digits = name.substr(hex ? 2 : 1);
                std::uint32_t cp = 0;
                auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
                if (!digits.empty() && r.ec == std::errc{} && r.ptr == digits.data() + digits.size() && cp > 0 &&
                    cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                    core::AppendUtf8(out, cp);
                    i = semi + 1;
                    continue;
                }
            } else if (const auto named = NamedEntity(name); !named.empty()) {
                out += named;
                i = semi + 1;
                continue;
            }
        }
        out += text[i++];
    }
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

std::optional<DanmakuItem> DanmakuParser::ParseElement(std::string_view p, std::string_view text, bool hasOid) {
    const Fields fields(p);
    DanmakuItem item;
    if (hasOid) {
        auto f = fields[0];
        auto id = f ? Unsigned64(*f) : std::nullopt;
        if (!id) return std::nullopt;
        item.Id = std::to_string(*id);
    } else {
        item.Id = "0";
    }
    auto colorField = fields[hasOid ? 5 : 3];
    auto rgb = colorField ? Unsigned32(*colorField) : std::nullopt;
    if (!rgb) return std::nullopt;
    item.TextColor = Color::FromRgb(*rgb);
    auto timeField = fields[hasOid ? 2 : 0];
    auto time = timeField ? Real(*timeField) : std::nullopt;
    if (!time) return std::nullopt;
    item.StartMs = ClampStart(hasOid ? *time : *time * 1000);
    auto modeField = fields[hasOid ? 3 : 1];
    auto modeNumber = modeField ? Integer(*modeField) : std::nullopt;
    auto mode = modeNumber ? ModeOf(*modeNumber) : std::nullopt;
    if (!mode) return std::nullopt;
    item.Mode = *mode;
    auto sizeField = fields[hasOid ? 4 : 2];
    auto size = sizeField ? Integer(*sizeField) : std::nullopt;
    if (!size || *size < std::numeric_limits<std::int32_t>::min() || *size > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    item.Text = text;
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
        const std::string_view text = stored.Text ? std::string_view(*stored.Text) : std::string_view();
        if (merge && table.Fold(text, static_cast<std::uint32_t>(stored.StartTime), true)) continue;
        if (auto item = ParseStored(stored)) out.push_back(std::move(*item));
    }
    MarkAndSort(out, table);
    return out;
}

std::vector<DanmakuItem> DanmakuParser::FromXml(std::string_view xml, bool merge, std::uint32_t& count) {
    count = 0;
    std::vector<DanmakuItem> out;
    if (IsBlank(xml)) return out;
    const bool hasOid = HasOid(xml);
    // An element takes some 50 bytes at the least: room for most files without growing, within bounds.
    out.reserve(std::min<std::size_t>(xml.size() / 64, std::size_t{1} << 19));
    FoldTable table;
    std::string scratch;
    std::size_t pos = 0;
    while (auto element = NextElement(xml, pos)) {
        ++count;
        if (IsBlank(element->Tag) || IsBlank(element->Content)) continue;
        const std::string_view text = PrepareText(element->Content, scratch);
        if (merge) {
            const Fields fields(element->Tag);
            if (fields.Count >= 4) {
                auto mode = Integer(*fields[hasOid ? 3 : 1]);
                auto time = Real(*fields[hasOid ? 2 : 0]);
                if (mode && time && (*mode == 1 || *mode == 4 || *mode == 5) && *time >= 0) {
                    // A text that views the file itself stays valid for the whole call.
                    const bool stable = text.data() >= xml.data() && text.data() < xml.data() + xml.size();
                    if (table.Fold(text, ClampStart(hasOid ? *time : *time * 1000), stable)) continue;
                }
            }
        }
        if (auto item = ParseElement(element->Tag, text, hasOid)) out.push_back(std::move(*item));
    }
    MarkAndSort(out, table);
    if (out.capacity() > 2 * out.size()) out.shrink_to_fit();
    return out;
}

}  // namespace rz::danmaku
