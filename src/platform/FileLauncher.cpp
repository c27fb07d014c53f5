/*
 * Hands files, folders and web pages to the desktop. File requests go first as a blocking D-Bus
 * call on the session bus, and only a proper reply counts as success; an error or a timeout falls
 * through to QDesktopServices. Web addresses skip the bus but must pass a check first. No state is
 * kept between calls.
 */
#include "platform/FileLauncher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "platform/Portal.h"

namespace rz::platform {

bool FileLauncher::OpenWithChooser(const std::filesystem::path& file) {
    std::error_code error;
    // Directories and missing paths end here. With the error_code overload a failing lookup gives
    // false instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return false;
    auto url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto message = QDBusMessage::createMethodCall(portal::Service, portal::Path, portal::OpenUriInterface,
                                                      QStringLiteral("OpenURI"));
        QVariantMap options{{QStringLiteral("ask"), true}};
        message << QString() << url.toString() << options;
        // Waits up to 3 seconds, blocking the calling thread.
        auto reply = bus.call(message, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
    }
    return QDesktopServices::openUrl(url);
}

bool FileLauncher::ShowInFileManager(const std::filesystem::path& path, bool isDirectory) {
    auto url = QUrl::fromLocalFile(QString::fromStdString(path.string())).toString();
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                  QStringLiteral("/org/freedesktop/FileManager1"),
                                                  QStringLiteral("org.freedesktop.FileManager1"),
                                                  QStringLiteral("ShowItems"));
    message << QStringList{url} << QString();
    auto reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    // For the file "/music/a.ogg" this opens "/music"; a directory opens itself.
    auto folder = isDirectory ? path : path.parent_path();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

// Text without a scheme fails, as does a "file:" URL, whose scheme is neither of the two accepted.
bool FileLauncher::IsWebAddress(const std::string& text) {
    QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const auto scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool FileLauncher::OpenWebPage(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    // Parsed in the same strict mode as the check, so the address opened is the one that passed.
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace rz::platform
