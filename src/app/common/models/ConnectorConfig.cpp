/*
 * Turns the stored fields of a server into a base address, and reads and tidies the JSON text in
 * which such fields are saved. The GetServer methods of the records and of the backup lines end in
 * GetServerAddress, so primary and backup addresses follow the same rules. Backup lines are JSON
 * text inside the settings JSON, so trimming them means parsing and writing at two levels. Nothing
 * here keeps state between calls.
 */
#include "app/common/models/ConnectorConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

#include "clients/emby/EmbyServerAddress.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::app {

std::string GetServerAddress(const json::Text& host, std::int32_t port, const json::Text& path, bool forEmby) {
    // A host brought with blanks around it (a package, a hand-edited record) is used without them.
    const std::string text(core::Trim(host.value_or("")));
    auto url = core::ParseAbsoluteUrl(text);
    if (!url) url = core::ParseAbsoluteUrl("http://" + text);
    if (!url) throw std::invalid_argument("Invalid URI: the server address \"" + text + "\" cannot be parsed.");

    std::string address = url->Scheme + "://" + url->Host + ":" + std::to_string(port);
    std::string p = path.value_or("");
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
    address += core::EscapeUrlPath(p);
    while (!address.empty() && address.back() == '/') address.pop_back();
    // Trailing slashes are gone by now, so the last segment is a name when the Emby suffix is
    // decided.
    if (forEmby) address = emby::EmbyBasePath(address);
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

namespace {

// Trims the object's address fields; whether one changed.
bool TrimAddressFields(QJsonObject& object) {
    bool changed = false;
    for (const auto* name : {"Host", "IP"}) {
        auto it = object.find(QLatin1String(name));
        if (it == object.end() || !it->isString()) continue;
        const auto text = it->toString();
        if (text.trimmed() == text) continue;
        *it = text.trimmed();
        changed = true;
    }
    return changed;
}

}  // namespace

std::string WithTrimmedAddresses(const std::string& detailJson) {
    auto document = QJsonDocument::fromJson(QByteArray::fromStdString(detailJson));
    if (!document.isObject()) return detailJson;
    auto settings = document.object();
    bool changed = TrimAddressFields(settings);
    if (auto lines = settings.find(QLatin1String("BackupLinesJson")); lines != settings.end() && lines->isString()) {
        auto inner = QJsonDocument::fromJson(lines->toString().toUtf8());
        if (inner.isArray()) {
            auto list = inner.array();
            bool linesChanged = false;
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (!list[i].isObject()) continue;
                auto object = list[i].toObject();
                if (!TrimAddressFields(object)) continue;
                // toObject gave a copy, so the trimmed object has to be put back into the list.
                list.replace(i, object);
                linesChanged = true;
            }
            if (linesChanged) {
                *lines = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
                changed = true;
            }
        }
    }
    // Unchanged settings go back as the original text, not written anew, so their spacing and
    // layout stay as they were.
    return changed ? QJsonDocument(settings).toJson(QJsonDocument::Compact).toStdString() : detailJson;
}

bool JellyfinConnectorConfig::IsExpiredToken() const {
    if (!LastTokenTime) return true;
    // The limit itself still counts as valid: a token stored at 08:00 expires just after 14:00.
    return json::DateTimeOffset::UtcNow().UtcTicks() - LastTokenTime->UtcTicks() > 6 * 60 * json::DateTimeOffset::TicksPerMinute;
}

std::vector<BackupLine> ReadBackupLines(const json::Text& backupLinesJson) {
    std::vector<BackupLine> lines;
    if (!backupLinesJson || backupLinesJson->empty()) return lines;
    auto list = json::Read<json::List<BackupLine>>(*backupLinesJson);
    if (!list) return lines;
    for (auto& line : *list)
        if (line) lines.push_back(std::move(*line));
    return lines;
}

}  // namespace rz::app
