#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// One application object for the whole executable, without a display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char runtime[] = "/tmp/rz-runtime-XXXXXX";
    if (!getenv("XDG_RUNTIME_DIR") && mkdtemp(runtime)) setenv("XDG_RUNTIME_DIR", runtime, 1);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
