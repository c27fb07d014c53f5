#include "ui-kit/NetworkAccess.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QTimer>

#include <optional>
#include <string>

#include <spdlog/spdlog.h>

#include "ui-kit/ImageCache.h"

namespace rz::kit {
namespace {

// A reply that failed before it went anywhere: its error and end are signalled from the event loop,
// as a network reply's are.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, const QString& why,
                 QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setError(ContentAccessDenied, why);
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(ContentAccessDenied);
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

// The bytes of a data: address ("data:[<type>][;base64],<data>"); nothing when it does not read.
std::optional<QByteArray> DataOf(const QUrl& url) {
    const QByteArray text = url.toString(QUrl::FullyEncoded).toLatin1();
    const qsizetype comma = text.indexOf(',');
    if (!text.startsWith("data:") || comma < 0) return std::nullopt;
    const QByteArray head = text.mid(5, comma - 5);
    QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (!head.endsWith(";base64")) return data;
    auto decoded = QByteArray::fromBase64Encoding(data);
    if (!decoded) return std::nullopt;
    return *decoded;
}

// Why a QML engine may not have what the address names; empty when it may.
QString RefusalOf(const QUrl& url) {
    if (url.scheme() != QLatin1String("data")) return QStringLiteral("Remote pictures are not fetched by QML.");
    // Larger than a picture may be, the base64 text alone is not decoded.
    if (qsizetype(url.toString(QUrl::FullyEncoded).size()) / 4 * 3 > qsizetype(MaxPictureBytes))
        return QStringLiteral("The picture is too large.");
    const auto data = DataOf(url);
    if (!data) return QStringLiteral("The data address does not read.");
    const qint64 cost = DecodeCost(data->toStdString(), QSize());
    if (cost < 0) return QStringLiteral("The data is not a picture.");
    if (cost == 0) return QStringLiteral("The picture is too large.");
    return {};
}

class SerialAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkRequest serial(request);
        serial.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
        if (const QString why = RefusalOf(request.url()); !why.isEmpty()) {
            spdlog::debug("QML was refused {}: {}",
                          request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).left(120).toStdString(),
                          why.toStdString());
            return new RefusedReply(operation, serial, why, this);
        }
        return QNetworkAccessManager::createRequest(operation, serial, data);
    }
};

}  // namespace

// Called by the engine on any of its threads (the picture reader's too).
QNetworkAccessManager* NetworkAccessFactory::create(QObject* parent) { return new SerialAccessManager(parent); }

void NetworkAccessFactory::Install(QQmlEngine& engine) {
    static NetworkAccessFactory factory;
    if (!engine.networkAccessManagerFactory()) engine.setNetworkAccessManagerFactory(&factory);
}

}  // namespace rz::kit
