// The network access the kit gives QML engines: no HTTP pipelining, an engine's own factory stays,
// and nothing but a data: picture the kit's decoder takes whole is had through it.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>
#include <string>

#include "core/QrCode.h"
#include "support/PictureBombs.h"
#include "ui-kit/ImageCache.h"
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

TEST(NetworkAccessTest, OnlyADataPictureTheDecoderTakesWholeIsHad) {
    kit::QmlEngine engine;
    InitializeKit(engine);
    const auto data = [](const std::string& bytes) {
        return QUrl(QStringLiteral("data:image/png;base64,") +
                    QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64()));
    };
    // The largest QR code a server's text can make, drawn as the sign-in panels draw theirs.
    const std::string qr = core::RenderQrCodePng(std::string(1200, 'x'), core::QrErrorLevel::Q, 20);
    const struct {
        const char* name;
        QUrl url;
        bool had;
    } kCases[] = {
        {"a QR code", data(qr), true},
        {"a remote picture", QUrl(QStringLiteral("http://127.0.0.1:9/picture.png")), false},
        {"a secure remote picture", QUrl(QStringLiteral("https://127.0.0.1:9/picture.png")), false},
        {"a picture whose header claims 30000x30000", data(rz::test::PngHeaderBytes({30000, 30000})), false},
        {"a picture larger than a picture may be",
         data(rz::test::PaddedPngBytes(rz::test::ArtBytes({8, 8}, "png"), MaxPictureBytes)), false},
        {"garbage", data(std::string(64, 'x')), false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QNetworkReply> reply(engine.networkAccessManager()->get(QNetworkRequest(c.url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        ASSERT_TRUE(reply->isFinished() || finished.wait(5000));
        EXPECT_EQ(reply->error() == QNetworkReply::NoError, c.had) << reply->errorString().toStdString();
        if (c.had) {
            EXPECT_EQ(reply->readAll().size(), qsizetype(qr.size()));
        }
    }
}

}  // namespace
}  // namespace rz::kit
