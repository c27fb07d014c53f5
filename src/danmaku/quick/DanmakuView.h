#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include "danmaku/engine/DanmakuEngine.h"

namespace rz::danmaku {

// The display options as the user sets them.
struct DanmakuStyle {
    bool IsShown = true;
    double Opacity = 0.8;  // (0, 1]
    double FontScale = 1.2;
    double Area = 1.0;  // share of the height for rolling comments
    double Speed = 1.2;
    double PlaybackRate = 1.0;
    std::string FontFamily;
    bool IsBold = true;
    double OutlineWidth = 1.0;
    bool Rolling = true, Top = true, Bottom = true;
};

// Draws comments over the video on the scene graph: each comment is pre-rendered once into an
// image (outlined text). On a graphics API each becomes a texture node on sheets shared by the
// comments laid out together; under the software renderer one node paints every picture with the
// window's painter. Every frame only moves them. Owns one engine, rebuilt by Redraw; the owner
// feeds it times and options. Frames: while playing, the comments move in the frames the video
// draws (followFrame), else in frames of their own; paused, only newly laid-out comments ask for one.
class DanmakuView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DanmakuView(QQuickItem* parent = nullptr);
    ~DanmakuView() override;

    // Registers the module RarezoRurozo.Danmaku 1.0 with the process; more calls do nothing.
    static void RegisterQmlType();

    // Replaces the engine by a new one holding the comments, at the given time (ms).
    void Redraw(std::vector<DanmakuItem> comments, std::uint32_t timeMs);
    void UpdateTime(std::uint32_t ms);
    void Pause();
    void Resume();
    void Clear();
    // Takes the style over at once; the comments already on screen are laid out again before the
    // next frame, once however many styles came since the last one (a slider's ticks): the last wins.
    void ApplyStyle(const DanmakuStyle& style);
    // Restyles of the comments on screen so far (tests and diagnostics).
    std::uint64_t RestyleCount() const { return _restyles; }
    // The frame clock in ms (monotonic); tests set their own.
    void SetClock(std::function<double()> clock) { _clock = std::move(clock); }
    // Another item (the video) has a new picture and the window draws a frame for it: the comments
    // move in that frame. While such frames keep coming the view asks for none of its own.
    Q_INVOKABLE void followFrame();
    // Engines made from now on hand out comments on the caller's thread (RunPending) instead of a worker.
    void SetThreaded(bool threaded) { _threaded = threaded; }
    DanmakuEngine* Engine() const { return _engine.get(); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& next, const QRectF& previous) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;

private:
    void CloseEngine();
    void UpdateCanvasSize();
    void OnFrameSwapped();
    // The video draws frames (within the last 100 ms) while playing: the comments move in those.
    bool IsFollowing() const;
    // A frame for a change of the comments: the video's next one while it draws them, else one now.
    void RequestFrame();
    void FollowWindow(QQuickWindow* window);
    float Scale() const;

    std::shared_ptr<DanmakuRenderer> _renderer;
    std::vector<Sprite> _sprites;  // of the frame being synchronised
    std::unique_ptr<DanmakuEngine> _engine;
    DanmakuStyle _style;
    bool _paused = false;
    bool _restylePending = false;
    std::uint64_t _restyles = 0;
    bool _threaded = true;
    std::function<double()> _clock;
    double _lastFrameMs = -1;
    double _lastFollowedMs = -1e9;
    QPointer<QQuickWindow> _followed;
    QMetaObject::Connection _frameSwapped;
};

}  // namespace rz::danmaku
