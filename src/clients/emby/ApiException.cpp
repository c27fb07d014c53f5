#include "clients/emby/ApiException.h"

namespace rz::emby {

ApiException::ApiException(int errorCode, std::string errorMessage)
    : ApiException(errorCode, std::move(errorMessage), std::nullopt) {}

ApiException::ApiException(int errorCode, std::string errorMessage, std::optional<std::string> errorContent)
    : _errorCode(errorCode), _errorMessage(std::move(errorMessage)), _errorContent(std::move(errorContent)) {
    _what = Message();
}

std::string ApiException::Message() const {
    return std::to_string(_errorCode) + ": " + _errorMessage + "   " + _errorContent.value_or("");
}

}  // namespace rz::emby
