/*
 * Keeps the items of the AI settings editors in step with the provider records they edit. A
 * service item holds one record and owns its field and model items; after SetConfig, load() fills
 * them from the record. Edits go the other way: a field or model change is written into the
 * record, then its completeness is checked where that matters and onEdited tells the host. Chat
 * and draw model items share their model objects with the record's custom list, so changing an
 * item's name or id changes the record as well.
 */
#include "app/settings/ai/AIServiceItems.h"

#include <QStringList>

#include <algorithm>

#include "app/common/ResourceToolkit.h"

namespace rz::app::ai {
namespace {

using rz::ai::ChatModel;
using rz::ai::DrawModel;

// Hands apply the plain model whichever alternative is held: an audio model is stored by value,
// chat and draw models behind shared pointers that must not be null. The branch is constexpr
// because dereferencing an audio model would not compile.
template <class F>
void OnText(const AIModelItemViewModel::Data& data, F&& apply) {
    std::visit(
        [&](const auto& model) {
            if constexpr (std::is_same_v<std::decay_t<decltype(model)>, rz::ai::AudioModel>) apply(model);
            else apply(*model);
        },
        data);
}

// A path the chat dialog must not let the user retype: a folder picked as the model's identifier.
bool IsFolderPath(const QString& id) {
    // "C:\models", "\\host\share" and "/opt/model" count as folders. "org/model" does not, as its
    // slash is not at the start, and neither does "C:", which lacks the separator. The size tests
    // come first so that no index runs past the end.
    if (id.isEmpty()) return false;
    auto separator = [](QChar c) { return c == u'/' || c == u'\\'; };
    if (id.size() >= 3 && id[0].isLetter() && id[1] == u':' && separator(id[2])) return true;
    if (id.size() >= 2 && separator(id[0]) && separator(id[1])) return true;
    return id.startsWith(u'/');
}

// The result has three states: null when the record is missing or not of this kind, an unset
// optional when the record has no list yet, and a list. Callers test both levels before they
// iterate.
std::optional<std::vector<std::shared_ptr<ChatModel>>>* ChatListOf(rz::ai::ConfigBase* config) {
    auto* chat = dynamic_cast<rz::ai::ChatConfigBase*>(config);
    return chat ? &chat->CustomModels : nullptr;
}
std::optional<std::vector<std::shared_ptr<DrawModel>>>* DrawListOf(rz::ai::ConfigBase* config) {
    auto* draw = dynamic_cast<rz::ai::DrawClientConfigBase*>(config);
    return draw ? &draw->CustomModels : nullptr;
}

}  // namespace

// ---- Model items ----

AIModelItemViewModel::AIModelItemViewModel(Data data, DeleteAction onDelete, TipSink tips, QObject* parent)
    : ViewModelBase(parent), _data(std::move(data)), _onDelete(std::move(onDelete)), _tips(std::move(tips)) {
    OnText(_data, [&](const auto& model) {
        _name = FromText(model.Name);
        _id = FromText(model.Id);
    });
    // Only chat models carry these two flags; for other kinds the members keep their defaults.
    if (auto* chat = std::get_if<std::shared_ptr<ChatModel>>(&_data)) {
        _toolSupport = (*chat)->IsToolSupport;
        _visionSupport = (*chat)->IsVisionSupport;
    }
}

ServiceKind AIModelItemViewModel::Kind() const {
    if (std::holds_alternative<std::shared_ptr<ChatModel>>(_data)) return ServiceKind::Chat;
    if (std::holds_alternative<std::shared_ptr<DrawModel>>(_data)) return ServiceKind::Draw;
    return ServiceKind::Audio;
}

// Sizes of 1024 by 1024 and 1792 by 1024 give "1024×1024, 1792×1024". A model that is not a draw
// model gives an empty text.
QString AIModelItemViewModel::SizesText() const {
    auto* draw = std::get_if<std::shared_ptr<DrawModel>>(&_data);
    if (!draw) return {};
    QStringList sizes;
    for (const auto& size : (*draw)->Sizes) sizes.append(QStringLiteral("%1×%2").arg(size.Width).arg(size.Height));
    return sizes.join(QStringLiteral(", "));
}

kit::Command* AIModelItemViewModel::DeleteCommand() {
    // Created on first request and then kept, so an item whose command is never asked for does not
    // build one.
    if (!_deleteCommand)
        _deleteCommand = new kit::Command("DeleteModelCommand", kit::Command::SyncBody([this](QVariant) { Delete(); }),
                                          {}, this);
    return _deleteCommand;
}

void AIModelItemViewModel::SetName(const QString& name) {
    if (!SetProperty(_name, name, &AIModelItemViewModel::nameChanged)) return;
    std::visit(
        [&](auto& model) {
            // Writes through the shared pointer, so the record's custom list sees the new name
            // without a further step. For an audio model only the item's own text changes.
            if constexpr (!std::is_same_v<std::decay_t<decltype(model)>, rz::ai::AudioModel>) model->Name = name.toStdString();
        },
        _data);
}

void AIModelItemViewModel::SetId(const QString& id) {
    if (!SetProperty(_id, id, &AIModelItemViewModel::idChanged)) return;
    std::visit(
        [&](auto& model) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(model)>, rz::ai::AudioModel>) model->Id = id.toStdString();
        },
        _data);
}

