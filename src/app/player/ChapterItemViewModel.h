#pragma once

#include <string>

#include <QString>

#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One chapter of the playing item.
class ChapterItemViewModel : public kit::ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(int index READ Index CONSTANT)
    Q_PROPERTY(QString title READ TitleText CONSTANT)
    Q_PROPERTY(double position READ Position CONSTANT)
    Q_PROPERTY(bool isPlayed READ IsPlayed NOTIFY isPlayedChanged)
    Q_PROPERTY(bool isPlaying READ IsPlaying NOTIFY isPlayingChanged)
public:
    // An absent or empty title becomes the numbered chapter text.
    ChapterItemViewModel(int index, const std::string& title, double position, QObject* parent = nullptr);

    int Index() const { return _index; }
    const std::string& Title() const { return _title; }
    QString TitleText() const { return QString::fromStdString(_title); }
    double Position() const { return _position; }
    bool IsPlayed() const { return _isPlayed; }
    bool IsPlaying() const { return _isPlaying; }
    // Marks the chapter against the player's position.
    void Follow(double position);

signals:
    void isPlayedChanged();
    void isPlayingChanged();

private:
    int _index;
    std::string _title;
    double _position;
    bool _isPlayed = false;
    bool _isPlaying = false;
};

}  // namespace rz::app
