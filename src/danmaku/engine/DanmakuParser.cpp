#include "danmaku/engine/DanmakuParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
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
    static std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }
    std::uint32_t FindOrAdd(std::string_view text, std::size_t hash, bool& added) {
        if ((_used + 1) * 2 > _slots.size()) Grow();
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
    void MoveLastKey(std::string_view text, std::size_t hash) {
        for (std::size_t i = hash & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1))
            if (_slots[i].Id == _used - 1) {
                _slots[i].Key = text;
                return;
            }
    }
    std::optional<std::uint32_t> Find(std::string_view text) const {
        if (_slots.empty()) return std::nullopt;
        const std::size_t hash = HashOf(text);
        for (std::size_t i = hash & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1)) {
            const auto& slot = _slots[i];
            if (slot.Id == None) return std::nullopt;
            if (slot.Hash == hash && slot.Key == text) return slot.Id;
        }
    }
    // Asks the memory for the first slot a look-up of the hash reads.
    void Prefetch(std::size_t hash) const {
        if (!_slots.empty()) __builtin_prefetch(&_slots[hash & (_slots.size() - 1)]);
    }
    // The id of the first slot with the hash, its text unchecked; for fetching ahead only.
    std::uint32_t Guess(std::size_t hash) const {
        if (_slots.empty()) return None;
        const auto& slot = _slots[hash & (_slots.size() - 1)];
        if (slot.Id != None && slot.Hash == hash) __builtin_prefetch(slot.Key.data());
        return slot.Hash == hash ? slot.Id : None;
    }

    static constexpr std::uint32_t None = 0xFFFFFFFF;

private:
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
    static constexpr std::uint32_t None = 0xFFFFFFFF;

    // The earliest created group in reach of the comment, whose count it joins (and the comment is
    // dropped); None when there is none, and the comment starts the group created then.
    std::uint32_t Fold(std::uint32_t text, std::uint32_t startMs, std::uint32_t& created) {
        const std::uint32_t bucket = startMs / FoldWindowMs;
        std::uint32_t best = None;
        for (std::uint32_t b = bucket == 0 ? 0 : bucket - 1; b <= bucket + 1; ++b) {
            const Slot* slot = Find(Key(text, b));
            if (!slot) continue;
            const std::uint32_t s = slot->StartMs;
            const std::uint32_t distance = s > startMs ? s - startMs : startMs - s;
            if (distance <= FoldWindowMs && slot->Group < best) best = slot->Group;  // numbered in creation order
        }
        if (best != None) {
            ++_counts[best];
            created = None;
            return best;
        }
        if ((_counts.size() + 1) * 2 > _slots.size()) Grow();
        created = static_cast<std::uint32_t>(_counts.size());
        Place({Key(text, bucket), created, startMs});
        _counts.push_back(1);
        return None;
    }
    // Asks the memory for the slots a fold of the text at the time reads first.
    void Prefetch(std::uint32_t text, std::uint32_t startMs) const {
        if (_slots.empty()) return;
        const std::uint32_t bucket = startMs / FoldWindowMs;
        for (std::uint32_t b = bucket == 0 ? 0 : bucket - 1; b <= bucket + 1; ++b)
            __builtin_prefetch(&_slots[Hash(Key(text, b)) & (_slots.size() - 1)]);
    }
    std::int32_t Count(std::uint32_t group) const { return _counts[group]; }
    // The size of the text's group that starts at the time; 0 when none does.
    std::int32_t CountAt(std::uint32_t text, std::uint32_t startMs) const {
        const Slot* slot = Find(Key(text, startMs / FoldWindowMs));
        return slot && slot->StartMs == startMs ? _counts[slot->Group] : 0;
    }
    bool IsEmpty() const { return _counts.empty(); }

private:
    // The group's start lives in its slot, so a look-up reads one place.
    struct Slot {
        std::uint64_t Key = 0;
        std::uint32_t Group = None;
        std::uint32_t StartMs = 0;
    };
    static std::uint64_t Key(std::uint32_t text, std::uint32_t bucket) { return (std::uint64_t{text} << 32) | bucket; }
    static std::size_t Hash(std::uint64_t key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key);
    }
    const Slot* Find(std::uint64_t key) const {
        if (_slots.empty()) return nullptr;
        for (std::size_t i = Hash(key) & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i].Group == None) return nullptr;
            if (_slots[i].Key == key) return &_slots[i];
        }
    }
    void Place(const Slot& slot) {
        for (std::size_t i = Hash(slot.Key) & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1))
            if (_slots[i].Group == None) {
                _slots[i] = slot;
                return;
            }
    }
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(256, _slots.size() * 2));
        old.swap(_slots);
        for (const auto& s : old)
            if (s.Group != None) Place(s);
    }
    std::vector<Slot> _slots;
    std::vector<std::int32_t> _counts;  // by group, in creation order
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

// The fold table of one call, and for each item of the list the group it started (None: it went
// unfolded, as a comment before the start does).
struct FoldTable {
    TextIds Texts;
    GroupTable Groups;
    TextArena Arena;
    std::vector<std::uint32_t> Started;

