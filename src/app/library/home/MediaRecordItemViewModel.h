#pragma once

#include <QString>
#include <QUrl>

#include <functional>

#include "app/library/items/MediaItemViewModelBase.h"

namespace rz::app {

// A card of the home page's continue-watching and next-up rows: the title (the series of an
// episode), a subtitle ("S1:E3 - Pilot", or the years), a wide cover and the watched share. Where
// the server keeps a resume list the card can hide its item from it; the owner's removal action
// then runs. A click opens the item's detail page or plays it, by the setting ClickHistoryGoToDetail.
// UI thread.
class MediaRecordItemViewModel : public rz::app::MediaItemViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Record cards are created by the home page.")
    Q_PROPERTY(QString id READ Id NOTIFY propertiesChanged)
    Q_PROPERTY(QUrl cover READ Cover NOTIFY propertiesChanged)
    Q_PROPERTY(QString name READ Name NOTIFY propertiesChanged)
    Q_PROPERTY(QString subtitle READ Subtitle NOTIFY propertiesChanged)
    Q_PROPERTY(double progress READ Progress NOTIFY propertiesChanged)
    Q_PROPERTY(bool canHide READ CanHide NOTIFY propertiesChanged)
    Q_PROPERTY(bool clickOpensDetail READ ClickOpensDetail NOTIFY propertiesChanged)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* hideCommand READ HideCommand CONSTANT)
public:
    using RemoveAction = std::function<QCoro::Task<>(MediaRecordItemViewModel*)>;
    static constexpr int kCoverWidth = 900;

    MediaRecordItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data,
                             RemoveAction onRemove = {}, QObject* parent = nullptr);

    // Fills the card from a fresh copy of the item. A cover from the parent's thumb or backdrop
    // replaces the one shown; the item's own pictures are used only while none is shown.
    void UpdateProperties(const IMediaServer& server, MediaItem data);

    QString Id() const { return QString::fromStdString(Data().Id); }
    QUrl Cover() const { return _cover; }
    // The cover asked at the width shown, in pixels (none stays none).
    Q_INVOKABLE QUrl coverAt(int pixelWidth) const;
    QString Name() const { return _name; }
    QString Subtitle() const { return _subtitle; }
    double Progress() const noexcept { return _progress; }
    bool CanHide() const noexcept { return _canHide; }
    // A click opens the detail page (else it plays); read from the settings at each call.
    bool ClickOpensDetail() const;

    kit::Command* ActiveCommand();
    kit::Command* HideCommand();
    // What a click does: opens the item's detail page or plays it.
    QCoro::Task<> ActiveAsync();
    // Takes the item off the server's resume list, then lets the owner drop the card.
    QCoro::Task<> HideAsync();

    // "S2:E5 - Reunion" for an episode; the years of anything else.
    static QString SubtitleOf(const MediaItem& item);

signals:
    void propertiesChanged();

private:
    RemoveAction _onRemove;
    QUrl _cover;
    QString _name;
    QString _subtitle;
    double _progress = 0;
    bool _canHide = false;
    kit::Command* _activeCommand = nullptr;
    kit::Command* _hideCommand = nullptr;
};

}  // namespace rz::app
