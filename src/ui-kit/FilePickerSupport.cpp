/*
 * Turns what the user types, picks or saves into local file URLs, and keeps the last folder in the
 * settings between picks. Typed text passes through TypedPath first, so the typed methods agree on
 * what counts as a path. Refusal is an empty URL, while the problem methods return a short word
 * for the reason, empty when there is none. Answers come from the file system at the moment of the
 * call, so they can be out of date by the time the file is used.
 */
#include "ui-kit/FilePickerSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedFileToolkit.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::kit {
namespace {

// Null when there is no kernel or no settings service is registered; startFolder then falls back
// to the home folder and remember keeps nothing.
std::shared_ptr<ISettingsToolkit> Settings() {
    auto kernel = ShareDependencies::GetKernel();
    if (!kernel || !kernel->IsRegistered<ISettingsToolkit>()) return nullptr;
    return kernel->GetRequiredService<ISettingsToolkit>();
}

// The local path a typed or pasted text names: an absolute path, "~" or "~/...", or a file://
// address; the text as it is otherwise (a name may end in a blank). Empty for anything else.
QString TypedPath(const QString& text) {
    QString path = text;
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (!url.isLocalFile()) return {};
        path = url.toLocalFile();
    } else if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        // With the home folder /home/u, "~/Music" loses its first character and becomes
        // "/home/u/Music". "~bob/x" is not expanded and, being relative, ends as empty below.
        path = QDir::homePath() + path.mid(1);
    }
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return {};
    return path;
}

// A file name one of the patterns matches, whatever the case; every name when there are none.
bool Matches(const QString& fileName, const QStringList& nameFilters) {
    return nameFilters.isEmpty() || QDir::match(nameFilters, fileName);
}

}  // namespace

QStringList FilePickerSupport::nameFilters(const QString& fileTypes) const {
    QStringList filters;
    for (const auto& type : SplitFileTypes(fileTypes.toStdString()))
        filters << QStringLiteral("*") + QString::fromStdString(type);
    return filters;
}

// The kept folder is checked on reading, since it may have been deleted or unmounted after
// remember wrote it.
QUrl FilePickerSupport::startFolder() const {
    if (auto settings = Settings()) {
        auto last = QString::fromStdString(settings->ReadLocalSetting<std::string>(LastFolderKey, std::string()));
        if (!last.isEmpty() && QFileInfo(last).isDir()) return QUrl::fromLocalFile(last);
    }
    auto home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (home.isEmpty() || !QFileInfo(home).isDir()) home = QDir::homePath();
    return QUrl::fromLocalFile(home);
}

QUrl FilePickerSupport::downloadsFolder() const {
    const auto downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir()) return QUrl::fromLocalFile(downloads);
    auto home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (home.isEmpty() || !QFileInfo(home).isDir()) home = QDir::homePath();
    return QUrl::fromLocalFile(home);
}

void FilePickerSupport::remember(const QUrl& picked, bool isFolder) const {
    if (!picked.isLocalFile()) return;
    auto path = picked.toLocalFile();
    // For a file only its folder is kept: /home/u/a.json stores /home/u. Whether the folder exists
    // is not tested here but in startFolder.
    QString folder = isFolder ? path : QFileInfo(path).absolutePath();
    if (folder.isEmpty()) return;
    if (auto settings = Settings()) settings->WriteLocalSetting<std::string>(LastFolderKey, folder.toStdString());
}

QUrl FilePickerSupport::typedFolder(const QString& text) const {
    const QString path = TypedPath(text);
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (!info.isDir()) return {};
    return QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
}

QUrl FilePickerSupport::typedFile(const QString& text, const QStringList& nameFilters) const {
    const QString path = TypedPath(text);
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (!info.isFile() || !Matches(info.fileName(), nameFilters)) return {};
    return QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
}

// The order of the tests decides the answer. For an existing /tmp/a.txt and the filter "*.json"
// the result is "notFolder" with `foldersOnly` and "type" without it. A folder is accepted before
// either test, so filters never apply to folders.
QString FilePickerSupport::typedProblem(const QString& text, const QStringList& nameFilters, bool foldersOnly) const {
    const QString path = TypedPath(text);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return QStringLiteral("missing");
    if (info.isDir()) return {};
    if (foldersOnly) return QStringLiteral("notFolder");
    // Something that exists but is neither folder nor regular file, such as a socket, is also
    // reported as "type".
    if (!info.isFile() || !Matches(info.fileName(), nameFilters)) return QStringLiteral("type");
    return {};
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
    // A folder /tmp/a#b is first encoded to /tmp/a%23b, and fromLocalFile then escapes the percent
    // sign, giving a%2523b in the URL. The model's local path is then a%23b, which it decodes to
    // a#b. The slash is left out of the encoding so that the path keeps its levels.
    return QUrl::fromLocalFile(QString::fromLatin1(QUrl::toPercentEncoding(folder.toLocalFile(), "/")));
}

QString FilePickerSupport::folderProblem(const QUrl& folder) const {
    if (!folder.isLocalFile()) return QStringLiteral("missing");
    const QFileInfo info(folder.toLocalFile());
    if (!info.isDir()) return QStringLiteral("missing");
    // On Unix, listing a folder's names takes the read permission and reaching its entries takes
    // the execute permission, so both are asked for.
    if (!info.isReadable() || !info.isExecutable()) return QStringLiteral("unreadable");
    return {};
}

// Builds the full path, refuses names that cannot be a file, adds the extension and only then
// looks at the disk. An existing file is not refused; exists answers that question separately.
QUrl FilePickerSupport::savedFile(const QUrl& folder, const QString& name, const QStringList& nameFilters) const {
    if (name.trimmed().isEmpty()) return {};
    QString path = name;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
    if (!QDir::isAbsolutePath(path)) {
        if (!folder.isLocalFile()) return {};
        // A relative name may hold folders of its own: "sub/list" in /home/u becomes
        // /home/u/sub/list, and is refused below unless /home/u/sub exists.
        path = folder.toLocalFile() + QLatin1Char('/') + path;
    }
    if (path.endsWith(QLatin1Char('/'))) return {};
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.trimmed().isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return {};
    // "*.xqv" → ".xqv"; "*" or a pattern with wildcards past the first star adds nothing.
    QStringList extensions;
    for (const auto& filter : nameFilters)
        if (filter.startsWith(QLatin1String("*.")) && !filter.mid(1).contains(QLatin1Char('*')))
            extensions << filter.mid(1);
    // The name must be longer than the extension. With "*.xqv" and "*.json", "list.JSON" stays as
    // it is, "list" becomes "list.xqv", and a bare ".xqv" becomes ".xqv.xqv".
    const bool hasOne = std::any_of(extensions.begin(), extensions.end(), [&](const QString& extension) {
        return fileName.endsWith(extension, Qt::CaseInsensitive) && fileName.size() > extension.size();
    });
    if (!extensions.isEmpty() && !hasOne) path += extensions.front();
    // Tested after the extension is added, so that typing "list" is also refused when "list.xqv"
    // is a folder.
    const QFileInfo info(path);
    if (info.isDir() || !QFileInfo(info.absolutePath()).isDir()) return {};
    return QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
}

bool FilePickerSupport::exists(const QUrl& file) const {
    return file.isLocalFile() && QFileInfo::exists(file.toLocalFile());
}

QString FilePickerSupport::fileNameOf(const QUrl& file) const {
    return file.isLocalFile() ? QFileInfo(file.toLocalFile()).fileName() : file.fileName();
}

}  // namespace rz::kit
