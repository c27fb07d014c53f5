#pragma once

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "app/library/home/ItemListModel.h"
#include "app/library/items/LibraryContext.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// A library tile of the home page: name, picture, an icon of the library's kind; activation opens the
// library's collection page. UI thread.
class MediaCollectionItemViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Library tiles are created by the home page.")
    Q_PROPERTY(QString id READ Id NOTIFY propertiesChanged)
    Q_PROPERTY(QString name READ Name NOTIFY propertiesChanged)
    Q_PROPERTY(QUrl cover READ Cover NOTIFY propertiesChanged)
    Q_PROPERTY(QString icon READ Icon NOTIFY propertiesChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
public:
    static constexpr int kCoverWidth = 750;

    MediaCollectionItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data,
                                 QObject* parent = nullptr);
    void UpdateProperties(const IMediaServer& server, MediaItem data);

    const MediaItem& Data() const noexcept { return _data; }
    QString Id() const { return QString::fromStdString(_data.Id); }
    QString Name() const { return _name; }
    QUrl Cover() const { return _cover; }
    // The cover asked at the width shown, in pixels (none stays none).
    Q_INVOKABLE QUrl coverAt(int pixelWidth) const;
    QString Icon() const { return _icon; }
    kit::Command* ActivateCommand();
    void Activate();

    // The icon of a library's collection type ("movies", "tvshows", ...); "Folder" for any other.
    static QString IconOf(const std::string& collectionType);

signals:
    void propertiesChanged();

private:
    LibraryContextPtr _context;
    MediaItem _data;
    QString _name;
    QUrl _cover;
    QString _icon;
    kit::Command* _activateCommand = nullptr;
};

// The home page's row of one library: its name and newest items (product cards, updated in place
// by id), and a link to the whole library. UI thread.
class MediaCollectionSectionViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Library rows are created by the home page.")
    Q_PROPERTY(QString id READ Id CONSTANT)
    Q_PROPERTY(QString name READ Name NOTIFY nameChanged)
    Q_PROPERTY(rz::app::ItemListModel* items READ Items CONSTANT)
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY failedChanged)
    Q_PROPERTY(rz::kit::Command* showDetailCommand READ ShowDetailCommand CONSTANT)
public:
    MediaCollectionSectionViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem library,
                                    std::vector<MediaItem> items, QObject* parent = nullptr);

    // Takes the library's fresh record and items: entries that stay are refreshed and moved, the
    // others removed, new ones added. Fails on an id the items repeat, before any entry changes.
    void UpdateData(const IMediaServer& server, MediaItem library, std::vector<MediaItem> items);

    // The library's id: the key of the row.
    QString Id() const { return QString::fromStdString(_parent.Id); }
    QString Name() const { return _name; }
    ItemListModel* Items() const noexcept { return _items; }
    // The row's last load failed: it says so in its place and keeps the cards it had.
    bool IsFailed() const noexcept { return _isFailed; }
    void SetFailed(bool failed) { SetProperty(_isFailed, failed, &MediaCollectionSectionViewModel::failedChanged); }
    kit::Command* ShowDetailCommand();
    void ShowDetail();

signals:
    void nameChanged();
    void failedChanged();

private:
    LibraryContextPtr _context;
    MediaItem _parent;
    QString _name;
    ItemListModel* _items;
    bool _isFailed = false;
    kit::Command* _showDetailCommand = nullptr;
};

}  // namespace rz::app
