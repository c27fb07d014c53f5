/*
 * Gives each test a kernel with settings and string tables, plus one searcher per source whose
 * client is pointed at a local fake server. The constructor also loads default replies, so a test
 * registers just the routes it wants to differ. A test takes the searchers through Searchers(),
 * drives a view model, and uses WaitFor to run the Qt event loop until the asynchronous result
 * shows. The kernel is installed process-wide, so the destructor clears it again.
 */
#pragma once

// Both danmaku sources over fake servers on 127.0.0.1 (dandanplay's JSON API and Bilibili's gRPC
// search and REST season view), the string tables, and a wait on the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "BiliReplies.h"
#include "FakeBiliServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/danmaku/DanmakuSelectorViewModel.h"
#include "clients/bilibili/core/BiliServices.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"
#include "danmaku/sources/DanDanPlaySearcher.h"
#include "support/TempHome.h"
#include "app/common/SettingsToolkit.h"
#include "ui-kit/Kernel.h"
#include "support/Gate.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedSettingsToolkit.h"
#include "support/EventDrain.h"

namespace rz::app::test {

using rz::test::Gate;

class DanmakuMatchFixture : public ::testing::Test {
protected:
    explicit DanmakuMatchFixture(const std::string& language = "en-US") {
        kit::KernelBuilder builder;
        builder.AddSingleton<kit::ISettingsToolkit, kit::SharedSettingsToolkit>().AddSingleton<kit::IResourceToolkit>(
            [](kit::Kernel& k) -> std::shared_ptr<kit::IResourceToolkit> {
                return std::make_shared<ResourceToolkit>(k.GetRequiredService<kit::ISettingsToolkit>(),
                                                         std::filesystem::path(RZ_SOURCE_ASSETS) / "strings");
            });
        kernel = builder.Build();
        kit::ShareDependencies::SetKernel(kernel);
        // Written before a test body looks up a string, so the texts on screen and the expected
        // ones use the same language.
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, language);

        dandanplay::DanDanPlaySettings settings;
        settings.CustomEndpoint = dandan.Url();
        auto dandanClient =
            std::make_shared<dandanplay::DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
        dandanSearcher = std::make_shared<danmaku::DanDanPlaySearcher>(dandanClient, nullptr);
        auto biliClient = std::make_shared<bilibili::BiliHttpClient>(
            core::HttpClient::Create(), [url = bili.Url()] { return bilibili::test::TestSettings(url); });
        biliSearcher = std::make_shared<danmaku::BiliDanmakuSearcher>(
            std::make_shared<bilibili::SearchService>(biliClient), std::make_shared<bilibili::PlayerService>(biliClient),
            std::make_shared<bilibili::DanmakuService>(biliClient), nullptr);
        // With these defaults a search for "Show" ends in three rows: "Show" and "Another Show"
        // from dandanplay and "Show S2" from Bilibili.
        ServeBiliSeason("Show S2", 33);
        dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[
            {"animeId":1,"bangumiId":"b1","animeTitle":"Show","type":"tvseries","typeDescription":"TV"},
            {"animeId":2,"bangumiId":"b2","animeTitle":"Another Show","type":"movie"}]})");
        ServeEpisodes(8);
    }
    ~DanmakuMatchFixture() override {
        // Opened first, so a server handler still blocked in the gate can go on while the rest is
        // torn down.
        gate.Open();
        rz::test::DrainEvents();
        kit::ShareDependencies::SetKernel(nullptr);
    }

    // The lambda reads the members when it is called, so a test may put another searcher into
    // dandanSearcher after construction. It holds this, so the view model using it must not
    // outlive the fixture.
    DanmakuSelectorViewModel::SearcherOf Searchers() {
        return [this](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
            if (type == data::DanmakuServiceType::DanDanPlay) return dandanSearcher;
            return biliSearcher;
        };
    }
    // The anime search of Bilibili lists one season of the given title; the cinema search nothing.
    void ServeBiliSeason(const std::string& title, int id) { rz::app::test::ServeBiliSeason(bili, title, id); }
    // Anime b1 lists a special (number "SP", index 0) and episodes 1 to n.
    void ServeEpisodes(int n) {
        // The special comes first, which is why each later entry can start with a comma. Episode i
        // gets the id 100 + i: for n = 2 the ids are 100, 101 and 102.
        std::string episodes = R"({"episodeId":100,"episodeTitle":"Special","episodeNumber":"SP"})";
        for (int i = 1; i <= n; ++i)
            episodes += R"(,{"episodeId":)" + std::to_string(100 + i) + R"(,"episodeTitle":"Episode title )" +
                        std::to_string(i) + R"(","episodeNumber":")" + std::to_string(i) + R"("})";
        dandan.OnJson("GET", "/bangumi/b1",
                      R"({"success":true,"bangumi":{"animeTitle":"Show","episodes":[)" + episodes + "]}}");
    }
    // Runs events on the calling thread between checks, so queued results can arrive. A condition
    // that already holds returns true without running the loop; one that stays false gives false
    // after ms milliseconds.
    static bool WaitFor(const std::function<bool()>& condition, int ms = 15000) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Null for an index out of range as well as for a row of another type, since value() then
    // yields a null pointer.
    static DanmakuMediaItemViewModel* Row(const QList<QObject*>& rows, int i) {
        return qobject_cast<DanmakuMediaItemViewModel*>(rows.value(i));
    }

    // Members are built in this order and destroyed in reverse, so the temporary home outlasts the
    // kernel, the servers and the searchers.
    rz::test::TempHome home;
    std::shared_ptr<kit::Kernel> kernel;
    emby::test::FakeEmbyServer dandan;
    bilibili::test::FakeBiliServer bili;
    std::shared_ptr<danmaku::IDanmakuSearcher> dandanSearcher, biliSearcher;
    Gate gate;
};

}  // namespace rz::app::test
