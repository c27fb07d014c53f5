/*
 * Presents one media source to QML as a fixed name and subtitle, a selection flag that can change,
 * and a command. Activating an entry does not select it here: the command runs the callback
 * received at construction, and the flag changes only through SetIsSelected. Name and subtitle
 * have no setters, which lets their properties be CONSTANT.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>
#include <QtQml/qqml.h>

#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One media source (version) of the item. Equal by Id.
class SourceItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Source entries are created by their lists.")
    Q_PROPERTY(QString name READ NameText CONSTANT)
    Q_PROPERTY(QString subtitle READ SubtitleText CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
public:
    using Activate = std::function<QCoro::Task<>(SourceItemViewModel*)>;

    SourceItemViewModel(std::string id, std::string name, std::optional<std::string> subtitle, double bitrate,
                        Activate activate, QObject* parent = nullptr);

    const std::string& Id() const { return _id; }
    const std::string& Name() const { return _name; }
    double Bitrate() const { return _bitrate; }
    QString NameText() const { return QString::fromStdString(_name); }
    // A missing subtitle reaches QML as an empty string, so bindings need no null check.
    QString SubtitleText() const { return QString::fromStdString(_subtitle.value_or("")); }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool value) { SetProperty(_isSelected, value, &SourceItemViewModel::isSelectedChanged); }
    kit::Command* ActiveCommand();

signals:
    void isSelectedChanged();

private:
    std::string _id, _name;
    std::optional<std::string> _subtitle;
    double _bitrate = 0;
    bool _isSelected = false;
    Activate _activate;
    // Null until ActiveCommand is first called; owned through its QObject parent, so it is not
    // deleted here.
    kit::Command* _activeCommand = nullptr;
};

}  // namespace rz::app
