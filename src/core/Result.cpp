/*
 * Turns errors into text: Append walks one error's whole tree of causes depth first, while
 * JoinErrorTexts lists top-level messages only and leaves out codes and causes.
 */
#include "core/Result.h"

namespace rz::core {
namespace {
void Append(const Error& e, int depth, std::string& out) {
    if (!out.empty()) out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += e.Message;
    if (e.Code) out += " (code " + std::to_string(*e.Code) + ")";
    for (const auto& r : e.Reasons) Append(r, depth + 1, out);
}
}  // namespace

std::string Error::ToString() const {
    std::string out;
    Append(*this, 0, out);
    return out;
}

namespace detail {
std::string JoinErrorTexts(const std::vector<Error>& errors) {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.Message;
    }
    return out;
}
}  // namespace detail

// The base class is built before _errors, so the text is taken from the list while it is still
// full and the move comes after.
ResultException::ResultException(std::vector<Error> errors)
    : std::runtime_error(errors.empty() ? std::string("Result failed.") : errors.front().ToString()),
      _errors(std::move(errors)) {}

}  // namespace rz::core
