#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>

#include "app/library/items/LibraryContext.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One further file of a video (an additional part), as its card shows it: picture, name, played
// share and running time. Playing it hands the part's server record to the player; a part that is
// no video only says so. UI thread.
class AdditionalPartViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Additional parts are created by their page.")
    Q_PROPERTY(QUrl cover READ Cover CONSTANT)
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(double progress READ Progress CONSTANT)
    Q_PROPERTY(QString duration READ Duration CONSTANT)
    Q_PROPERTY(rz::kit::Command* playCommand READ PlayCommand CONSTANT)
public:
    static constexpr int kCoverWidth = 640;

    AdditionalPartViewModel(LibraryContextPtr context, const IMediaServer& server, PlayableItem part,
                            QObject* parent = nullptr);

    const MediaItem& Data() const noexcept { return _part.Item; }
    QUrl Cover() const { return _cover; }
    QString Name() const { return _name; }
    // Played share in percent, 0 to 100.
    double Progress() const noexcept { return _progress; }
    // "01:02:03" from an hour on, else "04:05"; empty without a running time.
    QString Duration() const { return _duration; }

    kit::Command* PlayCommand();
    QCoro::Task<> PlayAsync();

    // The running time as a card shows it; empty for none or zero.
    static QString DurationText(std::optional<std::int64_t> ticks);

private:
    LibraryContextPtr _context;
    PlayableItem _part;
    core::ConnectorType _serverType;
    QUrl _cover;
    QString _name;
    double _progress = 0;
    QString _duration;
    kit::Command* _playCommand = nullptr;
};

}  // namespace rz::app
