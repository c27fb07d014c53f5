#pragma once

#include <memory>
#include <optional>
#include <set>

#include <QMargins>
#include <QPointer>
#include <QQuickView>
#include <QRect>
#include <QTimer>

#include "app/player/IPlayerWindow.h"

class QQmlComponent;
class QQmlEngine;

namespace rz::mpv {
class MpvVideoItem;
}

namespace rz::app {

// The built-in player's top-level window: a Qt Quick view with the video item under the overlay
// (the QML module RarezoRurozo.Player). Keeps its size, position and maximised state in the
// settings; on Wayland, where a program cannot place its windows, size and maximised state still
// persist. Sizes are logical pixels throughout.
class PlayerWindow : public IPlayerWindow {
    Q_OBJECT
public:
    static constexpr int WindowMinWidth = 480;
    static constexpr int WindowMinHeight = 270;

    // With an engine, the window's content is made in it (the program's windows share one, so that
    // its imports and types are loaded once); the engine outlives the window. Without one, the
    // window has an engine of its own.
    explicit PlayerWindow(QQmlEngine* engine = nullptr);
    ~PlayerWindow() override;

    // Registers what the window's content needs into the engine; a window does it itself.
    static void InitializeEngine(QQmlEngine& engine);
    // Starts compiling the window's content in the engine on the QML loader thread: a window made in
    // that engine afterwards only makes its objects. The component (the caller's) holds the compiled
    // content; delete it before the engine.
    static std::unique_ptr<QQmlComponent> PrepareContent(QQmlEngine& engine);

    void Show(bool restorePlacement) override;
    bool IsVisible() const override;
    bool IsClosed() const override { return _closed; }
    void Close() override;
    void SetTitle(const QString& title) override;
    WindowPresenterKind Presenter() const override;
    void EnterFullScreen() override;
    void ExitFullScreen() override;
    void EnterCompactOverlay() override;
    void ExitCompactOverlay() override;
    void SetCaptionButtonVisibility(bool) override {}
    QSize OuterSize() const override;
    void SetViewModel(PlayerViewModel* viewModel) override;
    mpv::VideoOutputType VideoOutput() const override { return mpv::VideoOutputType::Libmpv; }
    QCoro::Task<> AttachClientAsync(std::shared_ptr<mpv::MpvClient> client) override;
    QRect FrameGeometry() const override;
    void SetFrameGeometry(const QRect& rect) override;
    bool IsMaximized() const override;
    bool IsMinimized() const override;

    QQuickView* View() const { return _view.get(); }
    // The geometry (client area) that gives a window with these frame margins the outer rectangle.
    static QRect GeometryForFrame(const QRect& frame, const QMargins& margins) { return frame.marginsRemoved(margins); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where an overlapped window was before a presenter switch: geometry and states (maximised).
    struct Placement {
        QRect Geometry;
        Qt::WindowStates States;
    };

    void MoveAndResize();
    void SaveCurrentWindowStats();
    Placement CurrentPlacement() const;
    void RestorePlacement(const Placement& placement);

    std::unique_ptr<QQuickView> _view;
    // Whether the view's engine is another's (it then stays after the window).
    bool _sharedEngine = false;
    QPointer<mpv::MpvVideoItem> _video;
    QPointer<PlayerViewModel> _viewModel;
    bool _closed = false;
    bool _compact = false;
    std::optional<Placement> _beforeFullScreen;
    std::optional<Placement> _beforeCompact;
    // The last geometry saved while overlapped and neither maximised nor in another presenter.
    std::optional<QRect> _normalGeometry;
    // An outer rectangle given before the frame margins were known; applied again once shown.
    std::optional<QRect> _pendingFrame;
    // Saving the placement on every move and resize is coalesced.
    QTimer _saveTimer;
    // Keys pressed while a text box or an open popup had the keyboard: theirs, so their release is
    // no player key (an arrow moves the cursor, Escape closes the popup only).
    std::set<int> _takenKeys;
};

}  // namespace rz::app
