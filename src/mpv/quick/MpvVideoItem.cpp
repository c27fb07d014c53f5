/*
 * Shows libmpv's video in a Qt Quick scene by letting it draw into the item's framebuffer object
 * on the render thread. The renderer picks up the client in synchronize, creates the render
 * context while a GL context is current and draws when Qt asks for a frame. Wake-ups run the other
 * way: libmpv's update callback reaches the item through the shared Link, which queues update() on
 * the UI thread. A release request from the client takes the same path and makes the next render
 * free the context for good.
 */
#include "mpv/quick/MpvVideoItem.h"

#include <atomic>
#include <mutex>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QtQml/qqml.h>
#include <mpv/render_gl.h>
#include <spdlog/spdlog.h>

namespace rz::mpv {

// Shared by the item (UI thread), its renderer (render thread) and libmpv's callbacks (any thread).
struct MpvVideoItem::Link {
    // Guards Item. The item's destructor clears the pointer under this lock, so a callback on
    // another thread either finishes posting first or finds null.
    std::mutex Mutex;
    MpvVideoItem* Item = nullptr;
    std::atomic<bool> ReleaseRequested{false};

    // Only schedules a repaint; libmpv forbids calling its API from the callback.
    void ScheduleUpdate() {
        std::lock_guard lock(Mutex);
        if (Item) QMetaObject::invokeMethod(Item, [item = Item] { item->update(); }, Qt::QueuedConnection);
    }
};

namespace {

void* GetProcAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(QByteArray(name))) : nullptr;
}

void OnMpvUpdate(void* link) { static_cast<MpvVideoItem::Link*>(link)->ScheduleUpdate(); }

}  // namespace

class MpvVideoRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvVideoRenderer(std::shared_ptr<MpvVideoItem::Link> link) : _link(std::move(link)) {}

    ~MpvVideoRenderer() override { Release(); }

    void synchronize(QQuickFramebufferObject* item) override {
        auto* video = static_cast<MpvVideoItem*>(item);
        // Qt blocks the UI thread during synchronize, so the item's _client can be read without a
        // lock. The first client seen is kept; a later SetClient does not replace it in this
        // renderer.
        if (!_client && video->_client && !_released) _client = video->_client;
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        if (!_context && _client && !_released) CreateContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override {
        if (_link->ReleaseRequested) Release();
        // Tried again on each frame while there is no context, since CreateContext may come back
        // without one.
        if (!_context && _client && !_released) CreateContext();
        if (!_context) return;
        QOpenGLFramebufferObject* fbo = framebufferObject();
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(_context, params);
        // libmpv leaves GL state changed, and Qt Quick's own drawing relies on the defaults.
        QQuickOpenGLUtils::resetOpenGLState();
        mpv_render_context_report_swap(_context);
    }

private:
    void CreateContext() {
        mpv_opengl_init_params glInit{&GetProcAddress, nullptr};
        const char* api = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(api)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        // Weak, so the callback handed to the client does not keep the Link alive. The flag is set
        // before the repaint is queued, so the render that follows sees it.
        std::weak_ptr<MpvVideoItem::Link> weak = _link;
        _context = _client->CreateRenderContext(params, [weak] {
            if (auto link = weak.lock()) {
                link->ReleaseRequested = true;
                link->ScheduleUpdate();
            }
        });
        if (!_context) return;
        // The raw pointer stays valid because the renderer shares ownership of the Link and
        // Release unhooks the callback before freeing the context.
        mpv_render_context_set_update_callback(_context, &OnMpvUpdate, _link.get());
        std::lock_guard lock(_link->Mutex);
        if (_link->Item)
            QMetaObject::invokeMethod(
                _link->Item,
                [item = _link->Item] {
                    item->_hasRenderContext = true;
                    emit item->renderContextCreated();
                },
                Qt::QueuedConnection);
    }

    // Render thread with the GL context current.
    void Release() {
        if (_context) {
            mpv_render_context_set_update_callback(_context, nullptr, nullptr);
            _client->FreeRenderContext(_context);
            _context = nullptr;
        }
        // A requested release is final: _released keeps synchronize from taking a client again and
        // render from building a new context.
        if (_link->ReleaseRequested) {
            _released = true;
            _client.reset();
        }
    }

    std::shared_ptr<MpvVideoItem::Link> _link;
    std::shared_ptr<MpvClient> _client;
    mpv_render_context* _context = nullptr;
    bool _released = false;
};

MpvVideoItem::MpvVideoItem(QQuickItem* parent) : QQuickFramebufferObject(parent), _link(std::make_shared<Link>()) {
    _link->Item = this;
}

MpvVideoItem::~MpvVideoItem() {
    std::lock_guard lock(_link->Mutex);
    _link->Item = nullptr;
}

void MpvVideoItem::UseOpenGL() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

void MpvVideoItem::RegisterQmlType() { qmlRegisterType<MpvVideoItem>("RarezoRurozo.Mpv", 1, 0, "MpvVideoItem"); }

void MpvVideoItem::SetClient(std::shared_ptr<MpvClient> client) {
    _client = std::move(client);
    update();
}

// The renderer gets the Link and not the item, because it lives on the render thread and may
// outlast the item.
QQuickFramebufferObject::Renderer* MpvVideoItem::createRenderer() const { return new MpvVideoRenderer(_link); }

}  // namespace rz::mpv
