/*
 * Passes whenever the test executable builds, links and starts.
 */
#include <gtest/gtest.h>
TEST(Smoke, Builds) { SUCCEED(); }
