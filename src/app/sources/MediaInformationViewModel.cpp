#include "app/sources/MediaInformationViewModel.h"

#include <QVariantMap>

#include <cmath>
#include <cstdio>

#include "app/common/ResourceToolkit.h"
#include "app/sources/ServerSourceSupport.h"
#include "core/Text.h"

namespace rz::app {

namespace {

std::string Label(StringNames key) { return ResourceToolkit::GetLocalizedString(key); }

std::string Decimal(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string BitRateText(std::int64_t bitsPerSecond) {
    if (bitsPerSecond >= 1'000'000) return Decimal(bitsPerSecond / 1'000'000.0, 2) + " Mbps";
    if (bitsPerSecond >= 1'000) return Decimal(bitsPerSecond / 1'000.0, 0) + " kbps";
    return std::to_string(bitsPerSecond) + " bps";
}

int Rank(const std::string& name) {
    if (name == "Video") return 1;
    if (name == "Audio") return 2;
    if (name == "Subtitle") return 3;
    return 4;
}

}  // namespace

bool MediaInformationViewModel::MediaTypeLess(const std::string& a, const std::string& b) {
    int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return ra < rb;
    return core::ToUpperAscii(a) < core::ToUpperAscii(b);
}

void MediaInformationViewModel::Fill(const StreamFacts& s) {
    _typeName = s.TypeName.value_or(std::string());
    if (_typeName == "Video") _typeSymbol = "video";
    else if (_typeName == "Audio") _typeSymbol = "audio";
    else if (_typeName == "Subtitle") _typeSymbol = "subtitles";
    else if (_typeName == "EmbeddedImage") _typeSymbol = "image";

    auto text = [](const std::optional<std::string>& value) {
        return value ? std::string(core::Trim(*value)) : std::string();
    };
    _title = text(s.DisplayTitle);
    if (_title.empty()) _title = text(s.Title);
    if (_title.empty()) _title = _typeName;

    auto add = [this](StringNames key, std::string value) {
        if (!value.empty()) _rows.push_back({Label(key), std::move(value)});
    };
    auto yes = [](bool flag) { return flag ? Label(StringNames::Yes) : std::string(); };

    add(StringNames::EmbeddTitle, text(s.Title));
    std::string codec = core::ToUpperAscii(text(s.Codec)), profile = text(s.Profile);
    add(StringNames::Codec, codec.empty() || profile.empty() ? codec : codec + " (" + profile + ")");
    add(StringNames::Language, text(s.Language));
    if (s.Width && s.Height && *s.Width > 0 && *s.Height > 0)
        add(StringNames::Resolution, std::to_string(*s.Width) + " × " + std::to_string(*s.Height));
    add(StringNames::AspectRatio, text(s.AspectRatio));
    if (s.AverageFrameRate && std::isfinite(*s.AverageFrameRate) && *s.AverageFrameRate > 0)
        add(StringNames::FrameRate, Decimal(*s.AverageFrameRate, 3) + " fps");
    if (s.BitRate && *s.BitRate > 0) add(StringNames::BitRate, BitRateText(*s.BitRate));
    if (s.BitDepth && *s.BitDepth > 0) add(StringNames::BitDepth, std::to_string(*s.BitDepth) + " bit");
    add(StringNames::PixelFormat, text(s.PixelFormat));
    add(StringNames::ColorSpace, text(s.ColorSpace));
    add(StringNames::AudioChannelLayout, text(s.ChannelLayout));
    if (s.Channels && *s.Channels > 0) add(StringNames::Channel, std::to_string(*s.Channels));
    if (s.SampleRate && *s.SampleRate > 0) add(StringNames::SampleRate, std::to_string(*s.SampleRate) + " Hz");
    add(StringNames::Default, yes(s.IsDefault));
    add(StringNames::Force, yes(s.IsForced));
    add(StringNames::HearingImpaired, yes(s.IsHearingImpaired));
    add(StringNames::External, yes(s.IsExternal));
}

MediaInformationViewModel::MediaInformationViewModel(const StreamFacts& stream, QObject* parent) : QObject(parent) {
    Fill(stream);
}

MediaInformationViewModel::MediaInformationViewModel(const emby::MediaStream& stream, QObject* parent)
    : MediaInformationViewModel(connectors::FactsOf(stream), parent) {}

MediaInformationViewModel::MediaInformationViewModel(const jellyfin::MediaStream& stream, QObject* parent)
    : MediaInformationViewModel(connectors::FactsOf(stream), parent) {}

QVariantList MediaInformationViewModel::rows() const {
    QVariantList list;
    for (const auto& row : _rows)
        list.append(QVariantMap{{"name", QString::fromStdString(row.Name)}, {"value", QString::fromStdString(row.Value)}});
    return list;
}

}  // namespace rz::app
