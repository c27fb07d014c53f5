#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <string>
#include <utility>
#include <vector>

#include "app/common/IServerMediaSource.h"
#include "clients/emby/Records.h"
#include "clients/jellyfin/MediaRecords.h"

namespace rz::app {

// The technical description of one stream of a media source, for the player's side panel: its type,
// a short title and the rows (label, value) of what the server says about it. Values the server
// leaves out give no row.
class MediaInformationViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString typeName READ typeName CONSTANT)
    Q_PROPERTY(QString typeSymbol READ typeSymbol CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
public:
    struct Row {
        std::string Name, Value;
        bool operator==(const Row&) const = default;
    };

    explicit MediaInformationViewModel(const StreamFacts& stream, QObject* parent = nullptr);
    explicit MediaInformationViewModel(const emby::MediaStream& stream, QObject* parent = nullptr);
    explicit MediaInformationViewModel(const jellyfin::MediaStream& stream, QObject* parent = nullptr);

    // The stream type's member name ("Video", "Audio", "Subtitle", "EmbeddedImage", ...; "" when absent).
    const std::string& TypeName() const { return _typeName; }
    // The icon of the type: "video", "audio", "subtitles", "image" or "" for the rest.
    const std::string& TypeSymbol() const { return _typeSymbol; }
    const std::string& Title() const { return _title; }
    const std::vector<Row>& Rows() const { return _rows; }

    QString typeName() const { return QString::fromStdString(_typeName); }
    QString typeSymbol() const { return QString::fromStdString(_typeSymbol); }
    QString title() const { return QString::fromStdString(_title); }
    QVariantList rows() const;

    // Orders stream type names: "Video", then "Audio", then "Subtitle", then any other (an absent
    // type included); names of one rank compare ordinally ignoring ASCII case. True when a goes first.
    static bool MediaTypeLess(const std::string& a, const std::string& b);

private:
    void Fill(const StreamFacts& stream);

    std::string _typeName, _typeSymbol, _title;
    std::vector<Row> _rows;
};

}  // namespace rz::app
