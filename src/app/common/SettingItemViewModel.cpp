/*
 * Binds one setting of the page to its container entry, converting between three forms: the
 * default text of the key's spec, the typed stored value and the QVariant the control shows.
 * Reading goes from the container through FromStored to _value, with DefaultValue as the fallback.
 * Writing goes through SetValue, which checks and normalises the input, then through ToStored back
 * to the container. The key's SettingKind picks the conversion in each direction, so a new kind
 * has to be handled in all of these switches together.
 */
#include "app/common/SettingItemViewModel.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "core/Text.h"
#include "platform/DataProtection.h"
#include "ui-kit/SharedFontToolkit.h"

namespace rz::app {
namespace {
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

SettingItemViewModel::SettingItemViewModel(const PageSetting& setting,
                                           std::shared_ptr<platform::SettingsContainer> container, QObject* parent)
    : ViewModelBase(parent), _setting(setting), _container(std::move(container)) {
    // Fills _value before a binding can read it; this may already write the default to the
    // container.
    Reload();
}

QString SettingItemViewModel::Key() const { return QString::fromStdString(SettingsToolkit::KeyName(_setting.Key)); }
QString SettingItemViewModel::Title() const { return ResourceToolkit::Text(_setting.Title); }
QString SettingItemViewModel::Description() const {
    return _setting.Description ? ResourceToolkit::Text(*_setting.Description) : QString();
}

QString SettingItemViewModel::Control() const {
    // Choices win over the kind, so a numeric or text key with a fixed list also shows as a
    // choice.
    if (!_setting.Choices.empty()) return QStringLiteral("choice");
    switch (SettingSpecOf(_setting.Key).Kind) {
    case SettingKind::Bool: return QStringLiteral("toggle");
    case SettingKind::Int32:
    case SettingKind::Int64:
    case SettingKind::Double: return QStringLiteral("number");
    default: return SettingsToolkit::IsProtectedKey(_setting.Key) ? QStringLiteral("secret") : QStringLiteral("text");
    }
}

QStringList SettingItemViewModel::Choices() const {
    QStringList labels;
    for (const auto& choice : _setting.Choices) labels.append(ResourceToolkit::Text(choice.Label));
    return labels;
}

int SettingItemViewModel::CurrentIndex() const {
    const auto text = _value.toString().toStdString();
    for (std::size_t i = 0; i < _setting.Choices.size(); ++i)
        if (_setting.Choices[i].Stored == text) return static_cast<int>(i);
    // No offered choice matches the value, so none is selected.
    return -1;
}

void SettingItemViewModel::SetCurrentIndex(int index) {
    // Ignores -1 as well, so a control that clears its selection does not change the setting.
    if (index < 0 || index >= static_cast<int>(_setting.Choices.size())) return;
    SetValue(QString::fromStdString(_setting.Choices[static_cast<std::size_t>(index)].Stored));
}

int SettingItemViewModel::Decimals() const {
    if (_setting.Step >= 1) return 0;
    // The tolerance keeps a step that rounding left just under 0.1 at one decimal. Steps of 5, 0.5
    // and 0.05 give 0, 1 and 2 decimals.
    return _setting.Step >= 0.1 - 1e-9 ? 1 : 2;
}

QVariant SettingItemViewModel::DefaultValue() const {
    const auto& spec = SettingSpecOf(_setting.Key);
    switch (spec.Kind) {
    case SettingKind::Bool: return spec.Default == "true";
    // A default text that does not parse as the kind counts as 0.
    case SettingKind::Int32: return core::ParseInt32(spec.Default).value_or(0);
    case SettingKind::Int64: return static_cast<qlonglong>(core::ParseInt64(spec.Default).value_or(0));
    case SettingKind::Double: return core::ParseDouble(spec.Default).value_or(0);
    default: break;
    }
    // A font family without a stored choice is the one the system draws sans-serif text in.
    if (_setting.Key == SettingNames::DanmakuFontFamily || _setting.Key == SettingNames::SubtitleFontFamily)
        return QString::fromStdString(kit::DefaultFontFamily());
    return FromUtf8(spec.Default);
}

// The variant must hold exactly the key's type: an int32 stored under a Double key is not
// converted but reported as unreadable.
std::optional<QVariant> SettingItemViewModel::FromStored(const platform::SettingValue& stored) const {
    switch (SettingSpecOf(_setting.Key).Kind) {
    case SettingKind::Bool:
        if (auto* v = std::get_if<bool>(&stored)) return QVariant(*v);
        return std::nullopt;
    case SettingKind::Int32:
        if (auto* v = std::get_if<std::int32_t>(&stored)) return QVariant(*v);
        return std::nullopt;
    case SettingKind::Int64:
        if (auto* v = std::get_if<std::int64_t>(&stored)) return QVariant(static_cast<qlonglong>(*v));
        return std::nullopt;
    case SettingKind::Double:
        if (auto* v = std::get_if<double>(&stored)) return QVariant(*v);
        return std::nullopt;
    default: break;
    }
    auto* text = std::get_if<std::string>(&stored);
    if (!text) return std::nullopt;
    // An address, id or key shows as it is used.
    auto shown = [this](const std::string& value) {
        if (!SettingsToolkit::IsTrimmedKey(_setting.Key)) return QVariant(QString::fromStdString(value));
        return QVariant(QString::fromStdString(std::string(core::Trim(value))));
    };
    // Protected text has to be unprotected before it is trimmed. A failure there is logged and
    // becomes "unreadable", so one bad value does not stop the page from being built.
    if (SettingsToolkit::IsProtectedKey(_setting.Key)) {
        try {
            return shown(platform::DataProtection::ForCurrentUser()->Unprotect(*text));
        } catch (const std::exception& ex) {
            spdlog::warn("[Settings] A protected value cannot be read: {}", ex.what());
            return std::nullopt;
        }
    }
    if (SettingSpecOf(_setting.Key).Kind == SettingKind::Enum &&
        std::none_of(_setting.Choices.begin(), _setting.Choices.end(),
                     [&](const SettingChoice& c) { return c.Stored == *text; }))
        return std::nullopt;
    return shown(*text);
}

platform::SettingValue SettingItemViewModel::ToStored(const QVariant& value) const {
    switch (SettingSpecOf(_setting.Key).Kind) {
    case SettingKind::Bool: return value.toBool();
    // Numbers pass through double and round to the nearest integer, halves away from zero: 2.5 is
    // stored as 3.
    case SettingKind::Int32: return static_cast<std::int32_t>(std::lround(value.toDouble()));
    case SettingKind::Int64: return static_cast<std::int64_t>(std::llround(value.toDouble()));
    case SettingKind::Double: return value.toDouble();
    default: break;
    }
    if (SettingsToolkit::IsProtectedKey(_setting.Key))
        return platform::DataProtection::ForCurrentUser()->Protect(value.toString().toStdString());
    return value.toString().toStdString();
}

void SettingItemViewModel::Reload() {
    const auto name = SettingsToolkit::KeyName(_setting.Key);
    const auto fallback = DefaultValue();
    // The default is converted with ToStored first, so a missing protected key is also added in
    // protected form.
    auto stored = _container->GetOrAdd(name, ToStored(fallback));
    auto value = FromStored(stored);
    if (!value) spdlog::warn("[Settings] The stored value of {} cannot be read; its default is shown.", name);
    // The fallback only reaches _value here; an unreadable entry stays in the container until
    // SetValue replaces it.
    SetProperty(_value, value.value_or(fallback), &SettingItemViewModel::valueChanged);
    SetProperty(_isUnreadable, !value.has_value(), &SettingItemViewModel::isUnreadableChanged);
}

void SettingItemViewModel::SetValue(const QVariant& value) {
    QVariant next;
    const auto kind = SettingSpecOf(_setting.Key).Kind;
    // Tested in the same order as in Control, so the check fits the control that is shown.
    if (!_setting.Choices.empty()) {
        const auto text = value.toString().toStdString();
        if (std::none_of(_setting.Choices.begin(), _setting.Choices.end(),
                         [&](const SettingChoice& c) { return c.Stored == text; }))
            return;
        next = QString::fromStdString(text);
    } else if (kind == SettingKind::Bool) {
        // Asks for a real bool because QVariant would turn other types, such as non-empty strings,
        // into one.
        if (value.typeId() != QMetaType::Bool) return;
        next = value.toBool();
    } else if (kind == SettingKind::Int32 || kind == SettingKind::Int64 || kind == SettingKind::Double) {
        bool ok = false;
        double number = value.toDouble(&ok);
        // NaN and infinity are refused before the clamp, which NaN would pass through unchanged.
        if (!ok || !std::isfinite(number)) return;
        // Clamping comes before rounding: with a maximum of 10, an input of 12.7 becomes 10.
        number = std::clamp(number, _setting.Minimum, _setting.Maximum);
        if (kind == SettingKind::Int32) next = static_cast<std::int32_t>(std::lround(number));
        else if (kind == SettingKind::Int64) next = static_cast<qlonglong>(std::llround(number));
        else next = number;
    } else {
        next = SettingsToolkit::IsTrimmedKey(_setting.Key) ? value.toString().trimmed() : value.toString();
    }
    // Stored before the signals go out, so a handler that reads the container finds the new value.
    _container->Set(SettingsToolkit::KeyName(_setting.Key), ToStored(next));
    // Cleared even if the value stays the same: picking the default already shown for an
    // unreadable entry overwrites that entry and ends the mark without a valueChanged.
    SetProperty(_isUnreadable, false, &SettingItemViewModel::isUnreadableChanged);
    if (_value != next) {
        _value = next;
        emit valueChanged();
    }
}

}  // namespace rz::app
