/*
 * Wraps a TrackEntry for QML, so that name, subtitle and selection are read straight from the
 * wrapped record. Activation goes through a command to the callback given at construction, which
 * receives the object as the base type; the flag itself changes in SetIsSelected. The audio and
 * subtitle classes add no state and differ only in type.
 */
#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QtQml/qqml.h>

#include "app/common/IServerMediaSource.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One audio or subtitle entry of the player. Equal by class and Id.
class TrackItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Track entries are created by their lists.")
    Q_PROPERTY(QString name READ NameText NOTIFY nameChanged)
    Q_PROPERTY(QString subtitle READ SubtitleText NOTIFY subtitleChanged)
    Q_PROPERTY(bool isSelected READ IsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
public:
    using Activate = std::function<QCoro::Task<>(TrackItemViewModel*)>;

    TrackItemViewModel(TrackEntry entry, Activate activate, QObject* parent = nullptr);

    const TrackEntry& Entry() const { return _entry; }
    std::int32_t Id() const { return _entry.Id; }
    QString NameText() const { return QString::fromStdString(_entry.Name.value_or("")); }
    QString SubtitleText() const { return QString::fromStdString(_entry.Subtitle); }
    bool IsSelected() const { return _entry.IsSelected; }
    // An equal value returns early, so bindings are notified only of real changes. The flag is
    // written before the signal, so a handler that reads isSelected sees the new value.
    void SetIsSelected(bool value) {
        if (_entry.IsSelected == value) return;
        _entry.IsSelected = value;
        emit isSelectedChanged();
    }
    kit::Command* ActiveCommand();

signals:
    void nameChanged();
    void subtitleChanged();
    void isSelectedChanged();

private:
    TrackEntry _entry;
    Activate _activate;
    kit::Command* _activeCommand = nullptr;
};

// The separate type lets code tell an audio entry from a subtitle entry with the same Id.
class AudioItemViewModel : public rz::app::TrackItemViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Track entries are created by their lists.")
public:
    using TrackItemViewModel::TrackItemViewModel;
};

class SubtitleItemViewModel : public rz::app::TrackItemViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Track entries are created by their lists.")
public:
    using TrackItemViewModel::TrackItemViewModel;
};

}  // namespace rz::app
