#pragma once

// Helpers shared by the service classes (not part of the public surface).

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "clients/emby/ApiClient.h"

namespace rz::emby::detail {

// Refuses a call whose required argument is missing, before anything is sent.
template <class T>
void Require(const std::optional<T>& value, const char* name, const char* service, const char* operation) {
    if (!value)
        throw ApiException(0, std::string("Missing required parameter '") + name + "' when calling " + service +
                                  "->" + operation);
}

template <class T>
void PutQuery(QueryParameters& query, const char* key, const std::optional<T>& value) {
    if (value) query.Add(key, ApiClient::ParameterToString(*value));
}

inline const ApiClient& Checked(const std::shared_ptr<const ApiClient>& client) {
    if (!client) throw std::invalid_argument("Value cannot be null. (Parameter 'client')");
    return *client;
}

}  // namespace rz::emby::detail