void AIModelItemViewModel::SetSelected(bool selected) {
    SetProperty(_selected, selected, &AIModelItemViewModel::isSelectedChanged);
}

void AIModelItemViewModel::SetToolSupport(bool value) {
    if (!SetProperty(_toolSupport, value, &AIModelItemViewModel::isToolSupportChanged)) return;
    if (auto* chat = std::get_if<std::shared_ptr<ChatModel>>(&_data)) (*chat)->IsToolSupport = value;
}

void AIModelItemViewModel::SetVisionSupport(bool value) {
    if (!SetProperty(_visionSupport, value, &AIModelItemViewModel::isVisionSupportChanged)) return;
    if (auto* chat = std::get_if<std::shared_ptr<ChatModel>>(&_data)) (*chat)->IsVisionSupport = value;
}

bool AIModelItemViewModel::Equals(const AIModelItemViewModel& other) const {
    // Must come first, since std::get throws when the other item holds a different alternative.
    if (_data.index() != other._data.index()) return false;
    if (auto* chat = std::get_if<std::shared_ptr<ChatModel>>(&_data))
        return *chat == std::get<std::shared_ptr<ChatModel>>(other._data);
    if (auto* draw = std::get_if<std::shared_ptr<DrawModel>>(&_data))
        return **draw == *std::get<std::shared_ptr<DrawModel>>(other._data);
    return std::get<rz::ai::AudioModel>(_data) == std::get<rz::ai::AudioModel>(other._data);
}

QObject* AIModelItemViewModel::modifyDialog() {
    if (auto* chat = std::get_if<std::shared_ptr<ChatModel>>(&_data))
        return new ChatModelDialogViewModel(**chat, !IsFolderPath(_id), _tips, this);
    if (auto* draw = std::get_if<std::shared_ptr<DrawModel>>(&_data))
        return new DrawModelDialogViewModel(**draw, true, _tips, this);
    return nullptr;
}

void AIModelItemViewModel::applyModified(QObject* dialog) {
    // A dialog without a Model() changes nothing and is only released below. The setters are used
    // so that the item's signals fire and the shared model is updated together.
    if (auto* chat = qobject_cast<ChatModelDialogViewModel*>(dialog); chat && chat->Model()) {
        SetName(FromText(chat->Model()->Name));
        SetId(FromText(chat->Model()->Id));
        SetToolSupport(chat->Model()->IsToolSupport);
        SetVisionSupport(chat->Model()->IsVisionSupport);
    } else if (auto* draw = qobject_cast<DrawModelDialogViewModel*>(dialog); draw && draw->Model()) {
        SetName(FromText(draw->Model()->Name));
        SetId(FromText(draw->Model()->Id));
        if (auto* model = std::get_if<std::shared_ptr<DrawModel>>(&_data)) {
            (*model)->Sizes = draw->Model()->Sizes;
            // SizesText is computed from the model on every read, so a signal is enough; there is
            // no copy to update.
            emit sizesChanged();
        }
    }
    // Only a dialog owned by this item is released, and deleteLater leaves it alive until control
    // returns to the event loop, as the call may come from the dialog's own handling.
    if (dialog && dialog->parent() == this) dialog->deleteLater();
}

void AIModelItemViewModel::Delete() {
    // Server models are made without a delete action, so for them this does nothing.
    if (_onDelete) _onDelete(this);
}

// ---- Fields ----

AIFieldViewModel::AIFieldViewModel(FieldSpec spec, AIServiceItemViewModel* item)
    : ViewModelBase(item), _spec(std::move(spec)), _item(item) {}

