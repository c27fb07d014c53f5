#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <vector>

#include "app/library/items/ExternalUrlItemViewModel.h"
#include "app/library/items/LibraryContext.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/PagedListModel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The page of one person of the server: picture, name, birth line, biography and links, the first
// 12 of their movies and of their series (by name), and their favourite mark. Opening another person
// drops the load in flight. UI thread; a container singleton.
class MediaActorPageViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The actor page comes from the service container.")
    Q_PROPERTY(rz::kit::PagedListModel* movies READ Movies CONSTANT)
    Q_PROPERTY(rz::kit::PagedListModel* series READ Series CONSTANT)
    Q_PROPERTY(QList<QObject*> links READ LinkObjects NOTIFY linksChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isMoviesEmpty READ IsMoviesEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isSeriesEmpty READ IsSeriesEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isLinksEmpty READ IsLinksEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isNoData READ IsNoData NOTIFY stateChanged)
    // A call of the last load failed: the page says so instead of its rows, and retryCommand loads again.
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY stateChanged)
    Q_PROPERTY(QUrl avatar READ Avatar NOTIFY stateChanged)
    Q_PROPERTY(QString name READ Name NOTIFY stateChanged)
    Q_PROPERTY(QString subtitle READ Subtitle NOTIFY stateChanged)
    Q_PROPERTY(QString description READ Description NOTIFY stateChanged)
    Q_PROPERTY(bool isFavorited READ IsFavorited NOTIFY stateChanged)
    Q_PROPERTY(bool isFavoriting READ IsFavoriting NOTIFY stateChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* retryCommand READ RetryCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* markAsFavoriteCommand READ MarkAsFavoriteCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* markAsUnfavoriteCommand READ MarkAsUnfavoriteCommand CONSTANT)
public:
    static constexpr int kRowSize = 12;

    explicit MediaActorPageViewModel(LibraryContextPtr context, QObject* parent = nullptr);

    kit::PagedListModel* Movies() const noexcept { return _movies; }
    kit::PagedListModel* Series() const noexcept { return _series; }
    // The person's outside links (ExternalUrlItemViewModel: only http and https open).
    const std::vector<ExternalUrlItemViewModel*>& Links() const noexcept { return _links; }
    QList<QObject*> LinkObjects() const { return {_links.begin(), _links.end()}; }
    bool IsLoading() const noexcept { return _isLoading; }
    bool IsMoviesEmpty() const noexcept { return _movies->IsEmpty(); }
    bool IsSeriesEmpty() const noexcept { return _series->IsEmpty(); }
    bool IsLinksEmpty() const noexcept { return _links.empty(); }
    bool IsNoData() const noexcept { return IsMoviesEmpty() && IsSeriesEmpty() && IsLinksEmpty(); }
    bool IsFailed() const noexcept { return _isFailed; }
    QUrl Avatar() const { return _avatar; }
    QString Name() const { return _name; }
    QString Subtitle() const { return _subtitle; }
    QString Description() const { return _description; }
    bool IsFavorited() const noexcept { return _isFavorited; }
    bool IsFavoriting() const noexcept { return _isFavoriting; }
    const MediaItem& Person() const noexcept { return _person; }
    // Opens all of the person's movies, or series.
    Q_INVOKABLE void openFullList(bool series);

    kit::Command* InitializeCommand();
    kit::Command* RetryCommand();
    kit::Command* MarkAsFavoriteCommand();
    kit::Command* MarkAsUnfavoriteCommand();

    // Loads everything of the person (a MediaItem of kind Person); other values are ignored.
    QCoro::Task<> InitializeAsync(QVariant parameter);
    // Loads the person of the last initialisation again.
    QCoro::Task<> RetryAsync();
    QCoro::Task<> SetFavoriteAsync(bool favorite);

    // The biography as shown: pieces split at line breaks and "<br>", empty ones dropped, each trimmed,
    // joined by "\r\n".
    static QString NormalizeDescription(const QString& text);

signals:
    void linksChanged();
    void stateChanged();

private:
    void ClearLinks();

    LibraryContextPtr _context;
    kit::PagedListModel* _movies;
    kit::PagedListModel* _series;
    std::vector<ExternalUrlItemViewModel*> _links;
    MediaItem _person;
    // The person as the page was opened with, which a retry loads again.
    MediaItem _opened;
    bool _isLoading = false;
    bool _isFailed = false;
    QUrl _avatar;
    QString _name;
    QString _subtitle;
    QString _description;
    bool _isFavorited = false;
    bool _isFavoriting = false;
    std::uint64_t _generation = 0;
    core::CancelSource _cancel;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _retryCommand = nullptr;
    kit::Command* _markAsFavoriteCommand = nullptr;
    kit::Command* _markAsUnfavoriteCommand = nullptr;
};

}  // namespace rz::app
