/*
 * Turns JSON text into backup lines; absent, empty or unreadable text gives an empty list.
 */
#include "app/models/ConnectorConfig.h"

namespace rz::app {

std::vector<BackupLine> ReadBackupLines(const json::Text& backupLinesJson) {
    std::vector<BackupLine> lines;
    if (!backupLinesJson || backupLinesJson->empty()) return lines;
    auto list = json::Read<json::List<BackupLine>>(*backupLinesJson);
    if (!list) return lines;
    // Entries without a value are skipped.
    for (auto& line : *list)
        if (line) lines.push_back(std::move(*line));
    return lines;
}

}  // namespace rz::app