QString AIFieldViewModel::Label() const { return ResourceToolkit::Text(_spec.Label); }

void AIFieldViewModel::SetTexts(QString description, QString placeholder) {
    _description = std::move(description);
    _placeholder = std::move(placeholder);
    emit textsChanged();
}

bool AIFieldViewModel::IsShown() const {
    if (_spec.Member == "Key" && _item->IsKeyCardHidden()) return false;
    // A field without CudaOption passes at once; one with it follows the item's flag, and
    // SetShowCudaOption signals the fields when that flag changes.
    return !_spec.CudaOption || _item->ShowCudaOption();
}

void AIFieldViewModel::reload() {
    // Starting from empty values means that a missing record, an unknown member or a member of
    // another type clears what is shown instead of leaving the previous value.
    QString text;
    bool checked = false;
    if (auto* config = _item->Config().get()) {
        if (_spec.Member == "Key") {
            if (auto* key = KeyOf(_item->Kind(), *config)) text = FromText(*key);
        } else if (auto member = _item->Spec().Member(*config, _spec.Member)) {
            // Comparing the tag's address is the type check that makes the cast from a void
            // pointer valid; a member of a third type is skipped.
            if (member->Type == &rz::json::TypeTag<rz::json::Text>) text = FromText(*static_cast<rz::json::Text*>(member->Ptr));
            else if (member->Type == &rz::json::TypeTag<bool>) checked = *static_cast<bool*>(member->Ptr);
        }
    }
    // Sets the members directly and not through edit(), so loading neither writes to the record
    // nor reports an edit.
    _text = text;
    _checked = checked;
    emit valueChanged();
}

void AIFieldViewModel::edit(const QVariant& value) {
    auto* config = _item->Config().get();
    if (!config) return;
    if (_spec.Kind == FieldKind::Switch) {
        // A switch state set before the editor loaded never reaches the record.
        if (!_item->_loaded) return;
        auto member = _item->Spec().Member(*config, _spec.Member);
        if (!member || member->Type != &rz::json::TypeTag<bool>) return;
        *static_cast<bool*>(member->Ptr) = value.toBool();
        _checked = value.toBool();
    } else {
        const QString text = value.toString();
        rz::json::Text* target = nullptr;
        if (_spec.Member == "Key") target = KeyOf(_item->Kind(), *config);
        else if (auto member = _item->Spec().Member(*config, _spec.Member);
                 member && member->Type == &rz::json::TypeTag<rz::json::Text>)
            target = static_cast<rz::json::Text*>(member->Ptr);
        if (!target) return;
        // An unset member is not equal to any text, so the first edit is stored even when the text
        // is empty; repeating the same text stops here without a check or a report.
        if (*target && *target == text.toStdString()) return;
        *target = text.toStdString();
        _text = text;
    }
    // Runs after the record is written, since the check reads the record. A field such as
    // Organization skips the check, but the edit is still reported so the host learns of it.
    if (_spec.Rechecks) _item->CheckCurrentConfig();
    if (_item->onEdited) _item->onEdited();
}

// ---- Service items ----

AIServiceItemViewModel::AIServiceItemViewModel(const ProviderSpec& spec, TipSink tips, QObject* parent)
    : ViewModelBase(parent), _spec(spec), _tips(std::move(tips)), _name(QString::fromStdString(spec.Name)) {
    // Keeps the order of the spec, which matters because load() gives the key texts to the first
    // field.
    for (const auto& field : _spec.Fields) _fields.append(new AIFieldViewModel(field, this));
}

void AIServiceItemViewModel::SetName(const QString& name) { SetProperty(_name, name, &AIServiceItemViewModel::nameChanged); }

void AIServiceItemViewModel::SetConfig(std::shared_ptr<rz::ai::ConfigBase> config) {
    // Compares the pointers, not the contents. Fields are not refreshed here, so load() has to
    // follow, and as custom models are adopted only on the first load(), set the record before
    // that call.
    if (_config == config) return;
    _config = std::move(config);
    emit configChanged();
}

void AIServiceItemViewModel::SetShowCudaOption(bool show) {
    if (_showCudaOption == show) return;
    _showCudaOption = show;
    emit showCudaOptionChanged();
    // The fields read this flag from the item and cannot notice a change themselves.
    for (auto* field : _fields) emit field->isShownChanged();
}

