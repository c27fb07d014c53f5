#pragma once

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/common/models/ConnectorConfig.h"
#include "app/common/StringNames.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The form behind the backup-line dialog: the line's name and address as typed, the check of both,
// and the line they make (a new one, or the edited line with its Id kept).
class BackupLineEditor : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ Title NOTIFY sourceChanged)
    Q_PROPERTY(bool isEditing READ IsEditing NOTIFY sourceChanged)
    Q_PROPERTY(QString lineName READ LineName WRITE SetLineName NOTIFY lineNameChanged)
    Q_PROPERTY(QString host READ Host WRITE SetHost NOTIFY hostChanged)
public:
    explicit BackupLineEditor(QObject* parent = nullptr);

    // Starts editing the line: its address (scheme, host, port and path) and name fill the form.
    void SetSource(std::optional<BackupLine> line);
    // The same from QML: a map with Id, Name, Host, Port and Path, or nothing for a new line.
    Q_INVOKABLE void setSource(const QVariantMap& line);
    Q_INVOKABLE void reset() { SetSource(std::nullopt); }

    QString Title() const;
    bool IsEditing() const { return _source.has_value(); }
    QString LineName() const { return _lineName; }
    void SetLineName(const QString& v) { SetProperty(_lineName, v, &BackupLineEditor::lineNameChanged); }
    QString Host() const { return _host; }
    void SetHost(const QString& v) { SetProperty(_host, v, &BackupLineEditor::hostChanged); }

    // Checks the form; a failure shows its tip (InvalidUrl, InvalidConfigName) and gives false.
    Q_INVOKABLE bool checkBackupLine();
    // The line of a checked form.
    BackupLine GetData();
    Q_INVOKABLE QVariantMap getData();

    // The first problem of the typed address and name, none when both are fine.
    static std::optional<StringNames> Check(const QString& host, const QString& lineName);
    // The line from a checked address and name: `source` changed in place (its Id kept), else a new
    // line with a new Id (32 hexadecimal digits).
    static BackupLine MakeLine(const QString& host, const QString& lineName, std::optional<BackupLine> source);
    // The address shown for a line: scheme://host:port[/path].
    static QString AddressOf(const BackupLine& line);

signals:
    void sourceChanged();
    void lineNameChanged();
    void hostChanged();

private:
    std::optional<BackupLine> _source;
    QString _lineName;
    QString _host;
};

}  // namespace rz::app
