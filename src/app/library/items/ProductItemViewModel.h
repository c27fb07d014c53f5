#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

#include "app/library/items/MediaItemViewModelBase.h"

namespace rz::app {

// The card of a server item in every grid and shelf: a movie, series, folder, box set, playlist or
// person, with the texts and pictures a card shows, its marks (MediaBaseViewModel) and the page its
// activation opens. Built over the item and the server it came from (for the picture addresses).
//
// What a card shows, from the item:
// - year: "2019 - 2023" when the production year and the end date's year differ, else the end year,
//   else the production year, else nothing;
// - score: the community rating, else the critic rating; above 10 divided by 10; one decimal,
//   rounded half to even;
// - empty: an Emby series without children (never shown as played; asks before it opens);
// - cover: CoverUrls at the card's width, preferring the card's type; title image: the logo, kept
//   when a new item has none;
// - symbol: the kind's icon name (Fluent UI System Icons);
// - a video plays from the card's menu (MediaItemViewModelBase).
class ProductItemViewModel : public rz::app::MediaItemViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cards are created by their pages.")
    Q_PROPERTY(QString id READ Id NOTIFY propertiesChanged)
    Q_PROPERTY(QString name READ Name NOTIFY propertiesChanged)
    Q_PROPERTY(bool isFolder READ IsFolder NOTIFY propertiesChanged)
    Q_PROPERTY(QString year READ Year NOTIFY propertiesChanged)
    Q_PROPERTY(QUrl cover READ Cover NOTIFY propertiesChanged)
    Q_PROPERTY(QUrl titleImage READ TitleImage NOTIFY propertiesChanged)
    Q_PROPERTY(QVariant unplayCount READ UnplayCountValue NOTIFY propertiesChanged)
    Q_PROPERTY(QVariant score READ ScoreValue NOTIFY propertiesChanged)
    Q_PROPERTY(QString scoreText READ ScoreText NOTIFY propertiesChanged)
    Q_PROPERTY(QString overview READ Overview NOTIFY propertiesChanged)
    Q_PROPERTY(QString symbol READ Symbol NOTIFY propertiesChanged)
    Q_PROPERTY(bool isEmpty READ IsEmpty NOTIFY propertiesChanged)
    Q_PROPERTY(bool canPlay READ CanPlay NOTIFY propertiesChanged)
    Q_PROPERTY(bool useImmersiveCover READ UseImmersiveCover NOTIFY propertiesChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
public:
    using UnfavoriteAction = std::function<void(ProductItemViewModel*)>;
    static constexpr int kCardWidth = 600;

    ProductItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data,
                         UnfavoriteAction onUnfavorite = {}, QString preferCoverType = {},
                         int preferCoverWidth = kCardWidth, QObject* parent = nullptr);

    // Fills the card from a changed item of the same server.
    void UpdateProperties(const IMediaServer& server, MediaItem data);

    QString Id() const { return QString::fromStdString(Data().Id); }
    QString Name() const { return _name; }
    bool IsFolder() const noexcept { return _isFolder; }
    QString Year() const { return _year; }
    QUrl Cover() const { return _cover; }
    QUrl TitleImage() const { return _titleImage; }
    std::optional<int> UnplayCount() const noexcept { return _unplayCount; }
    std::optional<double> Score() const noexcept { return _score; }
    QString ScoreText() const;
    QString Overview() const { return _overview; }
    QString Symbol() const { return _symbol; }
    bool IsEmpty() const noexcept { return _isEmpty; }
    // A video that plays by itself (movie, episode, video); folders, series and people do not.
    bool CanPlay() const noexcept;
    // The card lays its texts over the picture (the setting UseImmersiveCover, read at each fill).
    bool UseImmersiveCover() const noexcept { return _useImmersiveCover; }

    kit::Command* ActivateCommand();
    // The cover asked at the pixels a card shows it at (CoverUrlAtWidth).
    Q_INVOKABLE QUrl coverAt(int pixelWidth) const;
    // Opens the page of the item's kind: a collection for folders and box sets, the detail page for
    // movies and series, the playlist's entries, a person's page; nothing for other kinds. An empty
    // series asks first, unless the user has answered already (confirmed).
    QCoro::Task<> ActivateAsync(bool confirmed = false);

    // The year text and the score of an item, as a card shows them.
    static QString YearText(const MediaItem& item);
    static std::optional<double> ScoreOf(const MediaItem& item);

signals:
    void propertiesChanged();

protected:
    void OnUnFavorited() override;
    void OnUserDataChanged() override;

private:
    QVariant UnplayCountValue() const { return _unplayCount ? QVariant(*_unplayCount) : QVariant(); }
    QVariant ScoreValue() const { return _score ? QVariant(*_score) : QVariant(); }

    UnfavoriteAction _onUnfavorite;
    QString _preferCoverType;
    int _preferCoverWidth;
    QString _name;
    bool _isFolder = false;
    QString _year;
    QUrl _cover;
    QUrl _titleImage;
    std::optional<int> _unplayCount;
    std::optional<double> _score;
    QString _overview;
    QString _symbol;
    bool _isEmpty = false;
    bool _useImmersiveCover = true;
    kit::Command* _activateCommand = nullptr;
};

// The card of a genre or tag: its name and picture; activation lists its items (the genre page).
// The item kinds to list go with it (comma-separated server names; empty: series, movies, videos).
class GenreItemViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cards are created by their pages.")
    Q_PROPERTY(QString id READ Id CONSTANT)
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(QUrl cover READ Cover CONSTANT)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
public:
    GenreItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data, QString itemTypes = {},
                       QObject* parent = nullptr);

    const MediaItem& Data() const noexcept { return _data; }
    QString Id() const { return QString::fromStdString(_data.Id); }
    QString Name() const { return QString::fromStdString(_data.Name); }
    QUrl Cover() const { return _cover; }
    // The cover asked at the pixels a card shows it at (CoverUrlAtWidth).
    Q_INVOKABLE QUrl coverAt(int pixelWidth) const;
    const QString& ItemTypes() const noexcept { return _itemTypes; }
    kit::Command* ActiveCommand();
    void Active();

private:
    LibraryContextPtr _context;
    MediaItem _data;
    QString _itemTypes;
    QUrl _cover;
    kit::Command* _activeCommand = nullptr;
};

// What opens a genre page: the genre and the item kinds to list.
struct GenreParameter {
    MediaItem Genre;
    QString ItemTypes;
};

}  // namespace rz::app

Q_DECLARE_METATYPE(rz::app::GenreParameter)
