#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/common/models/ConnectorConfig.h"
#include "app/common/SettingItemViewModel.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "ui-kit/Command.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/InfoType.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One section of the settings page: its title and its setting items.
class SettingGroupViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Setting groups are made by the settings page.")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(QList<QObject*> items READ ItemObjects CONSTANT)
public:
    SettingGroupViewModel(QString name, QString title, QList<SettingItemViewModel*> items, QObject* parent);
    QString Title() const { return _title; }
    QString Name() const { return _name; }
    const QList<SettingItemViewModel*>& Items() const { return _items; }
    QList<QObject*> ItemObjects() const { return {_items.begin(), _items.end()}; }

private:
    QString _name;
    QString _title;
    QList<SettingItemViewModel*> _items;
};

// The settings page: a control for every stored setting the user changes (grouped), the current
// configuration's card with its icon and backup lines, the preferred video keywords, the caches,
// the mpv configuration file and the configuration export. A container singleton; ClearState drops
// what belongs to the open configuration when it changes.
//
// The Bilibili and Trakt account sections are not here yet; they join the page as sections of
// their own beside the configuration card.
class SettingsPageViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings page view model comes from the service container.")
    Q_PROPERTY(QList<QObject*> groups READ GroupObjects CONSTANT)
    Q_PROPERTY(rz::app::ConnectorConfigItemViewModel* config READ Config NOTIFY configChanged)
    Q_PROPERTY(bool isBackupLineSupported READ IsBackupLineSupported NOTIFY configChanged)
    Q_PROPERTY(QVariantList backupLines READ BackupLines NOTIFY backupLinesChanged)
    Q_PROPERTY(QStringList keywords READ Keywords NOTIFY keywordsChanged)
    Q_PROPERTY(QString imageCacheSize READ ImageCacheSize NOTIFY imageCacheSizeChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* exportConfigCommand READ ExportConfigCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* clearImageCacheCommand READ ClearImageCacheCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* clearDanmakuCacheCommand READ ClearDanmakuCacheCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* openMpvConfigCommand READ OpenMpvConfigCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* saveBackupLineCommand READ SaveBackupLineCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* deleteBackupLineCommand READ DeleteBackupLineCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reselectConfigCommand READ ReselectConfigCommand CONSTANT)
public:
    // Opens a local file for editing; false when nothing could open it.
    using FileOpener = std::function<bool(const std::filesystem::path& file)>;

    explicit SettingsPageViewModel(kit::Kernel& kernel);

    const QList<SettingGroupViewModel*>& Groups() const { return _groups; }
    QList<QObject*> GroupObjects() const { return {_groups.begin(), _groups.end()}; }
    // The item of a key, or null when the page has no control for it.
    SettingItemViewModel* Item(SettingNames key) const;

    // The open configuration's card (no opening, no menu), or null.
    ConnectorConfigItemViewModel* Config() const { return _config; }
    bool IsBackupLineSupported() const { return _isBackupLineSupported; }
    // Maps with Id, Name, Host, Port, Path and Url, in stored order.
    QVariantList BackupLines() const;
    const std::vector<BackupLine>& Lines() const { return _lines; }
    QStringList Keywords() const { return _keywords; }
    QString ImageCacheSize() const { return _imageCacheSize; }

    kit::Command* InitializeCommand() const { return _initializeCommand; }
    kit::Command* ExportConfigCommand() const { return _exportConfigCommand; }
    kit::Command* ClearImageCacheCommand() const { return _clearImageCacheCommand; }
    kit::Command* ClearDanmakuCacheCommand() const { return _clearDanmakuCacheCommand; }
    kit::Command* OpenMpvConfigCommand() const { return _openMpvConfigCommand; }
    kit::Command* SaveBackupLineCommand() const { return _saveBackupLineCommand; }
    kit::Command* DeleteBackupLineCommand() const { return _deleteBackupLineCommand; }
    kit::Command* ReselectConfigCommand() const { return _reselectConfigCommand; }

    // Reads every setting again (a stored value that cannot be read is reported once), then loads
    // the configuration card, its backup lines, the keywords and the cache size when not loaded.
    QCoro::Task<> InitializeAsync();
    // Drops the configuration's card and backup lines and the loaded flag: the next
    // initialisation loads them for the configuration then open.
    void ClearState();

    // Writes the package (a file path or file URL); a failure is shown as a tip and leaves nothing.
    QCoro::Task<> ExportConfigAsync(QString target);
    QCoro::Task<> ClearImageCacheAsync();
    QCoro::Task<> ClearDanmakuCacheAsync();
    // Opens "mpv.conf" (made from the template when missing); the first time, a tip says what it is.
    void OpenMpvConfig();
    // Adds the line, or replaces the stored one with its Id, and stores the configuration.
    QCoro::Task<> SaveBackupLineAsync(BackupLine line);
    QCoro::Task<> DeleteBackupLineAsync(std::string lineId);
    // Back to the startup page to pick or add another configuration (a restart without one open).
    void ReselectConfig();

    // The keyword list, stored at once in "PreferVideoKeywords.json".
    Q_INVOKABLE void addKeyword(const QString& keyword);
    Q_INVOKABLE void editKeyword(int index, const QString& keyword);
    Q_INVOKABLE void deleteKeyword(int index);

    void SetFileOpener(FileOpener opener) { _fileOpener = std::move(opener); }

signals:
    void configChanged();
    void backupLinesChanged();
    void keywordsChanged();
    void imageCacheSizeChanged();

private:
    QCoro::Task<> LoadConfigAsync();
    // The card follows an icon stored by the icon selector.
    void ConnectIconSelector();
    void LoadKeywords();
    void SaveKeywords();
    QCoro::Task<> StoreLinesAsync(std::vector<BackupLine> lines);
    QCoro::Task<> UpdateCacheSizeAsync();
    // The cover cache of the open configuration.
    kit::ImageCache CurrentCoverCache() const;
    void ReportUnreadable();
    void ShowTip(QString text, kit::InfoType type);

    kit::Kernel& _kernel;
    std::shared_ptr<platform::SettingsContainer> _container;
    QList<SettingGroupViewModel*> _groups;
    QPointer<ConnectorConfigItemViewModel> _config;
    bool _isBackupLineSupported = false;
    std::vector<BackupLine> _lines;
    QStringList _keywords;
    bool _keywordsReadable = true;
    QString _imageCacheSize;
    bool _isLoaded = false;
    bool _iconSelectorConnected = false;
    std::set<SettingNames> _reportedUnreadable;
    FileOpener _fileOpener;
    kit::Command* _initializeCommand;
    kit::Command* _exportConfigCommand;
    kit::Command* _clearImageCacheCommand;
    kit::Command* _clearDanmakuCacheCommand;
    kit::Command* _openMpvConfigCommand;
    kit::Command* _saveBackupLineCommand;
    kit::Command* _deleteBackupLineCommand;
    kit::Command* _reselectConfigCommand;
};

}  // namespace rz::app
