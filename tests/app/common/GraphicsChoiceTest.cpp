/*
 * Checks by table when DrawsInSoftware picks software drawing from the facts about the display.
 */
#include <gtest/gtest.h>

#include "app/common/GraphicsProbe.h"

namespace rz::app {
namespace {

TEST(GraphicsChoiceTest, SoftwareOnlyWhereX11HasNoOpenGLDriverAndTheUserChoseNothing) {
    struct Case {
        const char* Name;
        GraphicsFacts Facts;
        bool Software;
    };
    // The facts are the platform, whether the user chose a backend, whether software OpenGL is
    // forced, and whether rendering is direct. The user's choice wins: {"xcb", true, true, true}
    // gives false, though the same facts without it give true.
    const Case cases[] = {
        {"X11 with direct rendering", {"xcb", false, false, true}, false},
        {"X11 without direct rendering (Xvfb, Xvnc)", {"xcb", false, false, false}, true},
        {"X11, software OpenGL forced", {"xcb", false, true, true}, true},
        {"the user's backend without direct rendering", {"xcb", true, false, false}, false},
        {"the user's backend with software OpenGL forced", {"xcb", true, true, true}, false},
        {"Wayland", {"wayland", false, false, false}, false},
        {"Wayland, software OpenGL forced", {"wayland", false, true, false}, false},
        {"no display", {"offscreen", false, false, false}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawsInSoftware(c.Facts), c.Software) << c.Name;
}

}  // namespace
}  // namespace rz::app
