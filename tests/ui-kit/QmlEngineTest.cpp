#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <memory>
#include <vector>

#include "ui-kit/QmlEngine.h"

namespace rz::kit {
namespace {

// Rows of cards over a view model's rows, each row a list of its own over its own object (as its row
// view model). A view model that goes while its page is shown (a test's, or one replaced) has the lists
// let go of their items with deleteLater: an item without a parent is put under the application.
constexpr const char* kRows = R"(
import QtQuick
Item {
    ListView {
        width: 200; height: 200
        model: rows ? rows.objectName.length : 0
        delegate: Item {
            objectName: "row"
            width: 200; height: 40
            QtObject { id: cards; property int count: 3 }
            ListView {
                anchors.fill: parent
                orientation: ListView.Horizontal
                model: cards.count
                delegate: Item { objectName: "card"; width: 40; height: 40 }
            }
        }
    }
}
)";

// The delegates a view let go of wait for the event loop; the engine deletes them before it goes, so
// that none is deleted after it (a heap corruption) nor animates in it while waiting.
TEST(QmlEngineTest, ItemsThatViewsLetGoAreDeletedWhileTheirEngineLives) {
    auto engine = std::make_unique<QmlEngine>();
    auto rows = std::make_unique<QObject>();
    rows->setObjectName(QStringLiteral("abc"));
    engine->rootContext()->setContextProperty(QStringLiteral("rows"), rows.get());
    QQmlComponent component(engine.get());
    component.setData(kRows, QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();

    std::vector<QPointer<QObject>> made;
    // Delegates are QObject children of nothing: found through the items' visual children.
    std::vector<QQuickItem*> open{qobject_cast<QQuickItem*>(root.get())};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        if (item->objectName() == QLatin1String("row") || item->objectName() == QLatin1String("card"))
            made.emplace_back(item);
        for (auto* child : item->childItems()) open.push_back(child);
    }
    ASSERT_EQ(made.size(), 3u + 3u * 3u);

    int deletedWhileEngineLived = 0;
    int deletedAfter = 0;
    QPointer<QQmlEngine> alive(engine.get());
    for (auto& object : made)
        QObject::connect(object.data(), &QObject::destroyed,
                         [&] { ++(alive ? deletedWhileEngineLived : deletedAfter); });

    rows.reset();
    root.reset();
    QCoreApplication::processEvents();
    int waiting = 0;
    for (auto& object : made) waiting += object ? 1 : 0;
    EXPECT_GT(waiting, 0) << "the rows wait for deferred deletion, under the application";

    engine.reset();
    for (auto& object : made) EXPECT_FALSE(object) << "left after its engine";
    EXPECT_EQ(deletedAfter, 0);
    EXPECT_GT(deletedWhileEngineLived, 0);
}

}  // namespace
}  // namespace rz::kit
