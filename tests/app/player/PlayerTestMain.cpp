#include <QGuiApplication>
#include <gtest/gtest.h>

#include "app/shell/SourceKindRegistration.h"
#include "mpv/quick/MpvVideoItem.h"

// The player's tests need a GUI application: the window tests open real windows under Xvfb, the
// others run offscreen.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    rz::mpv::MpvVideoItem::UseOpenGL();
    // The source kinds, as the program registers them before its first request.
    rz::app::RegisteredSourceKinds();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
