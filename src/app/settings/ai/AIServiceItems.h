#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <variant>
#include <vector>

#include "ai-settings/Configs.h"
#include "app/settings/ai/AIProviders.h"
#include "app/settings/ai/ModelDialogs.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app::ai {

class AIServiceItemViewModel;

// One model of a service: a chat or draw model shared with the service's record (edits reach the
// record's entry), or a predefined audio model.
class AIModelItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Model items are made by the service items.")
    Q_PROPERTY(int kind READ KindValue CONSTANT)
    Q_PROPERTY(QString name READ Name WRITE SetName NOTIFY nameChanged)
    Q_PROPERTY(QString id READ Id WRITE SetId NOTIFY idChanged)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(bool isToolSupport READ IsToolSupport WRITE SetToolSupport NOTIFY isToolSupportChanged)
    Q_PROPERTY(bool isVisionSupport READ IsVisionSupport WRITE SetVisionSupport NOTIFY isVisionSupportChanged)
    Q_PROPERTY(QString sizesText READ SizesText NOTIFY sizesChanged)
    Q_PROPERTY(bool canModify READ CanModify CONSTANT)
    Q_PROPERTY(rz::kit::Command* deleteCommand READ DeleteCommand CONSTANT)
public:
    using Data = std::variant<std::shared_ptr<rz::ai::ChatModel>, std::shared_ptr<rz::ai::DrawModel>, rz::ai::AudioModel>;
    using DeleteAction = std::function<void(AIModelItemViewModel*)>;

    AIModelItemViewModel(Data data, DeleteAction onDelete, TipSink tips, QObject* parent = nullptr);

    ServiceKind Kind() const;
    int KindValue() const { return static_cast<int>(Kind()); }
    const Data& ModelData() const { return _data; }
    QString Name() const { return _name; }
    QString Id() const { return _id; }
    bool IsSelected() const { return _selected; }
    bool IsToolSupport() const { return _toolSupport; }
    bool IsVisionSupport() const { return _visionSupport; }
    QString SizesText() const;
    bool CanModify() const { return Kind() != ServiceKind::Audio; }
    kit::Command* DeleteCommand();

    // Name, Id and the flags write through to the model.
    void SetName(const QString& name);
    void SetId(const QString& id);
    void SetSelected(bool selected);
    void SetToolSupport(bool value);
    void SetVisionSupport(bool value);

    // Same model: one object for chat, equal Id for draw and audio.
    bool Equals(const AIModelItemViewModel& other) const;

    // The dialog that modifies this model (owned by this item); null for an audio model.
    Q_INVOKABLE QObject* modifyDialog();
    // Copies the result of an accepted modify dialog into the model.
    Q_INVOKABLE void applyModified(QObject* dialog);
    void Delete();

signals:
    void nameChanged();
    void idChanged();
    void isSelectedChanged();
    void isToolSupportChanged();
    void isVisionSupportChanged();
    void sizesChanged();

private:
    Data _data;
    DeleteAction _onDelete;
    TipSink _tips;
    QString _name;
    QString _id;
    bool _selected = false;
    bool _toolSupport = false;
    bool _visionSupport = false;
    kit::Command* _deleteCommand = nullptr;
};

// One input of a service's editor. The value is read from the record when the editor loads
// (reload) and every edit is stored in the record as typed, then the service re-checks it.
class AIFieldViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Fields are made by the service items.")
    Q_PROPERTY(QString member READ Member CONSTANT)
    Q_PROPERTY(QString label READ Label CONSTANT)
    Q_PROPERTY(int kind READ KindValue CONSTANT)
    Q_PROPERTY(QString text READ Text NOTIFY valueChanged)
    Q_PROPERTY(bool checked READ Checked NOTIFY valueChanged)
    Q_PROPERTY(QString description READ Description NOTIFY textsChanged)
    Q_PROPERTY(QString placeholder READ Placeholder NOTIFY textsChanged)
    Q_PROPERTY(bool isShown READ IsShown NOTIFY isShownChanged)
