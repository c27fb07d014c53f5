#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <string>

#include "app/common/IServerMediaSource.h"
#include "app/common/QmlSequences.h"
#include "app/common/StringNames.h"
#include "clients/emby/Records.h"
#include "clients/jellyfin/MediaRecords.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The file name part of a server's path ('/' or '\\' separated), with or without its last extension.
std::string StreamFileName(const std::string& path, bool withExtension);

// Orders stream type names: "Video", then "Audio", then "Subtitle", then any other (an absent type
// included); names of one rank compare ordinally ignoring ASCII case. True when a goes first.
bool MediaTypeLess(const std::string& a, const std::string& b);

// One row of a stream description: a localised label and the value as shown.
class NameValueItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ Name WRITE SetName NOTIFY nameChanged)
    Q_PROPERTY(QString value READ Value WRITE SetValue NOTIFY valueChanged)
public:
    NameValueItemViewModel(QString name, QString value, QObject* parent = nullptr);

    QString Name() const { return _name; }
    QString Value() const { return _value; }
    void SetName(const QString& value) { SetProperty(_name, value, &NameValueItemViewModel::nameChanged); }
    void SetValue(const QString& value) { SetProperty(_value, value, &NameValueItemViewModel::valueChanged); }

signals:
    void nameChanged();
    void valueChanged();

private:
    QString _name, _value;
};

// The technical description of one stream of a media source, for the item detail page and the
// media-server player panels: the localised type with its icon, a title line and the rows (label,
// value) of what the server says of it.
class MediaInformationViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QString typeName READ TypeName NOTIFY typeNameChanged)
    Q_PROPERTY(QString typeSymbol READ TypeSymbol NOTIFY typeSymbolChanged)
    Q_PROPERTY(QString title READ Title NOTIFY titleChanged)
public:
    explicit MediaInformationViewModel(const StreamFacts& stream, QObject* parent = nullptr);
    explicit MediaInformationViewModel(const emby::MediaStream& stream, QObject* parent = nullptr);
    explicit MediaInformationViewModel(const jellyfin::MediaStream& stream, QObject* parent = nullptr);

    const QList<NameValueItemViewModel*>& Items() const { return _items; }
    QList<QObject*> items() const { return {_items.begin(), _items.end()}; }
    QString TypeName() const { return _typeName; }
    // The icon's name in the icon set ("Video", "SoundWaveCircle", "Subtitles", "Image", "Database").
    QString TypeSymbol() const { return _typeSymbol; }
    // The title line; empty when the stream has neither title nor display title.
    QString Title() const { return _title; }

    // Appends a row labelled by the key unless the value is empty.
    void TryAddItem(StringNames key, const std::string& value);

signals:
    void itemsChanged();
    void typeNameChanged();
    void typeSymbolChanged();
    void titleChanged();

private:
    void Fill(const StreamFacts& stream);

    QList<NameValueItemViewModel*> _items;
    QString _typeName, _typeSymbol, _title;
};

}  // namespace rz::app
