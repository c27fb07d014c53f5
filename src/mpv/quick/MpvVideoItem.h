#pragma once

#include <memory>

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "mpv/MpvClient.h"

namespace rz::mpv {

// Draws the video of one MpvClient through libmpv's OpenGL render API straight into the window's
// render target, in the item's place in the scene (no framebuffer of its own, no copy of the frame).
// libmpv fills the whole target, so the item must fill its window; items above it draw over the
// video, items below it are covered. The client must use vo "libmpv"; load files only after
// renderContextCreated (before that libmpv has nowhere to draw). The window must use OpenGL (call
// UseOpenGL() before the first window) or Qt Quick's software renderer, where libmpv converts and
// scales each frame on the CPU, straight into the window's picture where the frame covers it whole
// (else into a picture of its own that the window's painter copies).
class MpvVideoItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);
    ~MpvVideoItem() override;

    // Sets the graphics API of Qt Quick to OpenGL; call before any window is created.
    static void UseOpenGL();
    // Registers the module RarezoRurozo.Mpv 1.0 (the item MpvVideoItem) with the process; once is
    // enough, more calls do nothing.
    static void RegisterQmlType();

    void SetClient(std::shared_ptr<MpvClient> client);

    struct Link;
    std::shared_ptr<MpvClient> Client() const { return _client; }
    bool HasRenderContext() const { return _hasRenderContext; }

signals:
    // The render context exists (emitted on the UI thread); files may be loaded now.
    void renderContextCreated();
    // libmpv has a new picture: the window draws a frame for it (UI thread, after update()).
    void frameRequested();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    friend class MpvVideoNode;

    std::shared_ptr<MpvClient> _client;
    std::shared_ptr<Link> _link;
    bool _hasRenderContext = false;
};

}  // namespace rz::mpv
