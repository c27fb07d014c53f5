/*
 * Remembers the path of the running executable in a process-wide variable and later starts that
 * path as a detached process. An empty path stands for an unknown program throughout, and starting
 * it fails.
 */
#include "platform/RestartLauncher.h"

#include <QProcess>
#include <QString>

#include <spdlog/spdlog.h>

#include <system_error>

namespace rz::platform {
namespace {

std::filesystem::path& OwnProgram() {
    static std::filesystem::path program;
    return program;
}

}  // namespace

void RestartLauncher::NoteOwnProgram() { OwnProgram() = ProgramBehindLink("/proc/self/exe"); }

bool RestartLauncher::StartNewInstance() {
    // A path noted earlier is kept: after a replacement the kernel's link would read as the old
    // path with " (deleted)" appended.
    if (OwnProgram().empty()) NoteOwnProgram();
    return StartDetached(OwnProgram());
}

std::filesystem::path RestartLauncher::ProgramBehindLink(const std::filesystem::path& link) {
    // The error_code overload turns a missing or unreadable link into an empty path instead of an
    // exception.
    std::error_code ec;
    auto program = std::filesystem::read_symlink(link, ec);
    return ec ? std::filesystem::path() : program;
}

bool RestartLauncher::StartDetached(const std::filesystem::path& program) {
    if (program.empty()) return false;
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    bool started = process.startDetached(&pid);
    if (started)
        spdlog::info("Started the new process {}.", pid);
    else
        spdlog::error("The program {} could not be started: {}", program.string(), process.errorString().toStdString());
    return started;
}

}  // namespace rz::platform
