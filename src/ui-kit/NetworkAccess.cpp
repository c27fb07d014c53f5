#include "ui-kit/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>

namespace rz::kit {
namespace {

class SerialAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkRequest serial(request);
        serial.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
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
