// Test helper: SingleInstanceProbe <key> <activations> <timeout-ms> [arguments...]
// Owner: prints "owner", then one line "activation <JSON array>" per activation received, and exits
// with 0 after the given number of activations (3 when the timeout passes first; 4 when an
// activation arrives on another thread than the owner's).
// Non-owner: redirects its arguments to the owner; exits with 10 on success, 11 on failure.
// A failing registration exits with 12.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <key> <activations> <timeout-ms> [arguments...]\n", argv[0]);
        return 2;
    }
    const auto key = args[1].toStdString();
    const int expected = args[2].toInt();
    const int timeoutMs = args[3].toInt();
    const QStringList forwarded = args.mid(4);

    rz::platform::SingleInstance instance;
    bool owner = false;
    try {
        owner = instance.FindOrRegister(key);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "register failed: %s\n", e.what());
        return 12;
    }

    if (!owner) {
        try {
            instance.RedirectActivation(forwarded, std::chrono::milliseconds(timeoutMs));
            std::printf("redirected\n");
            return 10;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "redirect failed: %s\n", e.what());
            return 11;
        }
    }

    int received = 0;
    QObject::connect(&instance, &rz::platform::SingleInstance::Activated, &app, [&](const QStringList& list) {
        if (QThread::currentThread() != app.thread()) QCoreApplication::exit(4);
        QJsonArray array;
        for (const auto& a : list) array.append(a);
        std::printf("activation %s\n", QJsonDocument(array).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        if (++received >= expected) QCoreApplication::exit(0);
    });
    QTimer::singleShot(timeoutMs, &app, [] { QCoreApplication::exit(3); });
    std::printf("owner\n");
    std::fflush(stdout);
    return app.exec();
}
