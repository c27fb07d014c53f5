/*
 * Checks a list model that is filled page by page. A load takes a ticket from BeginLoad and hands
 * it back with its items to AppendPage, which refuses tickets issued before a Reset. The tests
 * also follow the lifetime of the items, which the model takes over even when it refuses them.
 */
#include "ui-kit/PagedListModel.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <vector>

namespace rz::kit {
namespace {

// The objects have no parent, so whoever receives them must delete them.
std::vector<QObject*> Objects(int count) {
    std::vector<QObject*> out;
    for (int i = 0; i < count; ++i) out.push_back(new QObject());
    return out;
}

TEST(PagedListModelTest, APageShorterThanThePageSizeEndsTheList) {
    struct Case {
        const char* Name;
        std::vector<int> Pages;
        int Count;
        bool Ended;
    };
    const Case cases[] = {
        {"120 items in pages of 50", {50, 50, 20}, 120, true},
        {"exactly 50: the list stays open", {50}, 50, false},
        {"exactly 50, then nothing", {50, 0}, 50, true},
        {"nothing", {0}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PagedListModel model(50);
        std::vector<int> starts;
        for (int size : c.Pages) {
            // Read before the page is appended: pages of 50, 50 and 20 start at 0, 50 and 100, and
            // the 20 then ends the list.
            starts.push_back(model.NextStartIndex());
            EXPECT_TRUE(model.AppendPage(model.BeginLoad(), Objects(size)));
        }
        EXPECT_EQ(model.Count(), c.Count);
        EXPECT_EQ(model.rowCount(), c.Count);
        EXPECT_EQ(model.IsEnd(), c.Ended);
        for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], static_cast<int>(i) * 50);
    }
}

TEST(PagedListModelTest, AResetDropsTheAnswerOfALoadStillInFlight) {
    PagedListModel model(30);
    ASSERT_TRUE(model.AppendPage(model.BeginLoad(), Objects(30)));
    // A QPointer turns null once its object is destroyed, which makes the deletion visible.
    QPointer<QObject> first = model.At(0);
    auto ticket = model.BeginLoad();  // a load starts
    model.Reset();                    // and the list is emptied for new content
    EXPECT_EQ(model.Count(), 0);
    EXPECT_FALSE(model.IsEnd());
    // No event loop runs in this test, so deletions posted with deleteLater happen only when they
    // are flushed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    auto late = Objects(2);
    QPointer<QObject> lateItem = late[0];
    // Created after the Reset, so only signals caused by the late answer are counted.
    QSignalSpy counted(&model, &PagedListModel::countChanged);
    EXPECT_FALSE(model.AppendPage(ticket, std::move(late)));
    EXPECT_EQ(model.Count(), 0);
    EXPECT_FALSE(model.IsEnd());  // the stale short page ends nothing
    EXPECT_EQ(counted.count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lateItem.isNull());
    EXPECT_TRUE(model.AppendPage(model.BeginLoad(), Objects(1)));
    EXPECT_EQ(model.Count(), 1);
}

TEST(PagedListModelTest, TheCallerDecidesTheEndWhenItemsWereSkippedOrNoListCame) {
    PagedListModel model(30);
    // The explicit false overrides the page size rule; by that rule 0 items out of 30 would end
    // the list.
    EXPECT_TRUE(model.AppendPage(model.BeginLoad(), Objects(0), false));  // a reply without a list
    EXPECT_FALSE(model.IsEnd());
    EXPECT_TRUE(model.AppendPage(model.BeginLoad(), Objects(3), false));  // 30 came, 27 were duplicates
    EXPECT_FALSE(model.IsEnd());
    EXPECT_EQ(model.Count(), 3);
}

TEST(PagedListModelTest, QmlReadsEachRowAsItsItemAndRemovedRowsGo) {
    PagedListModel model(10);
    auto items = Objects(3);
    auto* middle = items[1];
    model.AppendPage(model.BeginLoad(), items);
    // The role is looked up by the name that QML delegates use, so its number may change freely.
    auto role = model.roleNames().key("item");
    EXPECT_EQ(model.data(model.index(1), role).value<QObject*>(), middle);
    // A row past the end gives null.
    EXPECT_EQ(model.get(5), nullptr);
    EXPECT_TRUE(model.Remove(middle));
    EXPECT_FALSE(model.Remove(middle));
    EXPECT_EQ(model.Count(), 2);
    // The third item has moved up into row 1.
    EXPECT_NE(model.get(1), middle);
}

}  // namespace
}  // namespace rz::kit