void AIServiceItemViewModel::SetServerModelVisible(bool visible) {
    SetProperty(_serverModelVisible, visible, &AIServiceItemViewModel::isServerModelVisibleChanged);
}

void AIServiceItemViewModel::SetSelected(bool selected) {
    SetProperty(_selected, selected, &AIServiceItemViewModel::isSelectedChanged);
}

AIFieldViewModel* AIServiceItemViewModel::Field(const QString& member) const {
    for (auto* field : _fields)
        if (field->Member() == member) return field;
    return nullptr;
}

bool AIServiceItemViewModel::IsPredefinedCardVisible() const {
    if (!_spec.HasPredefinedModels || _spec.PredefinedCardHidden) return false;
    // With the flag off, the OpenAI chat card is hidden while the OpenAI audio card stays, because
    // only the first follows it.
    return !_spec.PredefinedFollowsVisible || _serverModelVisible;
}

QString AIServiceItemViewModel::PredefinedDescription() const {
    return ResourceToolkit::Format(StringNames::AIPredefinedModelsDescription, {_name});
}

QString AIServiceItemViewModel::UnavailableReason() const {
    return _spec.Unavailable ? ResourceToolkit::Text(*_spec.Unavailable) : QString();
}

void AIServiceItemViewModel::load() {
    // A provider without Create keeps a null record, which the steps below accept: no models are
    // adopted and the item counts as incomplete.
    if (!_config && _spec.Create) SetConfig(_spec.Create());
    // Later calls refresh the texts and fields but do not adopt models again. Setting _loaded also
    // lets switches write to the record from here on.
    if (!_loaded) AdoptCustomModels();
    _loaded = true;
    CheckCurrentConfig();
    // The texts are formatted with the name as it is now, so a later SetName reaches them only
    // through another load().
    if (_spec.SetsTexts && !_fields.isEmpty())
        _fields.front()->SetTexts(ResourceToolkit::Format(StringNames::AIAccessKeyDescription, {_name}),
                                  _spec.SetsKeyPlaceholder
                                      ? ResourceToolkit::Format(StringNames::AIAccessKeyPlaceholder, {_name})
                                      : QString());
    for (auto* field : _fields) field->reload();
}

void AIServiceItemViewModel::AdoptCustomModels() {
    if (!_customModels.isEmpty()) return;
    // A record matches the base class of its own kind, so the other list comes back null and is
    // skipped. The items take copies of the shared pointers, not of the models, and the record
    // itself is unchanged, hence no onEdited.
    if (auto* list = ChatListOf(_config.get()); list && *list)
        for (const auto& model : **list) _customModels.append(MakeModelItem(model, true));
    if (auto* list = DrawListOf(_config.get()); list && *list)
        for (const auto& model : **list) _customModels.append(MakeModelItem(model, true));
    if (!_customModels.isEmpty()) emit customModelsChanged();
    CheckCustomModelsCount();
}

void AIServiceItemViewModel::CheckCurrentConfig() {
    SetProperty(_completed, _config && _config->IsValid(), &AIServiceItemViewModel::isCompletedChanged);
}

void AIServiceItemViewModel::CheckCustomModelsCount() {
    SetProperty(_customModelsEmpty, _customModels.isEmpty(), &AIServiceItemViewModel::isCustomModelsEmptyChanged);
}

bool AIServiceItemViewModel::IsModelExist(const QString& id) const {
    auto has = [&](const QList<AIModelItemViewModel*>& items) {
        return std::any_of(items.begin(), items.end(), [&](auto* item) { return item->Id() == id; });
    };
    // Server models count too, so a custom model cannot take the id of one of them. The comparison
    // is case-sensitive.
    return has(_customModels) || has(_serverModels);
}

AIModelItemViewModel* AIServiceItemViewModel::MakeModelItem(AIModelItemViewModel::Data model, bool deletable) {
    AIModelItemViewModel::DeleteAction onDelete;
    // Capturing this is sound because the item is created as a child of this object and does not
    // outlive it.
    if (deletable) onDelete = [this](AIModelItemViewModel* item) { DeleteCustomModel(item); };
    return new AIModelItemViewModel(std::move(model), std::move(onDelete), _tips, this);
}

