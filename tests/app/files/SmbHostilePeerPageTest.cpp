/*
 * Drives the SMB files page against an EndlessFolderPeer whose folders misbehave by path: one
 * never ends, one cannot be read, one stalls and one gets a forged reply. A healthy folder is
 * opened first, so the peer's folder record 0 belongs to the set-up and a test's own listings
 * start at 1. The tests then compare what the page shows (failure, items, segments, tips) with
 * what the peer recorded about opened and closed folders. Loads that finish are awaited as tasks;
 * loads that stall are started through commands and followed with WaitUntil, since awaiting them
 * would block the test.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <string>
#include <vector>

#include "EndlessFolderPeer.h"
#include "FilesTestSupport.h"
#include "app/files/FileFailure.h"
#include "app/files/FilesPageViewModel.h"
#include "fileshare/smb2/ListingBounds.h"

namespace rz::app::test {
namespace {

using namespace smb2;

class SmbHostilePeerPageTest : public ::testing::Test {
protected:
    // The configuration has to be in place before InitializeAsync, which connects with it. If the
    // last assertion fails, GoogleTest skips the test body, so the tests may rely on a page with
    // items.
    void SetUp() override {
        fixture.SetConfig(FilesFixture::MakeConfig("smb-endless", ConnectorType::Smb, peer.ConfigDetail()));
        page = fixture.Get<SmbFilesPageViewModel>();
        // The redirect makes the first load open a folder instead of the root, which is why the
        // peer has exactly one folder on record when a test begins.
        page->RedirectPath = "Media\\Start";
        Await(page->InitializeAsync());
        ASSERT_TRUE(page->Items()) << page->FailureText().toStdString();
    }

    // Gives the paths behind the path bar, root first. The root's path is the empty string, so the
    // folder Media yields {"", "Media"}.
    std::vector<std::string> SegmentData() const {
        std::vector<std::string> data;
        for (auto* segment : page->Segments()) data.push_back(segment->Data());
        return data;
    }

    // Members are destroyed in reverse order, so the page and the fixture go before the peer they
    // talk to. The peer must also exist first because SetUp puts its ConfigDetail into the
    // configuration.
    EndlessFolderPeer peer;
    FilesFixture fixture;
    std::shared_ptr<SmbFilesPageViewModel> page;
};

// The peer keeps sending entries, so the load can finish only because the client gives up at its
// bound. That must come out as a failure with its own kind, not as a shortened list.
TEST_F(SmbHostilePeerPageTest, AFolderThatNeverEndsStopsAtItsBoundAndSaysSo) {
    Await(page->LoadPathAsync("Media"));
    EXPECT_FALSE(page->IsLoading());
    ASSERT_TRUE(page->IsLoadFailed()) << (page->Items() ? page->Items()->size() : 0) << " items";
    // A failed folder must not pass for an empty one: the page would otherwise say there is
    // nothing in it.
    EXPECT_FALSE(page->IsItemsEmpty());
    ASSERT_TRUE(page->Failure());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::ListingLimit);
    ASSERT_TRUE(page->Failure()->Limit);
    EXPECT_EQ(page->Failure()->Limit->Kind, ListingLimitExceeded::Kind::DirectoryEntries);
    // The sentence names the bound.
    QString text = page->FailureText();
    EXPECT_NE(text, FileFailure(FileFailureKind::Unknown).Text());
    // The number is written in the user's locale, for example "100,000", so the group separators
    // are taken out before the search. remove() changes the local copy in place, and the tip below
    // is therefore compared with a fresh FailureText().
    EXPECT_TRUE(text.remove(QLocale().groupSeparator()).contains("100000")) << text.toStdString();
    // The path bar already stands on the folder that failed, not on the one shown before.
    EXPECT_EQ(SegmentData(), (std::vector<std::string>{"", "Media"}));
    ASSERT_EQ(fixture.Window().Tips.size(), 1u);
    EXPECT_EQ(fixture.Window().Tips[0].first, page->FailureText());
    // The folder's handle is closed although its listing failed.
    EXPECT_TRUE(WaitUntil([&] { return peer.Folders().back().ClosedAfter >= 0; }));
}

TEST_F(SmbHostilePeerPageTest, AListingThatCannotBeReadIsNamedAndCanBeTriedAgain) {
    Await(page->LoadPathAsync("Media\\Garbled"));
    ASSERT_TRUE(page->IsLoadFailed());
    ASSERT_TRUE(page->Failure());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::MalformedListing);
    EXPECT_EQ(page->FailureText(), FileFailure(FileFailureKind::MalformedListing).Text());
    // A kind without a sentence of its own would fall back to the general text and still pass the
    // comparison above; this line rules that out.
    EXPECT_NE(page->FailureText(), FileFailure(FileFailureKind::Unknown).Text());
    // Trying again asks the server again, and says the same.
    const auto asked = peer.Folders().size();
    Await(page->RefreshAsync());
    // One more folder on the peer's record shows that the refresh went to the server and did not
    // repeat the stored failure.
    EXPECT_GT(peer.Folders().size(), asked);
    ASSERT_TRUE(page->Failure());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::MalformedListing);
}

TEST_F(SmbHostilePeerPageTest, LeavingAFolderThatStillLoadsStopsItsListing) {
    // The command is started and not awaited, because this listing does not finish by itself.
    page->LoadPathCommand()->execute(QStringLiteral("Media\\Stalled"));
    // The first argument counts folders from the set-up on: 1 is Start, 2 is Stalled. Waiting for
    // StalledAfter answers makes sure the listing is under way and stuck before the test leaves
    // it.
    ASSERT_TRUE(WaitUntil([&] { return peer.Answered(2, EndlessFolderPeer::StalledAfter); }));
    ASSERT_TRUE(page->IsLoading());
    // The path bar's command takes the user elsewhere while the folder still loads.
    ASSERT_TRUE(page->LoadPathCommand()->CanExecute());
    page->LoadPathCommand()->execute(QStringLiteral("Media\\Other"));
    // A failed load ends the loading state too, so the items are asked for as well.
    ASSERT_TRUE(WaitUntil([&] { return !page->IsLoading() && page->Items(); }));
    ASSERT_EQ(page->Items()->size(), 2u);
    EXPECT_EQ((*page->Items())[0]->Path(), "Media\\Other\\other0.mkv");
    EXPECT_EQ(SegmentData(), (std::vector<std::string>{"", "Media", "Media\\Other"}));
    EXPECT_FALSE(page->IsLoadFailed());
    // Leaving a folder is the user's choice, so the stopped listing must not raise a tip.
    EXPECT_TRUE(fixture.Window().Tips.empty());
    // The stalled listing stopped waiting and closed its handle.
    ASSERT_TRUE(WaitUntil([&] { return peer.Folders()[1].ClosedAfter >= 0; }));
    // Equality means that the close followed the last answer given before the stall, with no
    // further answer in between.
    EXPECT_EQ(peer.Folders()[1].ClosedAfter, EndlessFolderPeer::StalledAfter);
}

// Peer records in this test: 0 is the set-up, 1 the first load, 2 and 3 the two refreshes. Each
// refresh has to stop the listing before it, so 1 and 2 get closed while 3 goes on stalling.
TEST_F(SmbHostilePeerPageTest, RefreshWhileAFolderLoadsStopsItsListingAndListsAgain) {
    page->LoadPathCommand()->execute(QStringLiteral("Media\\Stalled"));
    ASSERT_TRUE(WaitUntil([&] { return peer.Answered(2, EndlessFolderPeer::StalledAfter); }));
    ASSERT_TRUE(page->RefreshCommand()->CanExecute());
    page->RefreshCommand()->execute();
    ASSERT_TRUE(WaitUntil([&] { return peer.Answered(3, EndlessFolderPeer::StalledAfter); }));
    // The refresh's own listing is stopped by the next refresh in turn.
    ASSERT_TRUE(page->RefreshCommand()->IsRunning());
    ASSERT_TRUE(page->RefreshCommand()->CanExecute());
    page->RefreshCommand()->execute();
    ASSERT_TRUE(WaitUntil([&] { return peer.Answered(4, EndlessFolderPeer::StalledAfter); }));
    EXPECT_TRUE(page->IsLoading());
    ASSERT_TRUE(WaitUntil([&] {
        // One copy serves both checks, so they look at the same moment.
        auto folders = peer.Folders();
        return folders[1].ClosedAfter >= 0 && folders[2].ClosedAfter >= 0;
    }));
    auto folders = peer.Folders();
    ASSERT_EQ(folders.size(), 4u);
    // The peer records paths inside the share, so "Media\\Stalled" on the page is "Stalled" here.
    for (std::size_t i : {1u, 2u, 3u}) EXPECT_EQ(folders[i].Path, "Stalled") << i;
    // Nothing was shown for the stopped listings.
    EXPECT_FALSE(page->IsLoadFailed());
    // The test ends while listing 3 is still stalled, so the page is also torn down with a load in
    // flight.
    EXPECT_TRUE(fixture.Window().Tips.empty());
}

// On a signed session, a forged listing reply (unsigned, under session id 0) shows nothing of its
// entries: the page says the connection was lost, and trying again lists the folder.
TEST(SmbForgedListingPageTest, AForgedListingIsRefusedAsALostConnectionAndCanBeTriedAgain) {
    EndlessFolderPeer peer(true);
    FilesFixture fixture;
    fixture.SetConfig(FilesFixture::MakeConfig("smb-signed", ConnectorType::Smb, peer.ConfigDetail()));
    auto page = fixture.Get<SmbFilesPageViewModel>();
    // Listing a healthy folder over the signed session first shows that signing itself works, so
    // the later failure can be put down to the forged reply.
    page->RedirectPath = "Media\\Other";
    Await(page->InitializeAsync());
    ASSERT_TRUE(page->Items()) << page->FailureText().toStdString();
    // Reads the page's items anew at each call and gives an empty list when there are none, which
    // lets it be used after a failure too.
    auto paths = [&] {
        std::vector<std::string> found;
        if (page->Items())
            for (const auto& item : *page->Items()) found.push_back(item->Path());
        return found;
    };
    ASSERT_EQ(paths(), (std::vector<std::string>{"Media\\Other\\other0.mkv", "Media\\Other\\other1.mkv"}));

    Await(page->LoadPathAsync("Media\\Forged"));
    ASSERT_TRUE(page->IsLoadFailed());
    ASSERT_TRUE(page->Failure());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::ConnectionLost);
    EXPECT_EQ(page->FailureText(), FileFailure(FileFailureKind::ConnectionLost).Text());
    // With no items the loop has nothing to check, which is fine: the rule is only that no planted
    // name is shown.
    for (const auto& path : paths()) EXPECT_EQ(path.find("planted"), std::string::npos) << path;
    ASSERT_EQ(fixture.Window().Tips.size(), 1u);
    EXPECT_EQ(fixture.Window().Tips[0].first, page->FailureText());

    // Trying again signs in anew and lists the folder as the server holds it.
    ASSERT_TRUE(page->RefreshCommand()->CanExecute());
    Await(page->RefreshAsync());
    EXPECT_FALSE(page->IsLoadFailed()) << page->FailureText().toStdString();
    // The same path now gives the two real files, so the failed first try left nothing behind that
    // spoils the folder.
    EXPECT_EQ(paths(), (std::vector<std::string>{"Media\\Forged\\other0.mkv", "Media\\Forged\\other1.mkv"}));
}

}  // namespace
}  // namespace rz::app::test
