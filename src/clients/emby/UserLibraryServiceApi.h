/*
 * Declares the client for item requests, most of them made for a given user. Ids and options are
 * passed in on each call, and the object holds nothing but the shared ApiClient. The methods are
 * const and, despite their Async names, hand back the result itself in an optional, not a future;
 * each takes a cancel token that defaults to a default-constructed one.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"

namespace rz::emby {

// One item of a user, additional parts, favourites and hide-from-resume.
class UserLibraryServiceApi {
public:
    // Moves the pointer in and does not examine it; the methods pass it through Checked before
    // using it, so construction alone says nothing about whether a client is present.
    explicit UserLibraryServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /Users/{userId}/Items/{id}
    std::optional<BaseItemDto> GetUsersByUseridItemsByIdAsync(const json::Text& userId, const json::Text& id,
                                                              const core::CancelToken& cancel = {}) const;
    // GET /Users/{userId}/Items/Latest with the item query (a plain list, newest first)
    std::optional<std::vector<BaseItemDto>> GetUsersByUseridItemsLatestAsync(const json::Text& userId,
                                                                             const ItemQuery& query,
                                                                             const core::CancelToken& cancel = {}) const;
    // GET /Videos/{id}/AdditionalParts
    std::optional<QueryResultBaseItemDto> GetVideosByIdAdditionalpartsAsync(
        const json::Text& userId, const json::Text& fields, const json::Text& id, std::optional<bool> enableImages,
        std::optional<std::int32_t> imageTypeLimit, const json::Text& enableImageTypes,
        std::optional<bool> enableUserData, const core::CancelToken& cancel = {}) const;
    // POST /Users/{userId}/FavoriteItems/{id}
    std::optional<UserItemDataDto> PostUsersByUseridFavoriteitemsByIdAsync(const json::Text& userId,
                                                                           const json::Text& id,
                                                                           const core::CancelToken& cancel = {}) const;
    // POST /Users/{userId}/FavoriteItems/{id}/Delete
    std::optional<UserItemDataDto> PostUsersByUseridFavoriteitemsByIdDeleteAsync(
        const json::Text& userId, const json::Text& id, const core::CancelToken& cancel = {}) const;
    // POST /Users/{userId}/Items/{id}/HideFromResume?Hide=..
    std::optional<UserItemDataDto> PostUsersByUseridItemsByIdHidefromresumeAsync(
        const json::Text& userId, const json::Text& id, std::optional<bool> hide,
        const core::CancelToken& cancel = {}) const;

private:
    // Shared ownership keeps the ApiClient alive as long as this object, so several service
    // objects can use one client.
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
