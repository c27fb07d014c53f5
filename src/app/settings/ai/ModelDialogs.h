#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ai-settings/Models.h"
#include "app/common/StringNames.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app::ai {

// The text of an optional record member, empty when it has none.
QString FromText(const rz::json::Text& text);

// Shows an error tip with the text of the key.
using TipSink = std::function<void(StringNames text)>;

// The custom chat model dialog: a name and an identifier (typed, or a folder the user picks) and the
// two support flags. accept() builds the model or, when the name or identifier is empty after
// trimming, says why in the dialog (failureText) and as a tip and keeps the dialog open.
class ChatModelDialogViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Model dialogs are made by the service and model items.")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(QString name MEMBER _name NOTIFY inputChanged)
    Q_PROPERTY(QString id MEMBER _id NOTIFY inputChanged)
    Q_PROPERTY(bool isIdEditable READ IsIdEditable CONSTANT)
    Q_PROPERTY(bool isFolderMode READ IsFolderMode CONSTANT)
    Q_PROPERTY(QString folderPath READ FolderPath NOTIFY inputChanged)
    Q_PROPERTY(bool isToolSupport MEMBER _toolSupport NOTIFY inputChanged)
    Q_PROPERTY(bool isVisionSupport MEMBER _visionSupport NOTIFY inputChanged)
    Q_PROPERTY(QString failureText READ FailureText NOTIFY failureTextChanged)
public:
    // Create mode; with folderMode the identifier is a picked folder.
    ChatModelDialogViewModel(bool folderMode, TipSink tips, QObject* parent = nullptr);
    // Modify mode for the model.
    ChatModelDialogViewModel(const rz::ai::ChatModel& model, bool idEditable, TipSink tips, QObject* parent = nullptr);

    QString Title() const;
    bool IsIdEditable() const { return _idEditable; }
    bool IsFolderMode() const { return _folderMode; }
    QString FolderPath() const { return _folderPath; }
    // Why the last Confirm was refused; empty after an accepted one.
    QString FailureText() const { return _failureText; }
    void SetName(QString name) { _name = std::move(name); }
    void SetId(QString id) { _id = std::move(id); }

    // A picked folder (a local path or a file URL).
    Q_INVOKABLE void pickFolder(const QString& folder);
    Q_INVOKABLE bool accept();

    // The result, after accept() returned true.
    const std::shared_ptr<rz::ai::ChatModel>& Model() const { return _model; }

signals:
    void inputChanged();
    void failureTextChanged();

private:
    // Says why Confirm is refused, in the dialog and as a tip; false.
    bool Refuse(StringNames why);

    TipSink _tips;
    QString _failureText;
    bool _modify = false;
    bool _folderMode = false;
    bool _idEditable = true;
    QString _name;
    QString _id;
    QString _folderPath;
    bool _toolSupport = false;
    bool _visionSupport = false;
    std::shared_ptr<rz::ai::ChatModel> _model;
};

// The custom draw model dialog: a name, an identifier and the image sizes. Width and height are the
// number boxes' values (NaN while a box is empty); they count as whole numbers rounded half to even.
class DrawModelDialogViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Model dialogs are made by the service and model items.")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(QString name MEMBER _name NOTIFY inputChanged)
    Q_PROPERTY(QString id MEMBER _id NOTIFY inputChanged)
    Q_PROPERTY(bool isIdEditable READ IsIdEditable CONSTANT)
    Q_PROPERTY(QVariantList sizes READ SizeList NOTIFY sizesChanged)
    Q_PROPERTY(bool isSizeListEmpty READ IsSizeListEmpty NOTIFY sizesChanged)
    Q_PROPERTY(double width READ Width WRITE setWidth NOTIFY boxesChanged)
    Q_PROPERTY(double height READ Height WRITE setHeight NOTIFY boxesChanged)
    Q_PROPERTY(bool canAddSize READ CanAddSize NOTIFY boxesChanged)
    Q_PROPERTY(QString failureText READ FailureText NOTIFY failureTextChanged)
public:
    explicit DrawModelDialogViewModel(TipSink tips, QObject* parent = nullptr);
    DrawModelDialogViewModel(const rz::ai::DrawModel& model, bool idEditable, TipSink tips, QObject* parent = nullptr);

    QString Title() const;
    bool IsIdEditable() const { return _idEditable; }
    QVariantList SizeList() const;
    const std::vector<rz::ai::DrawSize>& Sizes() const { return _sizes; }
    bool IsSizeListEmpty() const { return _sizes.empty(); }
    double Width() const { return _width; }
    double Height() const { return _height; }
    bool CanAddSize() const { return _canAddSize; }
    // Why the last Confirm was refused; empty after an accepted one.
    QString FailureText() const { return _failureText; }
    void SetName(QString name) { _name = std::move(name); }
    void SetId(QString id) { _id = std::move(id); }

    Q_INVOKABLE void setWidth(double value);
    Q_INVOKABLE void setHeight(double value);
    // Adds the size in the boxes; true when it was added (the size flyout closes).
    Q_INVOKABLE bool addSize();
    Q_INVOKABLE void removeSize(int index);
    Q_INVOKABLE bool accept();

    const std::shared_ptr<rz::ai::DrawModel>& Model() const { return _model; }

    // A box's value as a whole number; nothing when it is not a number or lies outside int32.
    static std::optional<std::int32_t> WholeNumber(double value);

signals:
    void inputChanged();
    void sizesChanged();
    void boxesChanged();
    void failureTextChanged();

private:
    void CheckSize();
    // Says why Confirm is refused, in the dialog and as a tip; false.
    bool Refuse(StringNames why);

    TipSink _tips;
    QString _failureText;
    bool _modify = false;
    bool _idEditable = true;
    QString _name;
    QString _id;
    std::vector<rz::ai::DrawSize> _sizes;
    double _width = 0;
    double _height = 0;
    bool _canAddSize = false;
    std::shared_ptr<rz::ai::DrawModel> _model;
};

}  // namespace rz::app::ai
