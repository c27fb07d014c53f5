#include "app/servers/MediaServerProvider.h"

#include "app/common/IAppShell.h"
#include "app/common/SourceKind.h"
#include "app/servers/OnlineUtil.h"

namespace rz::app {

QCoro::Task<std::shared_ptr<IMediaServer>> MediaServerProvider::GetAsync() {
    auto type = _kernel.GetRequiredService<IAppShell>()->GetConnectorType();
    const auto* kind = SourceKinds::Shared().Find(type);
    if (!kind || !kind->OpenMediaServerAsync) throw UnsupportedConnectorError(type);
    auto open = kind->OpenMediaServerAsync(_kernel);
    co_return co_await open;
}

std::exception_ptr MediaServerProvider::LastFailure() const {
    const auto* kind = SourceKinds::Shared().Find(_kernel.GetRequiredService<IAppShell>()->GetConnectorType());
    return kind && kind->ServerFailure ? kind->ServerFailure(_kernel) : nullptr;
}

}  // namespace rz::app
