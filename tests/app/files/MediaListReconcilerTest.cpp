/*
 * Checks that a list can be brought to a wanted order in place, keeping the objects that stay, and
 * that the list owns its items. Each case fills a list, applies the wanted keys and compares the
 * final keys, object identity and the number of model signals. A separate test covers when removed
 * and remaining items are deleted.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include <map>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "app/files/MediaItemList.h"
#include "app/files/MediaListReconciler.h"

namespace rz::app::mediatest {
namespace {

class KeyedItem : public QObject {
public:
    explicit KeyedItem(std::string key) : Key(std::move(key)) {}
    std::string Key;
};

struct ReconcileCase {
    // Used as the test name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    std::vector<std::string> Before;
    std::vector<std::string> Wanted;
    std::vector<std::string> Unopenable;  // keys whose item cannot be created
    std::vector<std::string> After;
    // Numbers of rowsRemoved and rowsInserted signals, not of rows. Moves count as neither, and
    // AllGone expects 2 because its two rows go one at a time.
    int Removals, Insertions;
};

class MediaListReconcilerTest : public ::testing::TestWithParam<ReconcileCase> {
protected:
    MediaListReconcilerTest() { EnsureApplication(); }
};

TEST_P(MediaListReconcilerTest, KeepsTheObjectsThatStayAndEndsInTheWantedOrder) {
    const auto& c = GetParam();
    MediaItemList list;
    // Checks the model's signals as they are emitted and aborts the run on the first
    // inconsistency.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::map<std::string, QPointer<KeyedItem>> before;
    for (const auto& key : c.Before) {
        auto* item = new KeyedItem(key);
        list.Insert(list.Count(), item);
        before[key] = item;
    }
    // The spies are attached after the list is filled, so the setup's own insertions are not
    // counted.
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    int created = 0;
    MediaListReconciler<KeyedItem, std::string> reconciler;
    reconciler.KeyOfItem = [](const KeyedItem& item) { return item.Key; };
    reconciler.KeyOfWanted = [](const std::string& key) { return key; };
    reconciler.Create = [&](const std::string& key) -> KeyedItem* {
        for (const auto& bad : c.Unopenable)
            if (bad == key) return nullptr;
        ++created;
        return new KeyedItem(key);
    };
    reconciler.Apply(list, c.Wanted);

    std::vector<std::string> keys;
    for (auto* item : list.ItemsAs<KeyedItem>()) keys.push_back(item->Key);
    EXPECT_EQ(keys, c.After);
    // Equal keys are not enough: a kept entry must be the same object, or views would lose what is
    // bound to it.
    for (auto* item : list.ItemsAs<KeyedItem>())
        if (before.contains(item->Key)) { EXPECT_EQ(before[item->Key].data(), item) << item->Key << " was rebuilt"; }
    EXPECT_EQ(removed.count(), c.Removals);
    EXPECT_EQ(inserted.count(), c.Insertions);
    EXPECT_EQ(created, c.Insertions);
    EXPECT_EQ(reset.count(), 0);
}

// In RemovedInsertedAndMoved, a, b, c, d becomes e, d, b: a and c go (2 removals), e is created (1
// insertion), and d passes b by a move that counts as neither. In UnopenableEntryLeavesNoGap, x
// yields null, so a and b close up in front of c with 2 insertions.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaListReconcilerTest,
    ::testing::Values(
        ReconcileCase{"FromEmpty", {}, {"a", "b", "c"}, {}, {"a", "b", "c"}, 0, 3},
        ReconcileCase{"Unchanged", {"a", "b", "c"}, {"a", "b", "c"}, {}, {"a", "b", "c"}, 0, 0},
        ReconcileCase{"AllGone", {"a", "b"}, {}, {}, {}, 2, 0},
        ReconcileCase{"PlayedAgainMovesToTheTop", {"a", "b", "c", "d"}, {"c", "a", "b", "d"}, {}, {"c", "a", "b", "d"}, 0, 0},
        ReconcileCase{"NewFirstOthersKeepTheirOrder", {"b", "c"}, {"a", "b", "c"}, {}, {"a", "b", "c"}, 0, 1},
        ReconcileCase{"RemovedInsertedAndMoved", {"a", "b", "c", "d"}, {"e", "d", "b"}, {}, {"e", "d", "b"}, 2, 1},
        ReconcileCase{"Reversed", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}, {}, {"d", "c", "b", "a"}, 0, 0},
        ReconcileCase{"UnopenableEntryLeavesNoGap", {"c"}, {"x", "a", "b", "c"}, {"x"}, {"a", "b", "c"}, 0, 2},
        ReconcileCase{"RepeatedWantedKeyListedOnce", {}, {"a", "b", "a"}, {}, {"a", "b"}, 0, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MediaItemListTest, RemovedItemsAreDeletedLaterAndTheListOwnsWhatItHolds) {
    EnsureApplication();
    QPointer<KeyedItem> kept, dropped;
    {
        MediaItemList list;
        list.Insert(0, kept = new KeyedItem("a"));
        list.Insert(1, dropped = new KeyedItem("b"));
        EXPECT_TRUE(list.Remove(dropped.data()));
        // The object still exists here, but the list no longer holds it, so a second removal
        // reports false.
        EXPECT_FALSE(list.Remove(dropped.data()));
        EXPECT_FALSE(dropped.isNull()) << "a removed item survives until the event loop runs";
        EXPECT_TRUE(WaitFor([&] { return dropped.isNull(); }));
        EXPECT_EQ(list.Count(), 1);
    }
    // No event loop has run since the block ended, so the list's destructor must delete its items
    // at once, not later.
    EXPECT_TRUE(kept.isNull());
}

}  // namespace
}  // namespace rz::app::mediatest
