#pragma once

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

#include "app/common/models/ConnectorConfig.h"
#include "ui-kit/ImageEx.h"

namespace rz::app {

// Which requests of a cover carry what, and where its cache files go.
class CoverRequest {
public:
    // The configuration id when it is well-formed for a folder name, else empty.
    static std::string CacheSubFolder(const std::optional<ConnectorConfig>& config);
    // That folder of the open configuration; empty while none is open.
    static std::string OpenConfigFolder();
    // The Emby authorisation goes only to the current server's (or a backup line's) own scheme,
    // host and port, and only for an address with the path segment "emby/".
    static bool ShouldSendEmbyAuthorization(const QUrl& source, const std::vector<std::string>& serverOrigins);
    // "MediaBrowser Token=..." of an Emby configuration; empty without a token.
    static std::string EmbyAuthorizeHeader(const EmbyConnectorConfig& config, const std::string& deviceId,
                                           const std::string& version);
    // The headers of a cover request for the open configuration.
    static core::HttpHeaders HeadersFor(const QUrl& source);
};

// A cover drawn at its decode width.
class BasicCoverImage : public rz::kit::ImageEx {
    Q_OBJECT
    QML_ELEMENT
public:
    using kit::ImageEx::ImageEx;

protected:
    std::string GetCacheSubFolder() const override;
    core::HttpHeaders GetHeaders() const override;
    QImage DrawImage(QImage bitmap) override;
};

// A cover with a soft, blurred and mirrored extension that fades out of the picture.
class BlurCoverImage : public rz::kit::ImageEx {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double offset READ Offset WRITE SetOffset NOTIFY offsetChanged)
public:
    explicit BlurCoverImage(QQuickItem* parent = nullptr);
    double Offset() const { return _offset; }
    void SetOffset(double offset);
    bool ShouldAppendOffsetHeight = true;

signals:
    void offsetChanged();

protected:
    std::string GetCacheSubFolder() const override;
    core::HttpHeaders GetHeaders() const override;
    QImage DrawImage(QImage bitmap) override;

private:
    double _offset = 0.4;
};

}  // namespace rz::app
