#include "app/player/PlayerWindow.h"

#include <filesystem>
#include <utility>

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QScreen>

#include "app/common/AppIcon.h"
#include "app/common/GraphicsProbe.h"
#include "app/danmaku/DanmakuMatchModule.h"
#include "app/common/WindowPlacement.h"
#include "app/player/PlayerViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "danmaku/quick/DanmakuView.h"
#include "platform/ProcessMemory.h"
#include "mpv/quick/MpvVideoItem.h"
#include "ui-kit/KitModule.h"

namespace rz::app {

using Settings = SettingsToolkit;

namespace {
const QUrl& ContentUrl() {
    static const QUrl url(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Player/PlayerRoot.qml"));
    return url;
}

std::unique_ptr<QQuickView> MakeView(QQmlEngine* engine) {
    // A Qt Quick window is made only once the graphics probe has answered.
    WaitForGraphicsProbe();
    auto view = engine ? std::make_unique<QQuickView>(engine, nullptr) : std::make_unique<QQuickView>();
    // A view takes a shared engine's incubation for itself when the engine has none; the engine's
    // asynchronous loads would stop with the window (and they are synchronous without one).
    if (engine && engine->incubationController() == view->incubationController())
        engine->setIncubationController(nullptr);
    // The comments over the video are blended with no depth test on each of their pixels
    // (bench/danmaku/DanmakuDrawBench.cpp draws in a window made the same way).
    kit::DrawWithoutDepthBuffer(*view);
    return view;
}

// The keyboard is a text box's (it takes typing) or an open popup's (the popups of the window's
// overlay that take the keyboard while open).
bool KeyboardIsTaken(const QQuickItem* focus) {
    if (!focus) return false;
    if (focus->flags().testFlag(QQuickItem::ItemAcceptsInputMethod)) return true;
    for (const auto* item = focus; item; item = item->parentItem())
        if (item->inherits("QQuickOverlay")) return true;
    return false;
}

}  // namespace

void PlayerWindow::InitializeEngine(QQmlEngine& engine) {
    mpv::MpvVideoItem::RegisterQmlType();
    danmaku::DanmakuView::RegisterQmlType();
    InitializeDanmakuMatchModule(engine);
}

std::unique_ptr<QQmlComponent> PlayerWindow::PrepareContent(QQmlEngine& engine) {
    InitializeEngine(engine);
    return std::make_unique<QQmlComponent>(&engine, ContentUrl(), QQmlComponent::Asynchronous);
}

PlayerWindow::PlayerWindow(QQmlEngine* engine) : _view(MakeView(engine)), _sharedEngine(engine != nullptr) {
    InitializeEngine(*_view->engine());
    _view->setColor(Qt::black);
    _view->setResizeMode(QQuickView::SizeRootObjectToView);
    _view->setMinimumSize(QSize(WindowMinWidth, WindowMinHeight));
    _view->resize(1120, 740);
    _view->setIcon(AppIcon());
    _saveTimer.setSingleShot(true);
    _saveTimer.setInterval(300);
    connect(&_saveTimer, &QTimer::timeout, this, &PlayerWindow::SaveCurrentWindowStats);
    _view->installEventFilter(this);
    // Framed by the window manager, the window is kept whole on its screen, frame included.
    new FrameWatcher(_view.get(), [this](const QMargins&) {
        if (Presenter() == WindowPresenterKind::Overlapped) KeepWindowInside(*_view, QSize(WindowMinWidth, WindowMinHeight));
    });
    connect(_view.get(), &QWindow::visibleChanged, this, &IPlayerWindow::shownChanged);
    connect(_view.get(), &QWindow::windowStateChanged, this, &IPlayerWindow::shownChanged);
}

PlayerWindow::~PlayerWindow() {
    if (!_view) return;
    _view->removeEventFilter(this);
    // Destroyed without being closed (the view model's disposal): the placement is saved as well.
    _saveTimer.stop();
    try {
        if (!_closed) SaveCurrentWindowStats();
    } catch (const std::exception& e) {
        qWarning("The player window's placement was not saved: %s", e.what());
    }
    // The view takes the scene graph, the textures and (through the render context) the libmpv
    // handle with it; the heap pages they held go back to the system.
    QQmlEngine* engine = _view->engine();
    _view.reset();
    // A shared engine stays: what its script heap held for the window's content goes now, not at
    // some later allocation.
    if (_sharedEngine) engine->collectGarbage();
    platform::ProcessMemory::ReleaseFreedMemoryLater();
}

void PlayerWindow::MoveAndResize() {
    QPoint saved(Settings::ReadLocalSetting<std::int32_t>(SettingNames::PlayerWindowPositionLeft, 0),
                 Settings::ReadLocalSetting<std::int32_t>(SettingNames::PlayerWindowPositionTop, 0));
    QScreen* screen = QGuiApplication::screenAt(saved);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect rect = GetRenderRect(saved, Settings::ReadLocalSetting<double>(SettingNames::PlayerWindowWidth, 1120),
                               Settings::ReadLocalSetting<double>(SettingNames::PlayerWindowHeight, 740), 1.0,
                               screen->geometry(), screen->availableGeometry(), _view->frameMargins())
                     .Rect;
    if (_view->screen() != screen) _view->setScreen(screen);
    _view->setGeometry(rect);
    KeepWindowInside(*_view, QSize(WindowMinWidth, WindowMinHeight));
    rect = _view->geometry();
    _normalGeometry = rect;
    if (Settings::ReadLocalSetting<bool>(SettingNames::IsPlayerWindowMaximized, false))
        _view->setWindowStates(Qt::WindowMaximized);
}

void PlayerWindow::SaveCurrentWindowStats() {
    if (_closed || !_view->isVisible()) return;
    bool maximized = _view->windowStates().testFlag(Qt::WindowMaximized);
    Settings::WriteLocalSetting<bool>(SettingNames::IsPlayerWindowMaximized, maximized);
    if (maximized || Presenter() != WindowPresenterKind::Overlapped) return;
    _normalGeometry = _view->geometry();
    Settings::WriteLocalSetting<std::int32_t>(SettingNames::PlayerWindowPositionLeft, _view->x());
    Settings::WriteLocalSetting<std::int32_t>(SettingNames::PlayerWindowPositionTop, _view->y());
    if (_view->height() >= WindowMinHeight && _view->width() >= WindowMinWidth) {
        Settings::WriteLocalSetting<double>(SettingNames::PlayerWindowHeight, _view->height());
        Settings::WriteLocalSetting<double>(SettingNames::PlayerWindowWidth, _view->width());
    }
}

void PlayerWindow::Show(bool restorePlacement) {
    if (restorePlacement) MoveAndResize();
    if (_view->windowStates().testFlag(Qt::WindowMaximized)) _view->showMaximized();
    else _view->show();
    _view->raise();
    _view->requestActivate();
}

bool PlayerWindow::IsVisible() const { return _view && _view->isVisible(); }

void PlayerWindow::Close() {
    if (_closed) return;
    _view->close();
}

void PlayerWindow::SetTitle(const QString& title) { _view->setTitle(title); }

WindowPresenterKind PlayerWindow::Presenter() const {
    if (_view->windowStates().testFlag(Qt::WindowFullScreen)) return WindowPresenterKind::FullScreen;
    if (_compact) return WindowPresenterKind::CompactOverlay;
    return WindowPresenterKind::Overlapped;
}

PlayerWindow::Placement PlayerWindow::CurrentPlacement() const {
    auto states = _view->windowStates();
    bool normal = Presenter() == WindowPresenterKind::Overlapped && !states.testFlag(Qt::WindowMaximized);
    // Maximised or in another presenter, the geometry is not the one to come back to.
    QRect geometry = normal || !_normalGeometry ? _view->geometry() : *_normalGeometry;
    return {geometry, states & Qt::WindowMaximized};
}

void PlayerWindow::RestorePlacement(const Placement& placement) {
    _view->setWindowStates(Qt::WindowNoState);
    _view->setGeometry(placement.Geometry);
    if (placement.States != Qt::WindowNoState) _view->setWindowStates(placement.States);
}

void PlayerWindow::EnterFullScreen() {
    if (Presenter() == WindowPresenterKind::FullScreen) return;
    Placement before = CurrentPlacement();
    if (_compact) {
        _compact = false;
        _view->setFlag(Qt::WindowStaysOnTopHint, false);
        if (_beforeCompact) before = *_beforeCompact;
        _beforeCompact.reset();
    }
    _beforeFullScreen = before;
    _view->showFullScreen();
}

void PlayerWindow::ExitFullScreen() {
    if (Presenter() != WindowPresenterKind::FullScreen) return;
    if (auto before = std::exchange(_beforeFullScreen, std::nullopt)) RestorePlacement(*before);
    else _view->showNormal();
}

void PlayerWindow::EnterCompactOverlay() {
    if (_compact) return;
    Placement before = CurrentPlacement();
    if (Presenter() == WindowPresenterKind::FullScreen && _beforeFullScreen) before = *_beforeFullScreen;
    _beforeFullScreen.reset();
    _beforeCompact = before;
    _compact = true;
    // A maximised or full-screen window cannot shrink: its states go first.
    _view->setWindowStates(Qt::WindowNoState);
    _view->setFlag(Qt::WindowStaysOnTopHint, true);
    _view->setGeometry(QRect(before.Geometry.topLeft(), QSize(WindowMinWidth, WindowMinHeight)));
    _view->setVisible(true);
}

void PlayerWindow::ExitCompactOverlay() {
    if (!_compact) return;
    _compact = false;
    _view->setFlag(Qt::WindowStaysOnTopHint, false);
    if (auto before = std::exchange(_beforeCompact, std::nullopt)) RestorePlacement(*before);
    // show() would also make the window normal again.
    _view->setVisible(true);
}

QRect PlayerWindow::FrameGeometry() const { return _view->frameGeometry(); }

void PlayerWindow::SetFrameGeometry(const QRect& rect) {
    if (rect.isEmpty()) return;
    // The frame margins are known only once the window is on the screen: before that they read
    // as zero and the rectangle is applied again when the window is first exposed.
    if (_view->isExposed()) _pendingFrame.reset();
    else _pendingFrame = rect;
    _view->setGeometry(GeometryForFrame(rect, _view->frameMargins()));
}

bool PlayerWindow::IsMaximized() const { return _view->windowStates().testFlag(Qt::WindowMaximized); }

bool PlayerWindow::IsMinimized() const { return _view->windowStates().testFlag(Qt::WindowMinimized); }

QSize PlayerWindow::OuterSize() const { return _view->frameGeometry().size(); }

void PlayerWindow::SetViewModel(PlayerViewModel* viewModel) {
    _viewModel = viewModel;
    _view->setInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(static_cast<QObject*>(viewModel))},
                                 {QStringLiteral("playerWindow"), QVariant::fromValue(static_cast<QObject*>(this))}});
    _view->setSource(ContentUrl());
    if (_view->status() == QQuickView::Error) {
        for (const auto& error : _view->errors()) qWarning("%s", qPrintable(error.toString()));
        throw std::runtime_error("The player overlay cannot be loaded.");
    }
    _video = _view->rootObject()->findChild<mpv::MpvVideoItem*>(QStringLiteral("video"));
}

