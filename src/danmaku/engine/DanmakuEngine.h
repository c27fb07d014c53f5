#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "danmaku/engine/DanmakuItem.h"
#include "danmaku/engine/DanmakuRenderer.h"

namespace rz::danmaku {

// Follows the playback time and hands each comment to the renderer when its time comes. Times are
// queued by UpdateTime (UI thread) and taken one per wake-up by the worker, which re-seeks after a
// jump back or more than 5 s forward; a re-seek leaves the renderer paused when the owner paused it.
// Without a worker (tests, benchmarks) RunPending takes the queued times on the calling thread.
class DanmakuEngine {
public:
    static constexpr std::uint32_t ReseekGapMs = 5000;

    DanmakuEngine(std::shared_ptr<DanmakuRenderer> renderer, bool startWorker = true);
    ~DanmakuEngine();
    DanmakuEngine(const DanmakuEngine&) = delete;
    DanmakuEngine& operator=(const DanmakuEngine&) = delete;

    DanmakuRenderer* Renderer() const { return _renderer.get(); }
    bool IsClosed() const { return _isClosed; }

    // Each given flag replaces its group's; absent ones stay.
    void SetEnabledTypes(std::optional<bool> rolling, std::optional<bool> top, std::optional<bool> bottom);
    // Playback time plus delay, in ms. A time equal to the newest queued one is dropped.
    void UpdateTime(std::uint32_t ms);
    // Gives the engine its comments (sorted by start); items whose Id it already holds are left out.
    void AddDanmakuList(std::vector<DanmakuItem> list);
    void Seek(std::uint32_t ms);
    void Stop();
    // The owner's play state: the renderer is paused or started now and again after every re-seek.
    void Pause();
    void Resume();
    bool IsHeld() const { return _held; }
    void Clear();
    // Ends the worker; the engine is not reopened.
    void Close();
    // Takes every queued time on the calling thread (engines made without a worker).
    void RunPending();
    // Called on the worker after a time handed comments to the renderer; set before the first time.
    void SetOnHandedOut(std::function<void()> handler) { _onHandedOut = std::move(handler); }

    std::size_t Cursor() const;
    std::uint32_t LastTime() const;

private:
    void WorkerLoop();
    std::optional<std::uint32_t> TakeTime();
    void ProcessTime(std::uint32_t t);

    std::shared_ptr<DanmakuRenderer> _renderer;
    std::mutex _queueMutex;
    std::condition_variable _wake;
    bool _signalled = false;
    std::deque<std::uint32_t> _times;
    mutable std::recursive_mutex _listMutex;
    std::vector<DanmakuItem> _list;
    std::size_t _cursor = 0;
    std::uint32_t _lastTime = 0;
    std::atomic<bool> _isClosed{false}, _isSeeking{false};
    std::atomic<bool> _rolling{false}, _top{false}, _bottom{false};
    // The owner's pause and the re-seek's restart of the renderer take turns under this lock.
    std::mutex _playMutex;
    std::atomic<bool> _held{false};
    std::function<void()> _onHandedOut;
    std::thread _worker;
};

}  // namespace rz::danmaku
