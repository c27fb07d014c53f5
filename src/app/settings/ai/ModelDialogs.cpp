/*
 * Holds the state behind the dialogs for a custom chat or draw model and turns the input into a
 * model record. A dialog starts blank, or filled from an existing model, whose fields are copied
 * so that editing leaves the given record alone. accept() trims and checks the input, then either
 * builds a fresh record for Model() or goes through Refuse. The draw dialog also keeps a size
 * list, fed from two number boxes that pass through WholeNumber.
 */
#include "app/settings/ai/ModelDialogs.h"

#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/common/ResourceToolkit.h"

namespace rz::app::ai {
namespace {

// The result holds a value even for an empty string, whereas FromText maps both a missing and an
// empty text to an empty QString.
rz::json::Text TextOf(const QString& text) { return text.toStdString(); }
}  // namespace

QString FromText(const rz::json::Text& text) { return QString::fromStdString(text.value_or("")); }

ChatModelDialogViewModel::ChatModelDialogViewModel(bool folderMode, TipSink tips, QObject* parent)
    : ViewModelBase(parent), _tips(std::move(tips)), _folderMode(folderMode) {}

ChatModelDialogViewModel::ChatModelDialogViewModel(const rz::ai::ChatModel& model, bool idEditable, TipSink tips,
                                                   QObject* parent)
    : ChatModelDialogViewModel(false, std::move(tips), parent) {
    _modify = true;
    _idEditable = idEditable;
    _name = FromText(model.Name);
    _id = FromText(model.Id);
    _toolSupport = model.IsToolSupport;
    _visionSupport = model.IsVisionSupport;
}

QString ChatModelDialogViewModel::Title() const {
    return ResourceToolkit::Text(_modify ? StringNames::AIModifyCustomModel : StringNames::AICreateCustomModel);
}

void ChatModelDialogViewModel::pickFolder(const QString& folder) {
    const QUrl url(folder);
    _folderPath = url.isLocalFile() ? url.toLocalFile() : folder;
    emit inputChanged();
}

bool ChatModelDialogViewModel::Refuse(StringNames why) {
    SetProperty(_failureText, ResourceToolkit::Text(why), &ChatModelDialogViewModel::failureTextChanged);
    // The sink may be empty, and calling an empty std::function throws.
    if (_tips) _tips(why);
    return false;
}

bool ChatModelDialogViewModel::accept() {
    const QString name = _name.trimmed();
    const QString id = (_folderMode ? _folderPath : _id).trimmed();
    if (name.isEmpty() || id.isEmpty()) return Refuse(StringNames::AIModelNameOrIdCanNotBeEmpty);
    SetProperty(_failureText, QString(), &ChatModelDialogViewModel::failureTextChanged);
    // A new object each time, so a pointer taken after an earlier accept keeps its values. A
    // refused accept leaves the previous model in place.
    _model = std::make_shared<rz::ai::ChatModel>(
        rz::ai::ChatModel{TextOf(id), TextOf(name), _toolSupport, _visionSupport});
    return true;
}

DrawModelDialogViewModel::DrawModelDialogViewModel(TipSink tips, QObject* parent)
    : ViewModelBase(parent), _tips(std::move(tips)) {
    CheckSize();
}

DrawModelDialogViewModel::DrawModelDialogViewModel(const rz::ai::DrawModel& model, bool idEditable, TipSink tips,
                                                   QObject* parent)
    : DrawModelDialogViewModel(std::move(tips), parent) {
    _modify = true;
    _idEditable = idEditable;
    _name = FromText(model.Name);
    _id = FromText(model.Id);
    _sizes = model.Sizes;
}

QString DrawModelDialogViewModel::Title() const {
    return ResourceToolkit::Text(_modify ? StringNames::AIModifyCustomModel : StringNames::AICreateCustomModel);
}

QVariantList DrawModelDialogViewModel::SizeList() const {
    QVariantList list;
    for (const auto& size : _sizes) list.append(QVariantMap{{"width", size.Width}, {"height", size.Height}});
    return list;
}

// Rounding comes before the range check: 512.5 gives 512, 513.5 gives 514, and 2147483647.5 rounds
// up to 2147483648 and is turned down. Infinity fails the same check.
std::optional<std::int32_t> DrawModelDialogViewModel::WholeNumber(double value) {
    // NaN compares false with both limits, so without this line it would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return std::nullopt;
    const double rounded = std::nearbyint(value);  // the default rounding mode: half to even
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

void DrawModelDialogViewModel::setWidth(double value) {
    _width = value;
    CheckSize();
    emit boxesChanged();
}

void DrawModelDialogViewModel::setHeight(double value) {
    _height = value;
    CheckSize();
    emit boxesChanged();
}

void DrawModelDialogViewModel::CheckSize() {
    // An empty box leaves the button as it was.
    if (std::isnan(_width) || std::isnan(_height)) return;
    const auto width = WholeNumber(_width);
    const auto height = WholeNumber(_height);
    // Judged on the rounded values: 0.5 rounds to 0 and disables the button, 0.6 rounds to 1 and
    // counts.
    _canAddSize = width && height && *width > 0 && *height > 0;
}

bool DrawModelDialogViewModel::addSize() {
    const auto width = WholeNumber(_width);
    const auto height = WholeNumber(_height);
    // _canAddSize can't stand in for this test: after 512 by 512 it is true and stays true when a
    // box is emptied. This return leaves the boxes as they are.
    if (!width || !height || *width <= 0 || *height <= 0) return false;
    const rz::ai::DrawSize size{*width, *height};
    bool added = false;
    // Compares the rounded size, so 512.4 by 512 is a duplicate of 512 by 512.
    if (std::find(_sizes.begin(), _sizes.end(), size) != _sizes.end()) {
        if (_tips) _tips(StringNames::AISizeAlreadyExist);
    } else {
        _sizes.push_back(size);
        added = true;
        emit sizesChanged();
    }
    // Both boxes go back to 0 after a duplicate too, and CheckSize then disables the button, as 0
    // is not a positive size.
    _width = 0;
    _height = 0;
    CheckSize();
    emit boxesChanged();
    return added;
}

void DrawModelDialogViewModel::removeSize(int index) {
    if (index < 0 || index >= static_cast<int>(_sizes.size())) return;
    _sizes.erase(_sizes.begin() + index);
    emit sizesChanged();
}

bool DrawModelDialogViewModel::Refuse(StringNames why) {
    SetProperty(_failureText, ResourceToolkit::Text(why), &DrawModelDialogViewModel::failureTextChanged);
    if (_tips) _tips(why);
    return false;
}

bool DrawModelDialogViewModel::accept() {
    const QString name = _name.trimmed();
    const QString id = _id.trimmed();
    if (name.isEmpty() || id.isEmpty()) return Refuse(StringNames::AIModelNameOrIdCanNotBeEmpty);
    // Checked after the name and identifier, so one refusal reports one reason.
    if (_sizes.empty()) return Refuse(StringNames::AIDrawSizeCanNotBeEmpty);
    SetProperty(_failureText, QString(), &DrawModelDialogViewModel::failureTextChanged);
    _model = std::make_shared<rz::ai::DrawModel>(rz::ai::DrawModel{TextOf(id), TextOf(name), _sizes});
    return true;
}

}  // namespace rz::app::ai
