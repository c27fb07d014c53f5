#pragma once

#include <memory>

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <qcoro/qcorotask.h>

#include "app/common/PlayerEnums.h"
#include "mpv/MpvClient.h"

namespace rz::app {

class PlayerViewModel;

// The top-level window of one built-in player as its view model sees it. The real one is
// PlayerWindow (video item under the overlay QML); tests use their own.
class IPlayerWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the window; with restorePlacement, in its saved size and position.
    virtual void Show(bool restorePlacement) = 0;
    virtual bool IsVisible() const = 0;
    // The window was closed by the user, the program or the system.
    virtual bool IsClosed() const = 0;
    virtual void Close() = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual WindowPresenterKind Presenter() const = 0;
    virtual void EnterFullScreen() = 0;
    virtual void ExitFullScreen() = 0;
    virtual void EnterCompactOverlay() = 0;
    virtual void ExitCompactOverlay() = 0;
    virtual void SetCaptionButtonVisibility(bool visible) = 0;
    virtual QSize OuterSize() const = 0;
    // Puts the overlay bound to the view model into the window (once per view model).
    virtual void SetViewModel(PlayerViewModel* viewModel) = 0;
    // The video output the client must use: Libmpv when the window draws through the render API.
    virtual mpv::VideoOutputType VideoOutput() const = 0;
    // Connects the client to the window's video; completes when files may be handed to the client
    // (with the render API, its load waits for the render context itself).
    virtual QCoro::Task<> AttachClientAsync(std::shared_ptr<mpv::MpvClient> client) = 0;
    // Frame geometry on the screen, for handing the place over to and from the main window.
    virtual QRect FrameGeometry() const { return {}; }
    virtual void SetFrameGeometry(const QRect&) {}
    virtual bool IsMaximized() const { return false; }
    virtual bool IsMinimized() const { return false; }

signals:
    // The window is being destroyed (closed); the view model disposes itself.
    void destroying();
    void sizeChanged(QSize size);
    // Shown, hidden, minimised or restored.
    void shownChanged();
    // A key release with Qt's key code and modifiers.
    void keyReleased(int key, int modifiers);
    // A release of the extra mouse buttons (back, forward).
    void extraButtonReleased();
};

}  // namespace rz::app
