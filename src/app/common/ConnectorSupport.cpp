#include "app/common/ConnectorSupport.h"

#include <cmath>
#include <stdexcept>

#include "core/CancelToken.h"
#include "core/EnumNames.h"

namespace rz::app::connectors {

QCoro::Task<> AwaitFinished(QFuture<void> future) {
    if (!future.isFinished()) co_await future;
    if (future.isCanceled()) {
        // A failed future is also marked canceled: waitForFinished rethrows its exception first.
        future.waitForFinished();
        throw core::OperationCanceled();
    }
    future.waitForFinished();
}

namespace {
std::size_t NameStart(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}
}  // namespace

std::string FileNameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string FileStemOf(std::string_view path) {
    std::string name = FileNameOf(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(std::string_view path) {
    std::string name = FileNameOf(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string DirectoryOf(std::string_view path) {
    auto start = NameStart(path);
    if (start == 0) return {};
    auto end = start;
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
    return std::string(path.substr(0, end));
}

std::int64_t SecondsToTicks(double seconds) {
    if (!std::isfinite(seconds)) throw std::invalid_argument("The position is not a number.");
    double ticks = std::trunc(seconds * 10'000'000.0);
    if (ticks >= 9.2e18 || ticks <= -9.2e18) throw std::invalid_argument("The position is out of range.");
    return static_cast<std::int64_t>(ticks);
}

void CheckHeader(std::string_view name, std::string_view value) {
    auto bad = [](std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; };
    if (name.empty() || bad(name) || name.find(':') != std::string_view::npos)
        throw std::invalid_argument("Invalid HTTP header name.");
    if (bad(value)) throw std::invalid_argument("The value of the HTTP header '" + std::string(name) + "' holds a line break.");
}

void SetHeader(std::vector<std::pair<std::string, std::string>>& headers, std::string name, std::string value) {
    CheckHeader(name, value);
    for (auto& header : headers)
        if (header.first == name) {
            header.second = std::move(value);
            return;
        }
    headers.emplace_back(std::move(name), std::move(value));
}


std::string ConnectorTypeName(ConnectorType type) { return std::string(core::EnumName(type)); }

}  // namespace rz::app::connectors
