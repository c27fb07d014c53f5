#pragma once

#include <QQmlNetworkAccessManagerFactory>

class QQmlEngine;

namespace rz::kit {

// The network access of QML engines (pictures of Image items and other remote sources): a plain
// manager that never pipelines HTTP requests. Qt Quick asks for pipelining on every picture, and a
// server or proxy that drops a pipelined request makes the later answers land on the wrong pictures.
class NetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;

    // Gives the engine the shared factory unless it has one already (before it loads any QML).
    static void Install(QQmlEngine& engine);
};

}  // namespace rz::kit
