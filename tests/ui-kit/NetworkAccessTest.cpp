// The network access the kit gives QML engines: no HTTP pipelining, and an engine's own factory stays.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>

#include <memory>

#include "ui-kit/KitModule.h"
#include "ui-kit/NetworkAccess.h"
#include "ui-kit/QmlEngine.h"

namespace rz::kit {
namespace {

TEST(NetworkAccessTest, AnEngineFetchesWithoutPipeliningUnlessItBroughtItsOwnAccess) {
    kit::QmlEngine engine;
    InitializeKit(engine);
    ASSERT_NE(engine.networkAccessManagerFactory(), nullptr);
    auto* manager = engine.networkAccessManager();
    ASSERT_NE(manager, nullptr);
    // Qt Quick asks for pipelining on each picture; the request that goes out does not pipeline.
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:9/picture.png")));
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
    std::unique_ptr<QNetworkReply> reply(manager->get(request));
    EXPECT_FALSE(reply->request().attribute(QNetworkRequest::HttpPipeliningAllowedAttribute).toBool());
    reply->abort();

    NetworkAccessFactory own;
    QQmlEngine other;
    other.setNetworkAccessManagerFactory(&own);
    InitializeKit(other);
    EXPECT_EQ(other.networkAccessManagerFactory(), &own);
}

}  // namespace
}  // namespace rz::kit
