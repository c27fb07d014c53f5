#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "platform/TrayMenu.h"

namespace rz::platform::test {
namespace {

TEST(TrayMenuTest, RefusesBadArgumentsBeforeLookingForATray) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    QIcon icon(pixmap);
    EXPECT_THROW(TrayMenu(QIcon(), "RarezoRurozo"), std::invalid_argument);
    EXPECT_THROW(TrayMenu(icon, QString(129, 'x')), std::invalid_argument);
    // The offscreen platform has no tray host: the tray is unsupported and the program goes on.
    EXPECT_THROW(TrayMenu(icon, QString(128, 'x')), std::runtime_error);
}

}  // namespace
}  // namespace rz::platform::test
