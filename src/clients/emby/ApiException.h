#pragma once

#include <exception>
#include <optional>
#include <string>

namespace rz::emby {

// The one error of the Emby client: an unsuccessful answer (status, reason phrase, body), or a call
// refused before sending (code 0 and the refusal text). Its message is "{code}: {message}   {content}".
class ApiException : public std::exception {
public:
    ApiException(int errorCode, std::string errorMessage);
    ApiException(int errorCode, std::string errorMessage, std::optional<std::string> errorContent);

    int ErrorCode() const noexcept { return _errorCode; }
    const std::string& ErrorMessage() const noexcept { return _errorMessage; }
    const std::optional<std::string>& ErrorContent() const noexcept { return _errorContent; }

    std::string Message() const;
    const char* what() const noexcept override { return _what.c_str(); }

private:
    int _errorCode;
    std::string _errorMessage;
    std::optional<std::string> _errorContent;
    std::string _what;
};

}  // namespace rz::emby
