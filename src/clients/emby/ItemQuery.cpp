#include "clients/emby/ItemQuery.h"

#include <cstring>

#include "clients/emby/ApiClient.h"

namespace rz::emby {
namespace {

template <class T>
void Put(QueryParameters& query, const char* key, const std::optional<T>& value) {
    if (value) query.Add(key, ApiClient::ParameterToString(*value));
}

}  // namespace

void AppendItemQuery(QueryParameters& query, const ItemQuery& values, ItemQueryForm form) {
    bool userId = form == ItemQueryForm::WithUserId || form == ItemQueryForm::ItemTypes ||
                  form == ItemQueryForm::Episodes;
    if (form == ItemQueryForm::Episodes) {
        Put(query, "Season", values.Season);
        Put(query, "SeasonId", values.SeasonId);
    }
#define RZ_EMBY_ITEM_QUERY_PUT(name, kind)                                                     \
    Put(query, #name, values.name);                                                           \
    if (form == ItemQueryForm::WithGenreIds && std::strcmp(#name, "Genres") == 0)             \
        Put(query, "GenreIds", values.GenreIds);                                              \
    if (form == ItemQueryForm::WithGenreIds && std::strcmp(#name, "Tags") == 0)               \
        Put(query, "TagIds", values.TagIds);                                                  \
    if (userId && std::strcmp(#name, "Path") == 0) Put(query, "UserId", values.UserId);
    RZ_EMBY_ITEM_QUERY_KEYS(RZ_EMBY_ITEM_QUERY_PUT)
#undef RZ_EMBY_ITEM_QUERY_PUT
    if (form == ItemQueryForm::ItemTypes) Put(query, "GroupProgramsBySeries", values.GroupProgramsBySeries);
}

}  // namespace rz::emby
