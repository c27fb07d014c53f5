#include "clients/emby/GenresServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<QueryResultBaseItemDto> GenresServiceApi::GetGenresAsync(const ItemQuery& query,
                                                                       const core::CancelToken& cancel) const {
    QueryParameters params;
    AppendItemQuery(params, query, ItemQueryForm::WithUserId);
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", "/Genres", &params), cancel);
}

}  // namespace rz::emby
