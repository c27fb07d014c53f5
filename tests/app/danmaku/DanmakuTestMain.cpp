#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// One application object: the view models' coroutines resume on its loop; windows are offscreen.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