QCoro::Task<> PlayerWindow::AttachClientAsync(std::shared_ptr<mpv::MpvClient> client) {
    if (!_video) throw std::runtime_error("The player window has no video item.");
    // The video item makes its render context with the window's next frame; the client's first
    // load waits for it there (on the pool), so nothing here waits for the UI thread's queue.
    _video->SetClient(std::move(client));
    co_return;
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _view.get()) return false;
    switch (event->type()) {
        case QEvent::Close:
            if (!_closed) {
                _saveTimer.stop();
                SaveCurrentWindowStats();
                _closed = true;
                emit destroying();
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat()) break;
            if (KeyboardIsTaken(_view->activeFocusItem())) _takenKeys.insert(key->key());
            else _takenKeys.erase(key->key());
            break;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() || _takenKeys.erase(key->key())) break;
            emit keyReleased(key->key(), static_cast<int>(key->modifiers()));
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto button = static_cast<QMouseEvent*>(event)->button();
            if (button != Qt::BackButton && button != Qt::ForwardButton) break;
            // In integrated mode the view model goes back, and the release is handled.
            bool back = _viewModel && _viewModel->UseIntegrationOperation();
            emit extraButtonReleased();
            return back;
        }
        case QEvent::Expose:
            if (_pendingFrame && _view->isExposed()) {
                QRect geometry = GeometryForFrame(*std::exchange(_pendingFrame, std::nullopt), _view->frameMargins());
                // Not over a presenter switch made in the meantime.
                bool normal = Presenter() == WindowPresenterKind::Overlapped && _view->windowStates() == Qt::WindowNoState;
                if (normal && geometry != _view->geometry()) _view->setGeometry(geometry);
            }
            break;
        case QEvent::Resize:
            emit sizeChanged(Presenter() == WindowPresenterKind::Overlapped ? _view->size() : _view->frameGeometry().size());
            _saveTimer.start();
            break;
        case QEvent::Move:
        case QEvent::WindowStateChange: _saveTimer.start(); break;
        default: break;
    }
    return false;
}

}  // namespace rz::app