    // True when the comment is dropped; else created is the group it starts. A text seen first is
    // kept in the arena unless it is stable.
    bool Fold(std::string_view text, std::size_t hash, std::uint32_t startMs, bool stable, std::uint32_t& created) {
        bool added = false;
        const std::uint32_t id = Texts.FindOrAdd(text, hash, added);
        if (added && !stable) Texts.MoveLastKey(Arena.Keep(text), hash);
        return Groups.Fold(id, startMs, created) != GroupTable::None;
    }
    bool Fold(std::string_view text, std::uint32_t startMs, bool stable, std::uint32_t& created) {
        return Fold(text, TextIds::HashOf(text), startMs, stable, created);
    }
};

// The mark goes to the comment that started a group of two or more: the only item of its text that
// starts at the group's time. An item that went unfolded looks its text's group at its time up.
void MarkAndSort(std::vector<DanmakuItem>& list, const FoldTable& table) {
    if (!table.Groups.IsEmpty()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto& item = list[i];
            if (item.Mode != DanmakuMode::Rolling && item.Mode != DanmakuMode::Top && item.Mode != DanmakuMode::Bottom)
                continue;
            std::int32_t count = 0;
            if (const std::uint32_t group = table.Started[i]; group != GroupTable::None) {
                count = table.Groups.Count(group);
            } else if (const auto text = table.Texts.Find(item.Text)) {
                count = table.Groups.CountAt(*text, item.StartMs);
            }
            if (count >= 2) {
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

// The fields are nearly always plain digits ("25", "16777215", "12.5"): those are read here in one
// pass, anything else by the general readers.
constexpr std::size_t FastDigits = 15;  // below 2^53: exact in a double

std::optional<double> Real(std::string_view text) {
    // digits[.digits] of at most 15 digits: their integer and a power of ten up to 10^15 are exact
    // doubles, and one division of exact values rounds correctly, as the general reader does.
    std::uint64_t mantissa = 0;
    std::size_t digits = 0, fraction = 0;
    bool dot = false, plain = !text.empty() && text.size() <= FastDigits + 1 && text.front() != '.';
    for (std::size_t i = 0; plain && i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            fraction += dot;
        } else if (c == '.' && !dot && i + 1 < text.size()) {
            dot = true;
        } else {
            plain = false;
        }
    }
    if (plain && digits <= FastDigits) {
        static constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        return static_cast<double>(mantissa) / Powers[fraction];
    }
    return core::ParseDouble(core::Trim(text));
}

std::optional<std::int64_t> Integer(std::string_view text) {
    if (!text.empty() && text.size() <= FastDigits) {
        std::int64_t value = 0;
        bool plain = true;
        for (const char c : text) {
            plain = plain && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (plain) return value;
    }
    return core::ParseInt64(core::Trim(text));
}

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
    // One pass over the bytes: find_first_of looks each byte up in the set with a call of its own.
    if (std::none_of(content.begin(), content.end(), [](char c) { return c == '&' || c == '/' || c == '\\'; }))
        return TrimText(content);
    scratch.clear();
    DanmakuParser::DecodeEntitiesInto(scratch, content);
    LineBreaksInPlace(scratch);
    return TrimText(scratch);
}

// The comma-separated fields of p: views of the first ones, and how many there are up to one more
// than those (what lies beyond is never read).
struct Fields {
    static constexpr std::size_t Kept = 6;
    std::array<std::string_view, Kept> At{};
    std::size_t Count = 0;

    Fields() = default;
    explicit Fields(std::string_view p) {
        const char* from = p.data();
        const char* const end = from + p.size();
        while (Count < Kept) {
            const auto* comma = static_cast<const char*>(std::memchr(from, ',', static_cast<std::size_t>(end - from)));
            At[Count++] = std::string_view(from, static_cast<std::size_t>((comma ? comma : end) - from));
            if (!comma) return;
            from = comma + 1;
        }
        ++Count;  // a comma after the last kept field: there are more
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

namespace {

// The field layout of p: with "<oid>" id, -, time, mode, size, colour; without time, mode, size, colour.
struct Layout {
    std::size_t Time, Mode, Size, Color;
};
constexpr Layout OidLayout{2, 3, 4, 5}, PlainLayout{0, 1, 2, 3};

std::optional<double> TimeOf(const Fields& fields, const Layout& at) {
    const auto f = fields[at.Time];
    return f ? Real(*f) : std::nullopt;
}

std::optional<std::int64_t> ModeNumberOf(const Fields& fields, const Layout& at) {
    const auto f = fields[at.Mode];
    return f ? Integer(*f) : std::nullopt;
}

// One element from its fields, its time and mode read already.
std::optional<DanmakuItem> Convert(const Fields& fields, std::optional<double> time, std::optional<std::int64_t> modeNumber,
                                   std::string_view text, bool hasOid) {
    const Layout& at = hasOid ? OidLayout : PlainLayout;
    DanmakuItem item;
    if (hasOid) {
        auto f = fields[0];
        auto id = f ? Unsigned64(*f) : std::nullopt;
        if (!id) return std::nullopt;
        item.Id = std::to_string(*id);
    } else {
        item.Id = "0";
    }
    auto colorField = fields[at.Color];
    auto rgb = colorField ? Unsigned32(*colorField) : std::nullopt;
    if (!rgb) return std::nullopt;
    item.TextColor = Color::FromRgb(*rgb);
    if (!time) return std::nullopt;
    item.StartMs = ClampStart(hasOid ? *time : *time * 1000);
    auto mode = modeNumber ? ModeOf(*modeNumber) : std::nullopt;
    if (!mode) return std::nullopt;
    item.Mode = *mode;
    auto sizeField = fields[at.Size];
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

}  // namespace

std::optional<DanmakuItem> DanmakuParser::ParseElement(std::string_view p, std::string_view text, bool hasOid) {
    const Fields fields(p);
    const Layout& at = hasOid ? OidLayout : PlainLayout;
    return Convert(fields, TimeOf(fields, at), ModeNumberOf(fields, at), text, hasOid);
}

std::vector<DanmakuItem> DanmakuParser::FromStored(const std::vector<data::DanmakuItem>& items, bool merge) {
    std::vector<DanmakuItem> out;
    out.reserve(items.size());
    FoldTable table;
    if (merge) table.Started.reserve(items.size());
    for (const auto& stored : items) {
        const std::string_view text = stored.Text ? std::string_view(*stored.Text) : std::string_view();
        std::uint32_t created = GroupTable::None;
        if (merge && table.Fold(text, static_cast<std::uint32_t>(stored.StartTime), true, created)) continue;
        if (auto item = ParseStored(stored)) {
            out.push_back(std::move(*item));
            if (merge) table.Started.push_back(created);
        }
    }
    MarkAndSort(out, table);
    return out;
}

std::vector<DanmakuItem> DanmakuParser::FromXml(std::string_view xml, bool merge, std::uint32_t& count) {
    count = 0;
    std::vector<DanmakuItem> out;
    if (IsBlank(xml)) return out;
    const bool hasOid = HasOid(xml);
    const Layout& at = hasOid ? OidLayout : PlainLayout;
    // An element takes some 50 bytes at the least: room for most files without growing, within bounds.
    out.reserve(std::min<std::size_t>(xml.size() / 64, std::size_t{1} << 19));
    FoldTable table;
    if (merge) table.Started.reserve(out.capacity());

    // Elements are read some way ahead of their turn, so that the table slots their fold reads are
    // in the cache by then: the tables outgrow it, and a look-up would wait for memory each time.
    struct Ahead {
        bool Skipped = false, Foldable = false;
        Fields Parts;
        std::optional<double> Time;
        std::optional<std::int64_t> Mode;
        std::string Scratch;
        std::string_view Text;
        std::size_t Hash = 0;
        std::uint32_t StartMs = 0;
    };
    constexpr std::size_t Depth = 16;
    std::array<Ahead, Depth> ahead;
    std::size_t read = 0, done = 0, pos = 0;
    auto readNext = [&] {
        const auto element = NextElement(xml, pos);
        if (!element) return false;
        ++count;
        Ahead& a = ahead[read++ % Depth];
        a.Foldable = false;
        a.Skipped = IsBlank(element->Tag) || IsBlank(element->Content);
        if (a.Skipped) return true;
        a.Text = PrepareText(element->Content, a.Scratch);
        a.Parts = Fields(element->Tag);
        a.Time = TimeOf(a.Parts, at);
        a.Mode = ModeNumberOf(a.Parts, at);
        if (merge && a.Parts.Count >= 4 && a.Mode && a.Time && (*a.Mode == 1 || *a.Mode == 4 || *a.Mode == 5) &&
            *a.Time >= 0) {
            a.Foldable = true;
            a.StartMs = ClampStart(hasOid ? *a.Time : *a.Time * 1000);
            a.Hash = TextIds::HashOf(a.Text);
            table.Texts.Prefetch(a.Hash);
        }
        return true;
    };
    bool more = true;
    while (more && read < Depth) more = readNext();
    while (done < read) {
        // Half-way: the text's slot has come, and points to the key and the group slots to ask for.
        if (done + Depth / 2 < read) {
            const Ahead& next = ahead[(done + Depth / 2) % Depth];
            if (next.Foldable)
                if (const auto id = table.Texts.Guess(next.Hash); id != TextIds::None) table.Groups.Prefetch(id, next.StartMs);
        }
        const Ahead& a = ahead[done++ % Depth];
        if (!a.Skipped) {
            std::uint32_t created = GroupTable::None;
            // A text that views the file itself stays valid for the whole call.
            const bool stable = a.Text.data() >= xml.data() && a.Text.data() < xml.data() + xml.size();
            if (!a.Foldable || !table.Fold(a.Text, a.Hash, a.StartMs, stable, created)) {
                if (auto item = Convert(a.Parts, a.Time, a.Mode, a.Text, hasOid)) {
                    out.push_back(std::move(*item));
                    if (merge) table.Started.push_back(created);
                }
            }
        }
        if (more) more = readNext();
    }
    MarkAndSort(out, table);
    if (out.capacity() > 2 * out.size()) out.shrink_to_fit();
    return out;
}

}  // namespace rz::danmaku