void AIServiceItemViewModel::AddCustomModel(AIModelItemViewModel::Data model) {
    QString id;
    OnText(model, [&](const auto& m) { id = FromText(m.Id); });
    // Refuses a duplicate id without a word; addFromDialog makes the same test beforehand in order
    // to show a tip.
    if (IsModelExist(id)) return;
    if (auto* chat = std::get_if<std::shared_ptr<ChatModel>>(&model)) {
        auto* list = ChatListOf(_config.get());
        // Leaves before an item is made, so the shown items and the record's list do not drift
        // apart when there is no record to hold the model.
        if (!list) return;
        // A record that never had custom models holds an unset optional; the list has to exist
        // before push_back.
        if (!*list) list->emplace();
        (*list)->push_back(*chat);
    } else if (auto* draw = std::get_if<std::shared_ptr<DrawModel>>(&model)) {
        auto* list = DrawListOf(_config.get());
        if (!list) return;
        if (!*list) list->emplace();
        (*list)->push_back(*draw);
    } else {
        return;
    }
    // Has to come after the push_back above, because moving the model empties the pointer that the
    // record's list copies.
    _customModels.append(MakeModelItem(std::move(model), true));
    emit customModelsChanged();
    CheckCustomModelsCount();
    CheckCurrentConfig();
    if (onEdited) onEdited();
}

void AIServiceItemViewModel::DeleteCustomModel(AIModelItemViewModel* item) {
    // Searches by Equals, not by the item's address, so another item that stands for the same
    // model would also find the entry.
    auto found = std::find_if(_customModels.begin(), _customModels.end(),
                              [&](auto* entry) { return entry->Equals(*item); });
    if (found == _customModels.end()) return;
    // Taken out before the erase, which invalidates the iterator; the item's model is still needed
    // to find the record's entry.
    AIModelItemViewModel* removed = *found;
    _customModels.erase(found);
    if (auto* chat = std::get_if<std::shared_ptr<ChatModel>>(&removed->ModelData())) {
        if (auto* list = ChatListOf(_config.get()); list && *list) {
            // Chat models are matched by shared pointer and draw models by value, the same rules
            // as Equals, so the entry removed matches the item found.
            auto at = std::find((*list)->begin(), (*list)->end(), *chat);
            if (at != (*list)->end()) (*list)->erase(at);
        }
    } else if (auto* draw = std::get_if<std::shared_ptr<DrawModel>>(&removed->ModelData())) {
        if (auto* list = DrawListOf(_config.get()); list && *list) {
            auto at = std::find_if((*list)->begin(), (*list)->end(), [&](const auto& m) { return *m == **draw; });
            if (at != (*list)->end()) (*list)->erase(at);
        }
    }
    emit customModelsChanged();
    // The request usually comes from the item's own Delete(), which is still running, so it must
    // not be destroyed at once.
    removed->deleteLater();
    CheckCustomModelsCount();
    CheckCurrentConfig();
    if (onEdited) onEdited();
}

void AIServiceItemViewModel::SetServerModels(const std::vector<AIModelItemViewModel::Data>& models) {
    // These items stand for models offered by the service, not for entries of the record, so
    // replacing them triggers neither a check nor onEdited.
    qDeleteAll(_serverModels);
    _serverModels.clear();
    for (const auto& model : models) _serverModels.append(MakeModelItem(model, false));
    emit serverModelsChanged();
}

QObject* AIServiceItemViewModel::createModelDialog() {
    if (!_spec.HasCustomModels) return nullptr;
    // The dialog becomes a child of this item, which is how addFromDialog recognises that it may
    // release it.
    if (Kind() == ServiceKind::Chat) return new ChatModelDialogViewModel(UseFolderAsModelId(), _tips, this);
    if (Kind() == ServiceKind::Draw) return new DrawModelDialogViewModel(_tips, this);
    return nullptr;
}

void AIServiceItemViewModel::addFromDialog(QObject* dialog) {
    AIModelItemViewModel::Data model;
    QString id;
    if (auto* chat = qobject_cast<ChatModelDialogViewModel*>(dialog); chat && chat->Model()) {
        model = chat->Model();
        id = FromText(chat->Model()->Id);
    } else if (auto* draw = qobject_cast<DrawModelDialogViewModel*>(dialog); draw && draw->Model()) {
        model = draw->Model();
        id = FromText(draw->Model()->Id);
    } else {
        return;
    }
    // The model and its id are already copied out, so the dialog is released for both outcomes, a
    // duplicate and an added model.
    if (dialog->parent() == this) dialog->deleteLater();
    if (IsModelExist(id)) {
        if (_tips) _tips(StringNames::AIModelAlreadyExist);
        return;
    }
    AddCustomModel(std::move(model));
}

}  // namespace rz::app::ai
