/*
 * Carries the outcome of an operation as a return value instead of an exception. A result is made
 * through Ok or Fail, since the constructors are private, and callers test it before reading the
 * value or the errors. Errors form a tree, each owning copies of its causes. Reading the value of
 * a failed result, or calling ThrowIfFailed on one, turns the error list into a ResultException,
 * which keeps the full list for the catcher.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rz::core {

// One error of a failed result: a message, an optional native code and the errors that caused it.
struct Error {
    std::string Message;
    std::optional<std::int64_t> Code;
    std::vector<Error> Reasons;

    Error() = default;
    explicit Error(std::string message, std::optional<std::int64_t> code = std::nullopt)
        : Message(std::move(message)), Code(code) {}

    // Returns the same error so that calls can be chained; causes stay in the order they were
    // added, which is also the order they are printed in.
    Error& CausedBy(Error cause) {
        Reasons.push_back(std::move(cause));
        return *this;
    }

    // The message followed by each cause, one per line, indented by depth.
    std::string ToString() const;
};

// Raised by Result::Value() on a failed result.
class ResultException : public std::runtime_error {
public:
    explicit ResultException(std::vector<Error> errors);
    const std::vector<Error>& Errors() const noexcept { return _errors; }

private:
    std::vector<Error> _errors;
};

namespace detail {
std::string JoinErrorTexts(const std::vector<Error>& errors);
}

// Success carrying a value, or failure carrying a non-empty list of errors.
template <class T = void>
class Result {
public:
    static Result Ok(T value) { return Result(std::move(value)); }
    static Result Fail(Error error) { return Result(std::vector<Error>{std::move(error)}); }
    static Result Fail(std::vector<Error> errors) { return Result(std::move(errors)); }

    bool IsSuccess() const noexcept { return std::holds_alternative<T>(_state); }
    bool IsFailed() const noexcept { return !IsSuccess(); }
    explicit operator bool() const noexcept { return IsSuccess(); }

    const T& Value() const& {
        if (IsFailed()) throw ResultException(Errors());
        return std::get<T>(_state);
    }
    // The reference points into this result, so the caller has to move or copy the value out
    // before the result is destroyed.
    T&& Value() && {
        if (IsFailed()) throw ResultException(Errors());
        return std::get<T>(std::move(_state));
    }
    T ValueOr(T fallback) const { return IsSuccess() ? std::get<T>(_state) : std::move(fallback); }

    // On success it returns a shared empty list, so the reference is valid in both states and
    // callers can loop over it without testing first.
    const std::vector<Error>& Errors() const {
        static const std::vector<Error> none;
        return IsFailed() ? std::get<std::vector<Error>>(_state) : none;
    }
    // The errors' messages, one per line (empty on success).
    std::string ErrorText() const { return detail::JoinErrorTexts(Errors()); }

private:
    explicit Result(T value) : _state(std::move(value)) {}
    // The check reads _state because the parameter has already been moved from. Without it, a
    // failed result could exist with nothing to report.
    explicit Result(std::vector<Error> errors) : _state(std::move(errors)) {
        if (std::get<std::vector<Error>>(_state).empty()) throw std::invalid_argument("A failed result needs an error.");
    }
    // The active alternative is the only success flag, so T must not itself be std::vector<Error>:
    // the lookups by type need two distinct types.
    std::variant<T, std::vector<Error>> _state;
};

// With no value to store, an empty list is what marks success. Fail therefore has to refuse an
// empty list, which would otherwise read as Ok.
template <>
class Result<void> {
public:
    static Result Ok() { return Result(); }
    static Result Fail(Error error) { return Result(std::vector<Error>{std::move(error)}); }
    static Result Fail(std::vector<Error> errors) {
        if (errors.empty()) throw std::invalid_argument("A failed result needs an error.");
        return Result(std::move(errors));
    }

    bool IsSuccess() const noexcept { return _errors.empty(); }
    bool IsFailed() const noexcept { return !_errors.empty(); }
    explicit operator bool() const noexcept { return IsSuccess(); }
    const std::vector<Error>& Errors() const noexcept { return _errors; }
    std::string ErrorText() const { return detail::JoinErrorTexts(_errors); }
    void ThrowIfFailed() const {
        if (IsFailed()) throw ResultException(_errors);
    }

private:
    Result() = default;
    explicit Result(std::vector<Error> errors) : _errors(std::move(errors)) {}
    std::vector<Error> _errors;
};

}  // namespace rz::core
