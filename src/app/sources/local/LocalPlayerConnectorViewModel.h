#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/sources/FilePlayerConnectorViewModel.h"

namespace rz::app {

// The connector of a file of a local folder; the request's playlist holds file paths. Its cover is
// the video's thumbnail in the desktop's thumbnail cache (a "file://" address of a PNG), none while
// it is being made or when none can be made.
class LocalPlayerConnectorViewModel : public FilePlayerConnectorViewModel {
    Q_OBJECT
    Q_PROPERTY(QString cover READ cover NOTIFY coverChanged)
public:
    // Makes or finds the thumbnail file of a video; blocking, called off the UI thread.
    using Thumbnailer = std::function<std::optional<std::filesystem::path>(const std::filesystem::path& video)>;

    // The thumbnailer defaults to the shared cache of VideoThumbnail.
    explicit LocalPlayerConnectorViewModel(QObject* parent = nullptr, Thumbnailer thumbnailer = {});

    QString cover() const { return _cover; }

signals:
    void coverChanged();

protected:
    QString ViewKind() const override { return QStringLiteral("Local"); }
    void ReadCurrent(const MediaSnapshot& snapshot) override;
    Element ReadElement(const SnapshotItem& element) const override;
    void FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const override;
    QCoro::Task<QVariant> LoadCoverAsync() override;

private:
    void SetCover(const QString& cover);

    Thumbnailer _thumbnailer;
    QString _cover;
};

}  // namespace rz::app
