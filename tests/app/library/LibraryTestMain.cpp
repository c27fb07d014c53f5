#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/library/items/ProductItemViewModel.h"

// One application object for the whole executable: the view models' coroutines resume on its loop.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
