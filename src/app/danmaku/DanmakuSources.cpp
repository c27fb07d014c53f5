#include "app/danmaku/DanmakuSources.h"

#include <spdlog/spdlog.h>

#include "app/common/BiliAccount.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "core/HttpClient.h"
#include "core/json/JsonError.h"
#include "danmaku/sources/DanDanPlaySearcher.h"
#include "danmaku/sources/LocalDanmakuFile.h"

namespace rz::app {

DanmakuSelectorViewModel::SearcherOf StandardDanmakuSearchers() {
    using Settings = SettingsToolkit;
    auto settings = [] {
        dandanplay::DanDanPlaySettings s;
        s.CustomEndpoint = Settings::ReadLocalSetting<std::string>(SettingNames::DanDanCustomEndpoint, std::string());
        s.ApiAddress = Settings::ReadLocalSetting<std::string>(SettingNames::DanDanApiAddress,
                                                               std::string(dandanplay::DanDanPlayClient::DefaultApi));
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

QString DanmakuFailureText(const std::exception_ptr& failure, data::DanmakuServiceType service) {
    const QString name =
        ResourceToolkit::Text(service == data::DanmakuServiceType::BiliBili ? StringNames::BiliBili : StringNames::DanDanPlay);
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const dandanplay::NotSignedError&) {
        return ResourceToolkit::Text(StringNames::DanDanPlayNotSigned);
    } catch (const danmaku::LocalDanmakuFile::EncodingError&) {
        return ResourceToolkit::Text(StringNames::DanmakuFileEncoding);
    } catch (const core::HttpException& ex) {
        if (ex.IsTimeout()) return ResourceToolkit::Format(StringNames::DanmakuFailureTimedOut, {name});
        if (ex.IsTooLarge()) return ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {name});
        if (!ex.StatusCode()) return ResourceToolkit::Format(StringNames::DanmakuFailureCannotReach, {name});
        const QString status = QString::number(*ex.StatusCode());
        if (*ex.StatusCode() == 401 || *ex.StatusCode() == 403)
            return ResourceToolkit::Format(StringNames::DanmakuFailureRefused, {name, status});
        return ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {name, status});
    } catch (const json::JsonError&) {
        return ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {name});
    } catch (const danmaku::ReplyError&) {
        return ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {name});
    } catch (...) {
    }
    return ResourceToolkit::Text(StringNames::FailureUnknown);
}

}  // namespace rz::app
