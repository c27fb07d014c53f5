/*
 * Feeds timed comment items to a renderer as playback time advances. UpdateTime queues positions
 * and wakes the worker, which drains them through RunPending into ProcessTime; that hands out
 * items of enabled types whose start has been reached and moves _cursor past them. _listMutex
 * guards the list, cursor and last time, _queueMutex the queue and wake flag, and _playMutex the
 * held state. Code holding _listMutex takes the other two, so neither may be held while taking
 * _listMutex.
 */
#include "danmaku/engine/DanmakuEngine.h"

#include <algorithm>
#include <unordered_set>

#include "danmaku/engine/EngineLog.h"

namespace rz::danmaku {

DanmakuEngine::DanmakuEngine(std::shared_ptr<DanmakuRenderer> renderer, bool startWorker)
    : _renderer(std::move(renderer)) {
    if (_renderer && startWorker) _worker = std::thread([this] { WorkerLoop(); });
    EngineLog::Info("RudazorOrizeDododo is created");
}

DanmakuEngine::~DanmakuEngine() {
    Close();
    // Not left to Close, which returns early when already called; destroying a std::thread that is
    // still joinable ends the process.
    if (_worker.joinable()) _worker.join();
}

void DanmakuEngine::SetEnabledTypes(std::optional<bool> rolling, std::optional<bool> top, std::optional<bool> bottom) {
    if (rolling) _rolling = *rolling;
    if (top) _top = *top;
    if (bottom) _bottom = *bottom;
}

void DanmakuEngine::UpdateTime(std::uint32_t ms) {
    if (!_renderer) return;
    {
        std::lock_guard lock(_queueMutex);
        // Drops a repeat of the last queued time. An empty queue counts as 0, so a 0 is dropped
        // there, and RunPending ignores one queued behind another time.
        if (ms == (_times.empty() ? 0u : _times.back())) return;
        _times.push_back(ms);
        _signalled = true;
    }
    _wake.notify_one();
}

void DanmakuEngine::AddDanmakuList(std::vector<DanmakuItem> list) {
    std::lock_guard lock(_listMutex);
    std::unordered_set<std::string> held;
    for (const auto& item : _list) held.insert(item.Id);
    std::vector<DanmakuItem> next;
    next.reserve(list.size());
    for (auto& item : list)
        if (!held.contains(item.Id)) next.push_back(std::move(item));
    _list = std::move(next);
}

void DanmakuEngine::Stop() {
    if (_renderer) {
        if (!_isClosed) _renderer->Pause();
        _renderer->Stop();
    }
    std::lock_guard lock(_queueMutex);
    _times.clear();
}

void DanmakuEngine::Seek(std::uint32_t ms) {
    if (!_renderer) return;
    // Set before _listMutex is taken: a ProcessTime loop on the worker holds that mutex and breaks
    // off at its next item once it sees the flag.
    _isSeeking = true;
    Stop();
    std::lock_guard lock(_listMutex);
    // A binary search, so the list must be in StartMs order; AddDanmakuList keeps the order it is
    // given. With starts 3900, 4000 and 4100, a seek to 4000 puts the cursor on the second item,
    // which can still be shown.
    _cursor = static_cast<std::size_t>(
        std::partition_point(_list.begin(), _list.end(), [ms](const DanmakuItem& i) { return i.StartMs < ms; }) -
        _list.begin());
    _lastTime = ms;
    {
        // Started again as the owner left it: a paused video keeps its comments still.
        std::lock_guard play(_playMutex);
        _renderer->Start();
        if (_held && !_isClosed) _renderer->Pause();
    }
    _isSeeking = false;
}

void DanmakuEngine::Pause() {
    std::lock_guard play(_playMutex);
    _held = true;
    if (_renderer && !_isClosed) _renderer->Pause();
}

void DanmakuEngine::Resume() {
    std::lock_guard play(_playMutex);
    _held = false;
    if (_renderer) _renderer->Start();
}

void DanmakuEngine::Clear() {
    {
        std::lock_guard lock(_listMutex);
        _list.clear();
    }
    if (_renderer) _renderer->Stop();
}

void DanmakuEngine::Close() {
    if (_isClosed.exchange(true)) return;
    {
        std::lock_guard lock(_queueMutex);
        // Changed under the mutex, so the worker cannot test the flag, miss the notify and then
        // sleep on, which would leave the destructor's join waiting.
        _signalled = true;
    }
    _wake.notify_one();
    if (_renderer) _renderer->Close();
    EngineLog::Info("RudazorOrizeDododo is closed");
}

std::size_t DanmakuEngine::Cursor() const {
    std::lock_guard lock(_listMutex);
    return _cursor;
}

std::uint32_t DanmakuEngine::LastTime() const {
    std::lock_guard lock(_listMutex);
    return _lastTime;
}

std::optional<std::uint32_t> DanmakuEngine::TakeTime() {
    std::lock_guard lock(_queueMutex);
    if (_times.empty()) return std::nullopt;
    auto t = _times.front();
    _times.pop_front();
    return t;
}

void DanmakuEngine::RunPending() {
    while (!_isClosed) {
        auto t = TakeTime();
        if (!t) return;
        if (*t != 0) ProcessTime(*t);
    }
}

void DanmakuEngine::ProcessTime(std::uint32_t t) {
    std::lock_guard lock(_listMutex);
    // The first test keeps the unsigned subtraction from wrapping when time runs backwards.
    if (t < _lastTime || t - _lastTime > ReseekGapMs) {
        EngineLog::Info("Reseek after a long time suspension");
        // Seek locks _listMutex again on this thread, so the mutex must be recursive.
        Seek(t);
    } else {
        _lastTime = t;
    }
    bool handedOut = false;
    while (_cursor < _list.size()) {
        auto& item = _list[_cursor];
        if (item.StartMs > t || _isClosed || _isSeeking) break;
        // Modes other than Bottom and Top follow the rolling switch, ReverseRolling and Advanced
        // included.
        const bool on = item.Mode == DanmakuMode::Bottom ? _bottom.load()
                        : item.Mode == DanmakuMode::Top  ? _top.load()
                                                         : _rolling.load();
        if (on && !_isClosed) {
            const int layer = item.Mode == DanmakuMode::Bottom           ? 3
                              : item.Mode == DanmakuMode::Top            ? 2
                              : item.Mode == DanmakuMode::ReverseRolling ? 1
                              : item.Mode == DanmakuMode::Advanced       ? 4
                                                                         : 0;
            _renderer->RenderDanmakuItem(layer, item);
            handedOut = true;
        }
        // Moves on for disabled types as well, so switching a type on later does not bring back
        // items already passed.
        ++_cursor;
    }
    if (handedOut && _onHandedOut && !_isClosed) _onHandedOut();
}

void DanmakuEngine::WorkerLoop() {
    try {
        while (!_isClosed) {
            {
                std::unique_lock lock(_queueMutex);
                _wake.wait(lock, [this] { return _signalled; });
                _signalled = false;
            }
            // One wake-up may stand for several queued times; take them all in order.
            RunPending();
        }
    } catch (const std::exception& ex) {
        // An exception leaving the thread function would end the process; caught here, it ends
        // only the loop.
        EngineLog::Info(ex.what());
    }
    EngineLog::Info("Exited");
}

}  // namespace rz::danmaku
