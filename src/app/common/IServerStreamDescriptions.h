#pragma once

#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/common/IServerMediaSource.h"

namespace rz::app {

// One media source of a server item with the streams worth describing (the server's attachments and
// data left out), in source order. Streams is none when the server lists no streams for the source.
struct DescribedSource {
    std::optional<std::string> Id;
    std::optional<std::vector<StreamFacts>> Streams;
};

// What a media server's player connector asks of the source resolver that plays its item: the
// item's sources described for the player's information panel. UI thread.
class IServerStreamDescriptions {
public:
    virtual ~IServerStreamDescriptions() = default;

    // The item's sources in the server's order (loads them once); none when the server lists none.
    virtual QCoro::Task<std::optional<std::vector<DescribedSource>>> GetDescribedSourcesAsync() = 0;
};

}  // namespace rz::app
