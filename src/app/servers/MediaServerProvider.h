#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

#include "app/servers/IMediaServer.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The media server of the open configuration over its shared client (Emby or Jellyfin). A container
// singleton; lives on the UI thread.
class MediaServerProvider {
public:
    explicit MediaServerProvider(kit::Kernel& kernel) : _kernel(kernel) {}

    // The server, or none when its client could not be made (the client factory told the user why;
    // LastFailure keeps it). Fails with core::OperationCanceled when the configuration is cleared
    // meanwhile, with UnsupportedConnectorError when the open configuration is no media server, and
    // with the error when no client can be built from its settings.
    QCoro::Task<std::shared_ptr<IMediaServer>> GetAsync();
    // Why the open kind's client could not be made (none after a success).
    std::exception_ptr LastFailure() const;

private:
    kit::Kernel& _kernel;
};

}  // namespace rz::app
