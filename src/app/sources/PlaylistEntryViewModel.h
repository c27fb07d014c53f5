#pragma once

#include <functional>
#include <string>

#include "app/common/SnapshotItem.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One entry of a connector's playlist: the element of the request's playlist, its name, episode
// number, played mark and whether it is the one that plays. Activating it asks its connector to
// play it.
class PlaylistEntryViewModel : public kit::ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(bool isPlayed READ isPlayed CONSTANT)
    Q_PROPERTY(bool isPlaying READ IsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
public:
    using Activate = std::function<void(PlaylistEntryViewModel*)>;

    // key: what identifies the element (an item id or a path).
    PlaylistEntryViewModel(SnapshotItem data, std::string key, std::string name, int index, bool isPlayed, Activate activate,
                           QObject* parent = nullptr);

    const SnapshotItem& Data() const { return _data; }
    const std::string& Key() const { return _key; }
    const std::string& Name() const { return _name; }
    int Index() const { return _index; }
    bool IsPlaying() const { return _isPlaying; }
    void SetIsPlaying(bool value) { SetProperty(_isPlaying, value, &PlaylistEntryViewModel::isPlayingChanged); }
    kit::Command* ActiveCommand();
    void Active();

    QString name() const { return QString::fromStdString(_name); }
    int index() const { return _index; }
    bool isPlayed() const { return _isPlayed; }

signals:
    void nameChanged();
    void isPlayingChanged();

private:
    SnapshotItem _data;
    std::string _key, _name;
    int _index = 0;
    bool _isPlayed = false;
    bool _isPlaying = false;
    Activate _activate;
    kit::Command* _activeCommand = nullptr;
};

}  // namespace rz::app
