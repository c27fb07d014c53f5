#include <QApplication>
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "support/SessionBus.h"

namespace {
rz::test::PrivateSessionBus* g_bus = nullptr;
}

namespace rz::platform::test {
const QByteArray& SessionBusAddress() { return g_bus->Address(); }
}  // namespace rz::platform::test

// The desktop stand-ins need a widgets application (the tray's menu) and run offscreen, on one
// private session bus: the process keeps its first session bus connection.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rz::test::PrivateSessionBus bus;
    g_bus = &bus;
    return RUN_ALL_TESTS();
}
