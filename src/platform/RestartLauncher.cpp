#include "platform/RestartLauncher.h"

#include <QProcess>
#include <QString>

#include <spdlog/spdlog.h>

#include "core/Paths.h"

namespace rz::platform {

bool RestartLauncher::StartNewInstance() { return StartDetached(core::ExecutablePath()); }

bool RestartLauncher::StartDetached(const std::filesystem::path& program) {
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    bool started = process.startDetached(&pid);
    if (started) spdlog::info("Started the new process {}.", pid);
    return started;
}

}  // namespace rz::platform
