/*
 * Turns a null server into an exception: the kept failure if there is one, else
 * ServerUnavailableError.
 */
#include "app/library/items/LibraryContext.h"

namespace rz::app {

QCoro::Task<std::shared_ptr<IMediaServer>> LibraryContext::RequireServerAsync() {
    auto server = co_await GetServerAsync();
    if (server) co_return server;
    if (auto failure = ServerFailure()) std::rethrow_exception(failure);
    throw ServerUnavailableError();
}

}  // namespace rz::app
