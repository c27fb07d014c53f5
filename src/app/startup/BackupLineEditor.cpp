/*
 * Converts between the one address a user types and the separate Host, Port and Path of a stored
 * BackupLine. SetSource fills the form through AddressOf; MakeLine takes the address apart again.
 * QML calls checkBackupLine first, then getData, because MakeLine throws on an address that Check
 * would refuse. _source decides the mode: set, an existing line is edited; empty, a new one is
 * made.
 */
#include "app/startup/BackupLineEditor.h"

#include <QUrl>

#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "app/startup/StartupPageControlBase.h"
#include "core/Url.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app {
namespace {

// Gives an empty QUrl for anything invalid or without a scheme, so callers need to test only
// isEmpty().
QUrl ParseAbsolute(const QString& text) {
    QUrl url(WithSpacesEncoded(text.trimmed()), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return {};
    return url;
}

int DefaultPort(const QString& scheme) {
    static const std::pair<const char*, int> known[] = {{"http", 80}, {"https", 443}, {"ws", 80},
                                                        {"wss", 443}, {"ftp", 21},    {"ftps", 990}};
    for (const auto& [name, port] : known)
        if (scheme.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return port;
    // QUrl::port then returns -1 as well, unless the address names a port itself.
    return -1;
}

// Path is stored without outer slashes, so AddressOf can add exactly one: "/media/tv/" becomes
// "media/tv", and "/" becomes empty.
QString TrimSlashes(QString path) {
    while (path.startsWith('/')) path.remove(0, 1);
    while (path.endsWith('/')) path.chop(1);
    return path;
}

}  // namespace

BackupLineEditor::BackupLineEditor(QObject* parent) : kit::ViewModelBase(parent) {}

void BackupLineEditor::SetSource(std::optional<BackupLine> line) {
    _source = std::move(line);
    if (_source) {
        SetHost(AddressOf(*_source));
        SetLineName(QString::fromStdString(_source->Name.value_or("")));
    } else {
        SetHost({});
        SetLineName({});
    }
    // Emitted after the fields are filled, so a handler that rereads the title or isEditing finds
    // the new form complete.
    emit sourceChanged();
}

void BackupLineEditor::setSource(const QVariantMap& map) {
    if (map.isEmpty()) return SetSource(std::nullopt);
    BackupLine line;
    line.Id = map.value("Id").toString().toStdString();
    line.Name = map.value("Name").toString().toStdString();
    line.Host = map.value("Host").toString().toStdString();
    line.Port = map.value("Port").toInt();
    line.Path = map.value("Path").toString().toStdString();
    SetSource(line);
}

QString BackupLineEditor::Title() const {
    return ResourceToolkit::Text(_source ? StringNames::EditBackupLine : StringNames::AddBackupLine);
}

QString BackupLineEditor::AddressOf(const BackupLine& line) {
    auto host = line.Host.value_or("");
    auto parts = core::ParseAbsoluteUrl(host);
    QString address = parts ? QString::fromStdString(parts->Scheme + "://" + parts->Host) : QString::fromStdString(host);
    address += QStringLiteral(":") + QString::number(line.Port);
    auto path = TrimSlashes(QString::fromStdString(line.Path.value_or("")));
    if (!path.isEmpty()) address += QStringLiteral("/") + path;
    return address;
}

std::optional<StringNames> BackupLineEditor::Check(const QString& host, const QString& lineName) {
    if (host.trimmed().isEmpty() || ParseAbsolute(host).isEmpty()) return StringNames::InvalidUrl;
    if (lineName.trimmed().isEmpty()) return StringNames::InvalidConfigName;
    return std::nullopt;
}

BackupLine BackupLineEditor::MakeLine(const QString& host, const QString& lineName, std::optional<BackupLine> source) {
    QUrl url = ParseAbsolute(host);
    if (url.isEmpty()) throw std::invalid_argument("The backup line's address is no absolute address.");
    BackupLine line = source ? std::move(*source) : BackupLine{};
    // A moved-from optional still holds a value, so this test stays right after the move above.
    if (!source) line.Id = json::Guid::NewGuid().ToHex();
    line.Host = (url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded)).toStdString();
    line.Port = url.port(DefaultPort(url.scheme()));
    line.Path = TrimSlashes(url.path(QUrl::FullyEncoded)).toStdString();
    line.Name = lineName.trimmed().toStdString();
    return line;
}

bool BackupLineEditor::checkBackupLine() {
    auto problem = Check(_host, _lineName);
    if (!problem) return true;
    // The tip needs a registered shell; without one the form is still refused, only silently.
    if (auto kernel = kit::ShareDependencies::GetKernel(); kernel && kernel->IsRegistered<IAppShell>()) {
        auto tip = kernel->GetRequiredService<IAppShell>()->ShowTipAsync(ResourceToolkit::Text(*problem),
                                                                             kit::InfoType::Error);
        (void)tip;
    }
    return false;
}

BackupLine BackupLineEditor::GetData() {
    auto line = MakeLine(_host, _lineName, _source);
    // Further edits then build on this result. A new line is not kept, so each call gives it
    // another Id.
    if (_source) _source = line;
    return line;
}

QVariantMap BackupLineEditor::getData() {
    // The keys match those setSource reads, so the map can be passed back to edit the line.
    auto line = GetData();
    return {{"Id", QString::fromStdString(line.Id.value_or(""))},
            {"Name", QString::fromStdString(line.Name.value_or(""))},
            {"Host", QString::fromStdString(line.Host.value_or(""))},
            {"Port", line.Port},
            {"Path", QString::fromStdString(line.Path.value_or(""))}};
}

}  // namespace rz::app
