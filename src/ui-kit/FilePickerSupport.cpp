#include "ui-kit/FilePickerSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QStandardPaths>

#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedFileToolkit.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::kit {
namespace {

std::shared_ptr<ISettingsToolkit> Settings() {
    auto kernel = ShareDependencies::GetKernel();
    if (!kernel || !kernel->IsRegistered<ISettingsToolkit>()) return nullptr;
    return kernel->GetRequiredService<ISettingsToolkit>();
}

}  // namespace

QStringList FilePickerSupport::nameFilters(const QString& fileTypes) const {
    QStringList filters;
    for (const auto& type : SplitFileTypes(fileTypes.toStdString()))
        filters << QStringLiteral("*") + QString::fromStdString(type);
    return filters;
}

QUrl FilePickerSupport::startFolder() const {
    if (auto settings = Settings()) {
        auto last = QString::fromStdString(settings->ReadLocalSetting<std::string>(LastFolderKey, std::string()));
        if (!last.isEmpty() && QFileInfo(last).isDir()) return QUrl::fromLocalFile(last);
    }
    auto home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (home.isEmpty() || !QFileInfo(home).isDir()) home = QDir::homePath();
    return QUrl::fromLocalFile(home);
}

void FilePickerSupport::remember(const QUrl& picked, bool isFolder) const {
    if (!picked.isLocalFile()) return;
    auto path = picked.toLocalFile();
    QString folder = isFolder ? path : QFileInfo(path).absolutePath();
    if (folder.isEmpty()) return;
    if (auto settings = Settings()) settings->WriteLocalSetting<std::string>(LastFolderKey, folder.toStdString());
}

QUrl FilePickerSupport::typedFolder(const QString& text) const {
    QString path = text;
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (!url.isLocalFile()) return {};
        path = url.toLocalFile();
    } else if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        path = QDir::homePath() + path.mid(1);
    }
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return {};
    const QFileInfo info(path);
    if (!info.isDir()) return {};
    return QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
}

QString FilePickerSupport::pathOf(const QUrl& folder) const {
    return folder.isLocalFile() ? QDir::toNativeSeparators(folder.toLocalFile()) : folder.toString();
}

QUrl FilePickerSupport::parentFolder(const QUrl& folder) const {
    if (!folder.isLocalFile()) return {};
    QDir dir(folder.toLocalFile());
    if (!dir.cdUp()) return {};
    return QUrl::fromLocalFile(dir.absolutePath());
}

QUrl FilePickerSupport::listedFolder(const QUrl& folder) const {
    if (!folder.isLocalFile()) return folder;
    return QUrl::fromLocalFile(QString::fromLatin1(QUrl::toPercentEncoding(folder.toLocalFile(), "/")));
}

void FilePickerSupport::paintPathBars(QObject* window, const QColor& color) const {
    if (!window) return;
    for (auto* item : window->findChildren<QQuickItem*>())
        if (item->inherits("QQuickFolderBreadcrumbBar"))
            if (auto* background = item->property("background").value<QQuickItem*>())
                background->setProperty("color", color);
}

}  // namespace rz::kit
