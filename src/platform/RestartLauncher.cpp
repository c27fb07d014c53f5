#include "platform/RestartLauncher.h"

#include <QProcess>
#include <QString>

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>
#include <system_error>

namespace rz::platform {

bool RestartLauncher::StartNewInstance() { return StartDetached(ProgramBehindLink("/proc/self/exe")); }

std::filesystem::path RestartLauncher::ProgramBehindLink(const std::filesystem::path& link) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto program = fs::read_symlink(link, ec);
    if (ec) return {};
    constexpr std::string_view kReplaced = " (deleted)";
    const std::string name = program.filename().string();
    if (name.size() <= kReplaced.size() || !name.ends_with(kReplaced) || fs::exists(program, ec)) return program;
    auto successor = program.parent_path() / name.substr(0, name.size() - kReplaced.size());
    return fs::is_regular_file(successor, ec) ? successor : program;
}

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
