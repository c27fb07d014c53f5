// The files page of a 115 configuration against a fake drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeOneOneFiveServer.h"
#include "FilesTestSupport.h"
#include "app/common/SettingsToolkit.h"
#include "app/files/FilesPageViewModel.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"

namespace rz::app::test {
namespace {

using cloud115::test::File;
using cloud115::test::Folder;

std::string Detail(std::int64_t expiresTime) {
    OneOneFiveConnectorConfig settings;
    settings.AccessToken = "access-1";
    settings.RefreshToken = "refresh-1";
    settings.ExpiresTime = expiresTime;
    settings.UserId = "3105";
    settings.UserName = "Ann";
    return json::Write(settings);
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class OneOneFiveFilesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto settings = SettingsToolkit::Shared();
        settings->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
        settings->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
        server.Add(File("e10", "0", "Ep 10.mkv", 100));
        server.Add(File("e2", "0", "Ep 2.mkv", 100));
        server.Add(Folder("x", "0", "Extras"));
        server.Add(File("e1", "0", "Ep 1.mkv", 100, "125"));
        server.Add(Folder("a", "0", "Archive"));
        server.Add(File("b1", "x", "Bonus.mkv"));
        page = fixture.Get<OneOneFiveFilesPageViewModel>();
        page->SetOpenPlayer([this](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
            played.push_back(snapshot);
            co_return;
        });
    }
    void Open(std::int64_t expiresTime) {
        fixture.SetConfig(FilesFixture::MakeConfig("c115", ConnectorType::OneOneFive, Detail(expiresTime)));
        Await(page->InitializeAsync());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (page->Items())
            for (auto* item : *page->Items()) names.push_back(item->Name());
        return names;
    }
    OneOneFiveStorageItemViewModel* Find(const std::string& name) const {
        for (auto* item : *page->Items())
            if (item->Name() == name) return item;
        return nullptr;
    }
    std::vector<std::string> Offsets(const std::string& folder) const {
        std::vector<std::string> offsets;
        for (const auto& r : server.Requests("GET", "/open/ufile/files"))
            if (r.Param("cid") == folder) offsets.push_back(r.Param("offset"));
        return offsets;
    }

    cloud115::test::FakeOneOneFiveServer server;
    FilesFixture fixture;
    std::shared_ptr<OneOneFiveFilesPageViewModel> page;
    std::vector<MediaSnapshotPtr> played;
};

TEST_F(OneOneFiveFilesPageTest, RootListsFoldersFirstThenFilesInNaturalOrder) {
    Open(UnixNow() + 3600);
    ASSERT_EQ(page->Segments().size(), 1u);
    EXPECT_EQ(page->Segments()[0]->Name(), "Root");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Archive", "Extras", "Ep 1.mkv", "Ep 2.mkv", "Ep 10.mkv"}));
    auto asked = server.Requests("GET", "/open/ufile/files");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].QueryText, "type=4&limit=1100&offset=0&asc=0&o=file_name&stdir=1&star=0&show_dir=1");
    EXPECT_EQ(asked[0].Authorization, "Bearer access-1");
    EXPECT_EQ(Find("Ep 1.mkv")->DurationText(), "00:02:05");
    EXPECT_EQ(Find("Ep 2.mkv")->DurationText(), "");
    EXPECT_TRUE(Find("Extras")->IsFolder());
}

TEST_F(OneOneFiveFilesPageTest, FoldersOpenAndThePathBarLeadsBack) {
    Open(UnixNow() + 3600);
    Await(page->OpenAsync(Find("Extras")));
    ASSERT_EQ(page->Segments().size(), 2u);
    EXPECT_EQ(page->Segments()[1]->Name(), "Extras");
    EXPECT_EQ(Names(), std::vector<std::string>{"Bonus.mkv"});
    EXPECT_EQ(server.Requests("GET", "/open/ufile/files").back().Param("cid"), "x");
    Await(page->LoadPathAsync(page->Segments()[0]->Data()));
    EXPECT_EQ(page->Segments().size(), 1u);
    EXPECT_EQ(Names().size(), 5u);
    EXPECT_EQ(server.Requests("GET", "/open/ufile/files").back().Param("offset"), "0");
}

TEST_F(OneOneFiveFilesPageTest, LargeFoldersAreListedPageByPageUpToTheirEnd) {
    struct Case {
        int Count;
        std::vector<std::string> Offsets;
    };
    const std::vector<Case> cases = {
        {1099, {"0"}}, {1100, {"0"}}, {2500, {"0", "1100", "2200"}},
    };
    Open(UnixNow() + 3600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        const std::string id = "big" + std::to_string(c.Count);
        server.Add(Folder(id, "0", "Big " + std::to_string(c.Count)));
        server.AddMany(id, "Clip", c.Count);
        Await(page->LoadPathAsync(id));
        EXPECT_EQ(page->Items()->size(), static_cast<std::size_t>(c.Count));
        EXPECT_EQ(Offsets(id), c.Offsets);
    }
}

TEST_F(OneOneFiveFilesPageTest, AFolderWhoseCountOverstatesItsEntriesStillEnds) {
    // The drive's count is the folder's total; the listing ends when a page comes back short.
    server.Handle("GET", "/open/ufile/files", [](const cloud115::test::SeenRequest& r) {
        std::string data;
        if (r.Param("offset") == "0")
            for (int i = 0; i < 1100; ++i)
                data += (i ? "," : "") + std::string(R"({"fid":"f)") + std::to_string(i) + R"(","fc":"1","fn":"f"})";
        return cloud115::test::FakeReply{200, R"({"state":true,"count":5000,"data":[)" + data + "]}"};
    });
    Open(UnixNow() + 3600);
    EXPECT_EQ(page->Items()->size(), 1100u);
    EXPECT_EQ(Offsets(""), (std::vector<std::string>{"0", "1100"}));
}

TEST_F(OneOneFiveFilesPageTest, OpeningAFilePlaysItsItemWithTheFilesOfTheList) {
    Open(UnixNow() + 3600);
    Await(page->OpenAsync(Find("Ep 2.mkv")));
    ASSERT_EQ(played.size(), 1u);
    const auto& request = *played[0];
    EXPECT_EQ(request.Type, ConnectorType::OneOneFive);
    EXPECT_FALSE(request.Path);
    EXPECT_EQ(request.Name, "Ep 2.mkv");
    EXPECT_EQ(request.Config.Id, "c115");
    const auto* item = ItemAs<cloud115::StorageItem>(request.Data);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->FileId, "e2");
    EXPECT_EQ(item->PickCode, "pce2");
    std::vector<std::string> playlist;
    for (const auto& element : request.Playlist) playlist.push_back(ItemAs<cloud115::StorageItem>(element)->FileId.value_or(""));
    EXPECT_EQ(playlist, (std::vector<std::string>{"e1", "e2", "e10"}));
}

TEST_F(OneOneFiveFilesPageTest, AFailedTokenRefreshShowsTheConnectionFailure) {
    server.RefreshToken = "something-else";
    Open(UnixNow() - 10);
    EXPECT_EQ(server.Requests("POST", "/open/refreshToken").size(), 1u);
    EXPECT_TRUE(page->IsConnectFailed());
    EXPECT_TRUE(server.Requests("GET", "/open/ufile/files").empty());
    EXPECT_FALSE(page->FailureText().isEmpty());
}

}  // namespace
}  // namespace rz::app::test
