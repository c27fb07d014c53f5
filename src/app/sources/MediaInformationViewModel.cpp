/*
 * Turns the facts a media server gives about one stream into labelled rows, a type with its icon
 * and a title line. Emby and Jellyfin streams are first converted to the same StreamFacts, so Fill
 * is the one place that decides which rows a type gets and in what order. Values that are missing
 * become empty strings on the way, and TryAddItem drops those, which is why Fill can list the rows
 * of a type without testing each field. The helpers for file names and type order stand apart from
 * the view models.
 */
#include "app/sources/MediaInformationViewModel.h"

#include "app/common/ResourceToolkit.h"
#include "app/sources/ServerSourceSupport.h"
#include "core/Text.h"

namespace rz::app {

// Without a separator the whole text is the name, and a path that ends in one gives an empty name.
// Only the last extension is removed: "/subs/film.en.srt" gives "film.en", and a name such as
// ".srt" becomes empty.
std::string StreamFileName(const std::string& path, bool withExtension) {
    auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!withExtension)
        if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

namespace {

// The match is exact, so "video" in lower case ranks 4 with the unknown types.
int TypeRank(const std::string& name) {
    if (name == "Video") return 1;
    if (name == "Audio") return 2;
    if (name == "Subtitle") return 3;
    return 4;
}

}  // namespace

// Rank decides first, so "Subtitle" (3) goes before "Data" (4) although D precedes S. Names that
// differ only in case are equivalent, and neither goes before the other.
bool MediaTypeLess(const std::string& a, const std::string& b) {
    int ra = TypeRank(a), rb = TypeRank(b);
    if (ra != rb) return ra < rb;
    return core::ToUpperAscii(a) < core::ToUpperAscii(b);
}

NameValueItemViewModel::NameValueItemViewModel(QString name, QString value, QObject* parent)
    : rz::kit::ViewModelBase(parent), _name(std::move(name)), _value(std::move(value)) {}

MediaInformationViewModel::MediaInformationViewModel(const StreamFacts& stream, QObject* parent)
    : rz::kit::ViewModelBase(parent) {
    Fill(stream);
}

// Delegates to the StreamFacts constructor, so a new field has to pass through FactsOf before Fill
// can show it.
MediaInformationViewModel::MediaInformationViewModel(const emby::MediaStream& stream, QObject* parent)
    : MediaInformationViewModel(connectors::FactsOf(stream), parent) {}

MediaInformationViewModel::MediaInformationViewModel(const jellyfin::MediaStream& stream, QObject* parent)
    : MediaInformationViewModel(connectors::FactsOf(stream), parent) {}

// Rows appear in the order of the calls. Each row is a child of this object and is released with
// it.
void MediaInformationViewModel::TryAddItem(StringNames key, const std::string& value) {
    if (value.empty()) return;
    _items.append(new NameValueItemViewModel(ResourceToolkit::Text(key), QString::fromStdString(value), this));
    emit itemsChanged();
}

// Meant to run once per object, from the constructor: it appends rows and does not remove earlier
// ones, so a second call would list them twice.
void MediaInformationViewModel::Fill(const StreamFacts& s) {
    auto text = [](const std::optional<std::string>& value) { return value.value_or(std::string()); };
    auto number = [](const std::optional<std::int32_t>& value) {
        return value ? std::to_string(*value) : std::string();
    };
    // A false flag becomes the text for No, not an empty string that TryAddItem would drop.
    auto yesNo = [](bool flag) {
        return ResourceToolkit::GetLocalizedString(flag ? StringNames::Yes : StringNames::No);
    };
    // A count the stream lacks (absent or not positive) gives no row rather than a bare unit.
    auto known = [](const auto& value) { return value && *value > 0; };
    // With " ch", a value of 6 gives "6 ch", while 0 or an absent value gives an empty string and
    // so no row.
    auto withUnit = [&](const std::optional<std::int32_t>& value, const char* unit) {
        return known(value) ? number(value) + unit : std::string();
    };
    // Both sides are needed: 1920 and 1080 give "1920x1080", but a width alone gives no row.
    auto resolution = known(s.Width) && known(s.Height) ? number(s.Width) + "x" + number(s.Height) : std::string();
    auto bitDepth = withUnit(s.BitDepth, " bit");
    auto level = known(s.Level) ? LocalizedNumberText(*s.Level) : std::string();
    auto frameRate = known(s.AverageFrameRate)
                         ? LocalizedNumberText(core::RoundHalfEven(static_cast<double>(*s.AverageFrameRate), 3))
                         : std::string();
    // The division by 1e6 is in floating point, so 12500000 becomes 12.5 before the rounding and
    // not 12.
    auto bitRate =
        known(s.BitRate) ? LocalizedNumberText(core::RoundHalfEven(*s.BitRate / 1e6)) + " mbps" : std::string();

    auto set = [this](const QString& name, const QString& symbol) {
        SetProperty(_typeName, name, &MediaInformationViewModel::typeNameChanged);
        SetProperty(_typeSymbol, symbol, &MediaInformationViewModel::typeSymbolChanged);
    };
    // The branches compare the server's type name, not the localised one. An absent type becomes
    // an empty string here, matches no branch and ends in the last one, where it is shown as "--".
    const std::string type = s.TypeName.value_or("");
    if (type == "Video") {
        set(ResourceToolkit::Text(StringNames::Video), QStringLiteral("Video"));
        // An embedded title also leads the title line built at the end, so it appears in both
        // places.
        TryAddItem(StringNames::EmbeddTitle, text(s.Title));
        TryAddItem(StringNames::Codec, text(s.Codec));
        TryAddItem(StringNames::DolbyProfile, text(s.DolbyProfile));
        TryAddItem(StringNames::UserProfile, text(s.Profile));
        TryAddItem(StringNames::Level, level);
        TryAddItem(StringNames::Resolution, resolution);
        TryAddItem(StringNames::AspectRatio, text(s.AspectRatio));
        TryAddItem(StringNames::FrameRate, frameRate);
        TryAddItem(StringNames::BitRate, bitRate);
        TryAddItem(StringNames::ColorSpace, text(s.ColorSpace));
        TryAddItem(StringNames::BitDepth, bitDepth);
        TryAddItem(StringNames::PixelFormat, text(s.PixelFormat));
    } else if (type == "Audio") {
        set(ResourceToolkit::Text(StringNames::Audio), QStringLiteral("SoundWaveCircle"));
        TryAddItem(StringNames::EmbeddTitle, text(s.Title));
        TryAddItem(StringNames::Language, text(s.Language));
        TryAddItem(StringNames::Codec, text(s.Codec));
        TryAddItem(StringNames::Layout, text(s.ChannelLayout));
        TryAddItem(StringNames::Channel, withUnit(s.Channels, " ch"));
        TryAddItem(StringNames::SampleRate, withUnit(s.SampleRate, " Hz"));
        TryAddItem(StringNames::BitDepth, bitDepth);
    } else if (type == "Subtitle") {
        set(ResourceToolkit::Text(StringNames::Subtitle), QStringLiteral("Subtitles"));
        TryAddItem(StringNames::Language, text(s.Language));
        TryAddItem(StringNames::Codec, text(s.Codec));
        TryAddItem(StringNames::Default, yesNo(s.IsDefault));
        TryAddItem(StringNames::Force, yesNo(s.IsForced));
        TryAddItem(StringNames::HearingImpaired, yesNo(s.IsHearingImpaired));
        TryAddItem(StringNames::External, yesNo(s.IsExternal));
        // Shows only the file name with its extension, without the server's directories.
        TryAddItem(StringNames::File, s.Path ? StreamFileName(*s.Path, true) : std::string());
    } else if (type == "EmbeddedImage") {
        set(ResourceToolkit::Text(StringNames::EmbeddImage), QStringLiteral("Image"));
        // An image has no title or language row here; its size and colour facts are built the same
        // way as for video.
        TryAddItem(StringNames::Codec, text(s.Codec));
        TryAddItem(StringNames::UserProfile, text(s.Profile));
        TryAddItem(StringNames::Resolution, resolution);
        TryAddItem(StringNames::ColorSpace, text(s.ColorSpace));
        TryAddItem(StringNames::BitDepth, bitDepth);
        TryAddItem(StringNames::PixelFormat, text(s.PixelFormat));
    } else {
        set(QString::fromStdString(s.TypeName.value_or("--")), QStringLiteral("Database"));
        // For an unknown type only general facts are listed, without units or numbers.
        TryAddItem(StringNames::EmbeddTitle, text(s.Title));
        TryAddItem(StringNames::Language, text(s.Language));
        TryAddItem(StringNames::Codec, text(s.Codec));
        TryAddItem(StringNames::Layout, text(s.ChannelLayout));
    }

    QString title = QString::fromStdString(text(s.DisplayTitle));
    if (s.Title && !s.Title->empty()) {
        // The stream's own title goes before the display title: "Commentary" and "English AAC"
        // give "Commentary | English AAC". Without an own title the display title stands alone.
        title = (QString::fromStdString(*s.Title) + QStringLiteral(" | ") + title).trimmed();
        while (title.endsWith(QLatin1Char('|'))) title.chop(1);
    }
    SetProperty(_title, title, &MediaInformationViewModel::titleChanged);
}

}  // namespace rz::app
