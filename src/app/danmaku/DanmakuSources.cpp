#include "app/danmaku/DanmakuSources.h"

#include <spdlog/spdlog.h>

#include "app/common/BiliAccount.h"
#include "app/common/SettingsToolkit.h"
#include "danmaku/sources/DanDanPlaySearcher.h"

namespace rz::app {

DanmakuSelectorViewModel::SearcherOf StandardDanmakuSearchers() {
    using Settings = SettingsToolkit;
    auto settings = [] {
        dandanplay::DanDanPlaySettings s;
        s.CustomEndpoint = Settings::ReadLocalSetting<std::string>(SettingNames::DanDanCustomEndpoint, std::string());
        s.AppId = Settings::ReadLocalSetting<std::string>(SettingNames::DanDanAppId, std::string());
        s.AppSecret = Settings::ReadLocalSetting<std::string>(SettingNames::DanDanAppSecret, std::string());
        s.WithRelated = Settings::ReadLocalSetting<bool>(SettingNames::DanDanRelatedDanmakuEnabled, true);
        // Stored by name: None, SimplifiedChinese or TraditionalChinese.
        const auto language = Settings::ReadLocalSetting<std::string>(SettingNames::DanDanDanmakuLanguage, "None");
        s.Language = language == "SimplifiedChinese" ? 1 : language == "TraditionalChinese" ? 2 : 0;
        return s;
    };
    auto client = std::make_shared<dandanplay::DanDanPlayClient>(core::HttpClient::Create(), settings);
    std::shared_ptr<danmaku::IDanmakuSearcher> dandan =
        std::make_shared<danmaku::DanDanPlaySearcher>(client, spdlog::default_logger());
    return [dandan](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
        return type == data::DanmakuServiceType::DanDanPlay ? dandan : BiliAccount::Shared()->Danmaku;
    };
}

}  // namespace rz::app
