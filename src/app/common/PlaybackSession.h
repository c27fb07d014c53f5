#pragma once

#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "mpv/IMpvMediaSourceResolver.h"

namespace rz::app {

// What the playback parts of one player share: the connection of its source kind, fetched when the
// player opens (Emby, Jellyfin: the shared client of the configuration open then), and the source
// resolvers the kind made for the player, so that a history resolver gets its own source resolver
// back with its type. One per player: another player, or a player opened after a switch of
// configuration, has its own. UI thread.
class PlaybackSession {
public:
    // A session without a connection (kinds that need none).
    PlaybackSession() = default;
    template <class T>
    explicit PlaybackSession(T connection) : _connection(std::move(connection)) {}

    // The connection; an empty T when the session holds none of type T.
    template <class T>
    T Connection() const {
        if (const auto* connection = std::any_cast<T>(&_connection)) return *connection;
        return T{};
    }

    // Remembers a source resolver made for the player and returns it.
    template <class T>
    std::shared_ptr<T> Keep(std::shared_ptr<T> resolver) {
        std::erase_if(_made, [](const Made& made) { return made.Alive.expired(); });
        const mpv::IMpvMediaSourceResolver* key = resolver.get();
        _made.push_back({key, resolver, std::weak_ptr<T>(resolver)});
        return resolver;
    }

    // The source resolver of type T that Keep was given and that plays as `resolver`; null for one
    // made elsewhere or of another type.
    template <class T>
    std::shared_ptr<T> Kept(const std::shared_ptr<mpv::IMpvMediaSourceResolver>& resolver) const {
        for (const auto& made : _made) {
            if (made.Key != resolver.get()) continue;
            if (const auto* typed = std::any_cast<std::weak_ptr<T>>(&made.Typed)) return typed->lock();
        }
        return nullptr;
    }

private:
    struct Made {
        const mpv::IMpvMediaSourceResolver* Key;
        std::weak_ptr<void> Alive;
        std::any Typed;  // std::weak_ptr<T>
    };

    std::any _connection;
    std::vector<Made> _made;
};

using PlaybackSessionPtr = std::shared_ptr<PlaybackSession>;

}  // namespace rz::app