public:
    AIFieldViewModel(FieldSpec spec, AIServiceItemViewModel* item);

    QString Member() const { return QString::fromStdString(_spec.Member); }
    QString Label() const;
    FieldKind Kind() const { return _spec.Kind; }
    int KindValue() const { return static_cast<int>(_spec.Kind); }
    QString Text() const { return _text; }
    bool Checked() const { return _checked; }
    QString Description() const { return _description; }
    QString Placeholder() const { return _placeholder; }
    void SetTexts(QString description, QString placeholder);
    // Whether the editor shows the card: not a hidden key card, not a CUDA switch the host does not offer.
    bool IsShown() const;

    Q_INVOKABLE void reload();
    // A typed text or a switch state.
    Q_INVOKABLE void edit(const QVariant& value);

signals:
    void valueChanged();
    void textsChanged();
    void isShownChanged();

private:
    FieldSpec _spec;
    AIServiceItemViewModel* _item;
    QString _text;
    bool _checked = false;
    QString _description;
    QString _placeholder;
};

// One AI service of one provider: its record, whether the record is complete and, for chat and
// draw, the user's custom models kept in step with the record's list. Two items are equal when they
// are of the same kind and provider.
class AIServiceItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Service items are made by the AI settings page.")
    Q_PROPERTY(QString name READ Name WRITE SetName NOTIFY nameChanged)
    Q_PROPERTY(int kind READ KindValue CONSTANT)
    Q_PROPERTY(int providerType READ ProviderType CONSTANT)
    Q_PROPERTY(QString providerName READ ProviderName CONSTANT)
    Q_PROPERTY(bool isCompleted READ IsCompleted NOTIFY isCompletedChanged)
    Q_PROPERTY(bool hasConfig READ HasConfig NOTIFY configChanged)
    Q_PROPERTY(bool isServerModelVisible READ IsServerModelVisible WRITE SetServerModelVisible NOTIFY isServerModelVisibleChanged)
    Q_PROPERTY(bool isCustomModelsEmpty READ IsCustomModelsEmpty NOTIFY isCustomModelsEmptyChanged)
    Q_PROPERTY(bool useFolderAsModelId READ UseFolderAsModelId CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(QList<QObject*> customModels READ CustomModelObjects NOTIFY customModelsChanged)
    Q_PROPERTY(QList<QObject*> serverModels READ ServerModelObjects NOTIFY serverModelsChanged)
    Q_PROPERTY(QList<QObject*> fields READ FieldObjects CONSTANT)
    Q_PROPERTY(bool hasCustomModels READ HasCustomModels CONSTANT)
    Q_PROPERTY(bool isPredefinedCardVisible READ IsPredefinedCardVisible NOTIFY isServerModelVisibleChanged)
    Q_PROPERTY(QString predefinedDescription READ PredefinedDescription NOTIFY nameChanged)
    Q_PROPERTY(QString unavailableReason READ UnavailableReason CONSTANT)
    Q_PROPERTY(bool isKeyCardHidden READ IsKeyCardHidden CONSTANT)
    Q_PROPERTY(int logoHeight READ LogoHeight CONSTANT)
    Q_PROPERTY(bool showCudaOption READ ShowCudaOption WRITE SetShowCudaOption NOTIFY showCudaOptionChanged)
public:
    AIServiceItemViewModel(const ProviderSpec& spec, TipSink tips, QObject* parent = nullptr);

    const ProviderSpec& Spec() const { return _spec; }
    ServiceKind Kind() const { return _spec.Kind; }
    int KindValue() const { return static_cast<int>(_spec.Kind); }
    int ProviderType() const { return _spec.Provider; }
    QString ProviderName() const { return QString::fromStdString(_spec.Name); }
    QString Name() const { return _name; }
    void SetName(const QString& name);
    bool IsCompleted() const { return _completed; }
    bool HasConfig() const { return _config != nullptr; }
    const std::shared_ptr<rz::ai::ConfigBase>& Config() const { return _config; }
    // Sets the record (the same object raises nothing); IsCompleted is not re-checked.
    void SetConfig(std::shared_ptr<rz::ai::ConfigBase> config);
    bool IsServerModelVisible() const { return _serverModelVisible; }
    void SetServerModelVisible(bool visible);
    bool IsCustomModelsEmpty() const { return _customModelsEmpty; }
    bool UseFolderAsModelId() const { return _spec.UseFolderAsModelId; }
    bool IsSelected() const { return _selected; }
    void SetSelected(bool selected);
    const QList<AIModelItemViewModel*>& CustomModels() const { return _customModels; }
    const QList<AIModelItemViewModel*>& ServerModels() const { return _serverModels; }
    QList<QObject*> CustomModelObjects() const { return {_customModels.begin(), _customModels.end()}; }
    QList<QObject*> ServerModelObjects() const { return {_serverModels.begin(), _serverModels.end()}; }
    QList<QObject*> FieldObjects() const { return {_fields.begin(), _fields.end()}; }
    const QList<AIFieldViewModel*>& Fields() const { return _fields; }
    AIFieldViewModel* Field(const QString& member) const;
    bool HasCustomModels() const { return _spec.HasCustomModels; }
    bool IsKeyCardHidden() const { return _spec.KeyCardHidden; }
    // The provider's logo height, 0 for the editor's own.
    int LogoHeight() const { return _spec.LogoHeight; }
    // Set by the host where CUDA can be used: shows the CUDA switch. Off until then.
    bool ShowCudaOption() const { return _showCudaOption; }
    void SetShowCudaOption(bool show);
    bool IsPredefinedCardVisible() const;
    QString PredefinedDescription() const;
    QString UnavailableReason() const;

    // The editor was shown: give the item a record when it has none, adopt the record's custom
    // models, re-check, set the texts and fill the fields.
    Q_INVOKABLE void load();
    // IsCompleted = a record is present and valid.
    void CheckCurrentConfig();
    void CheckCustomModelsCount();
    // A model of CustomModels, or else ServerModels, has the Id (compared exactly).
    bool IsModelExist(const QString& id) const;
    // Adds the model unless its Id is taken; the record's list holds the same object.
    void AddCustomModel(AIModelItemViewModel::Data model);
    void DeleteCustomModel(AIModelItemViewModel* item);
    void SetServerModels(const std::vector<AIModelItemViewModel::Data>& models);

    // The create dialog of a custom model (owned by this item); null for a kind without them.
    Q_INVOKABLE QObject* createModelDialog();
    // Adds the model of an accepted create dialog; a model whose Id is taken gets a tip instead.
    Q_INVOKABLE void addFromDialog(QObject* dialog);

    bool Equals(const AIServiceItemViewModel& other) const {
        return Kind() == other.Kind() && ProviderType() == other.ProviderType();
    }

    // Reports an edit of a field (the store asks this to mark the kind for saving).
    std::function<void()> onEdited;

signals:
    void nameChanged();
    void isCompletedChanged();
    void configChanged();
    void isServerModelVisibleChanged();
    void isCustomModelsEmptyChanged();
    void isSelectedChanged();
    void customModelsChanged();
    void serverModelsChanged();
    void showCudaOptionChanged();

private:
    friend class AIFieldViewModel;
    AIModelItemViewModel* MakeModelItem(AIModelItemViewModel::Data model, bool deletable);
    void AdoptCustomModels();

    const ProviderSpec& _spec;
    TipSink _tips;
    QString _name;
    bool _completed = false;
    std::shared_ptr<rz::ai::ConfigBase> _config;
    bool _serverModelVisible = false;
    bool _customModelsEmpty = true;
    bool _selected = false;
    bool _loaded = false;
    bool _showCudaOption = false;
    QList<AIModelItemViewModel*> _customModels;
    QList<AIModelItemViewModel*> _serverModels;
    QList<AIFieldViewModel*> _fields;
};

}  // namespace rz::app::ai
