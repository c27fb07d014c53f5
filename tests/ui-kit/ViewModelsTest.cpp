/*
 * Checks that QML and C++ get the same registered object from ViewModels, and null for a name that
 * has none.
 */
#include "ui-kit/ViewModels.h"

#include <gtest/gtest.h>

#include "QmlHarness.h"

namespace rz::kit {
namespace {

TEST(ViewModelsTest, QmlGetsTheRegisteredObjectAndKeepsItOwnedByCpp) {
    QObject page;
    page.setObjectName("page-vm");
    ViewModels::Register("TestPageViewModel", [&page] { return &page; });
    test::QmlHarness harness;
    QObject* root = harness.Create(R"(
        import QtQuick
        import RarezoRurozo.Kit
        Item {
            property var vm: ViewModels.get("TestPageViewModel")
            property var missing: ViewModels.get("NoSuchViewModel")
        })");
    ASSERT_NE(root, nullptr) << harness.Warnings().join("\n").toStdString();
    EXPECT_EQ(root->property("vm").value<QObject*>(), &page);
    EXPECT_EQ(root->property("missing").value<QObject*>(), nullptr);
    EXPECT_EQ(QQmlEngine::objectOwnership(&page), QQmlEngine::CppOwnership);
    // The registered lambda holds a reference to page, which lives on this stack, so the name must
    // go before the test returns.
    ViewModels::Unregister("TestPageViewModel");
    EXPECT_EQ(ViewModels::Get("TestPageViewModel"), nullptr);
}

}  // namespace
}  // namespace rz::kit
