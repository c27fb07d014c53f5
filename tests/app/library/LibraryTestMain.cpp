#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// One application object for the whole executable: the view models' coroutines resume on its loop
// and the page tests show windows (offscreen unless a display is asked for).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
