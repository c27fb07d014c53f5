#include <QGuiApplication>
#include <gtest/gtest.h>

#include "mpv/quick/MpvVideoItem.h"

// The player's tests need a GUI application: the window tests open real windows under Xvfb, the
// others run offscreen.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    rz::mpv::MpvVideoItem::UseOpenGL();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
