#pragma once

// Helpers of the player view model and its parts (their .cpp files only).

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>

#include <QFuture>
#include <QString>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "app/common/PlayerEnums.h"
#include "app/player/PlayerTrackRules.h"
#include "mpv/MpvPlayer.h"
#include "ui-kit/Background.h"

namespace rz::app::playersupport {

template <class T>
QCoro::Task<T> Await(QFuture<T> future) {
    co_await future;
    future.waitForFinished();  // rethrows the stored failure
    if constexpr (!std::is_void_v<T>) co_return future.result();
}

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// Where a seek to `position` goes. libmpv ends a seek to the end or past it without a frame, whether
// the end can be read or not (the player would take that for a seek it could not serve): it stops
// half a second short, so that the end plays and ends the file where it is there.
inline double SeekTarget(double position, double duration) {
    constexpr double endLead = 0.5;
    return duration > 2 * endLead ? std::min(position, duration - endLead) : position;
}

inline std::optional<mpv::MpvPlayerState> StateOf(mpv::MpvPlayer* player) {
    if (!player) return std::nullopt;
    return player->PlaybackState();
}

// Display text of a track's language tag: the culture's name, with its region when the tag names one.
std::string LanguageText(const std::optional<std::string>& language);

// The language rule of the first track choice, or none when unset.
std::optional<PlayerTrackRules::LanguageMatch> LanguageRule(PlayerTrackLanguageKind kind);

}  // namespace rz::app::playersupport

// Runs one blocking call of `client` on the pool after the calls given to `lane` before it, so that
// libmpv hears pause, resume and seek in the order they were asked for; the coroutine resumes on
// the UI thread, and ends there when the caller is gone meanwhile (its `_alive`).
#define RZ_MPV_IN_ORDER(client, lane, call)                     \
    do {                                                        \
        if (auto mpvClient_ = client) {                         \
            std::weak_ptr<Alive> mpvAlive_ = _alive;            \
            auto mpvWork_ = [=] { return mpvClient_->call; };   \
            co_await kit::background(lane, mpvWork_);           \
            if (mpvAlive_.expired()) co_return;                 \
        }                                                       \
    } while (0)

// The view model's client, in its order. For the parts' coroutines.
#define RZ_PART_MPV(call) RZ_MPV_IN_ORDER(_vm._client, _vm._mpvCalls, call)

// A call that may fetch a file (an external track), on the pool outside that order so that it holds
// up no other call; its failure is logged and the warning tip shows the StringNames entry `failure`.
#define RZ_PART_MPV_OR_WARN(call, failure)                                                  \
    do {                                                                                    \
        if (auto mpvClient_ = _vm._client) {                                                \
            std::weak_ptr<Alive> mpvAlive_ = _alive;                                        \
            auto mpvWork_ = [=] { return mpvClient_->call; };                               \
            auto mpvResult_ = co_await kit::background(mpvWork_);                           \
            if (mpvAlive_.expired()) co_return;                                             \
            if (mpvResult_.IsFailed()) {                                                    \
                _vm._log->error("{}", mpvResult_.ErrorText());                              \
                emit _vm.warningOccurred(ResourceToolkit::Text(StringNames::failure));      \
            }                                                                               \
        }                                                                                   \
    } while (0)
