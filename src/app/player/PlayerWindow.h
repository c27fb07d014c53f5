#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QQuickView>
#include <QRect>

#include "app/player/IPlayerWindow.h"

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

    PlayerWindow();
    ~PlayerWindow() override;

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

    QQuickView* View() const { return _view.get(); }
    // The rectangle a restored window takes on a screen's work area: the saved size (capped to the
    // work area's height less 20) at the saved position when that lies on the work area, else centred.
    static QRect GetRenderRect(const QRect& workArea, QSize savedSize, std::optional<QPoint> savedPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveAndResize();
    void SaveCurrentWindowStats();

    std::unique_ptr<QQuickView> _view;
    QPointer<mpv::MpvVideoItem> _video;
    bool _closed = false;
    bool _compact = false;
    std::optional<QRect> _beforeCompact;
};

}  // namespace rz::app
