/*
 * Supplies the searcher for each danmaku service and turns failed or incomplete downloads into
 * localised sentences. The searcher function holds one dandanplay searcher for its whole life and
 * asks the account for the Bilibili one at each call. Failure text comes from rethrowing the
 * stored exception and letting its type, then its status or code, pick the sentence. Shortfall
 * text is built from the counts in the cache instead, with no exception involved.
 */
#include "app/danmaku/DanmakuSources.h"

#include <spdlog/spdlog.h>

#include <QLocale>
#include <QStringList>

#include <algorithm>

#include "app/common/BiliAccount.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "clients/bilibili/core/BiliHttpClient.h"
#include "core/HttpClient.h"
#include "core/json/JsonError.h"
#include "danmaku/sources/DanDanPlaySearcher.h"
#include "danmaku/sources/LocalDanmakuFile.h"

namespace rz::app {

DanmakuSelectorViewModel::SearcherOf StandardDanmakuSearchers() {
    using Settings = SettingsToolkit;
    // Captures nothing, so the client can keep calling it after this function has returned. Each
    // call reads the settings afresh, which is how a changed key or address takes effect without a
    // new client.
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
        // The comparison is exact: "TraditionalChinese" gives 2, while "None" and any unrecognised
        // name give 0.
        s.Language = language == "SimplifiedChinese" ? 1 : language == "TraditionalChinese" ? 2 : 0;
        return s;
    };
    auto client = std::make_shared<dandanplay::DanDanPlayClient>(core::HttpClient::Create(), settings);
    std::shared_ptr<danmaku::IDanmakuSearcher> dandan =
        std::make_shared<danmaku::DanDanPlaySearcher>(client, spdlog::default_logger());
    // The capture by value shares ownership, so the searcher and its client live as long as any
    // copy of this function. Any type other than DanDanPlay goes to the Bilibili account.
    return [dandan](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
        return type == data::DanmakuServiceType::DanDanPlay ? dandan : BiliAccount::Shared()->Danmaku;
    };
}

// The first handler that matches wins, so a type derived from another must be caught before its
// base.
QString DanmakuFailureText(const std::exception_ptr& failure, data::DanmakuServiceType service) {
    const QString name =
        ResourceToolkit::Text(service == data::DanmakuServiceType::BiliBili ? StringNames::BiliBili : StringNames::DanDanPlay);
    try {
        // Rethrowing a null pointer is undefined, hence the test; null falls through to the
        // general sentence at the end.
        if (failure) std::rethrow_exception(failure);
    } catch (const dandanplay::NotSignedError&) {
        return ResourceToolkit::Text(StringNames::DanDanPlayNotSigned);
    } catch (const danmaku::LocalDanmakuFile::EncodingError&) {
        return ResourceToolkit::Text(StringNames::DanmakuFileEncoding);
    } catch (const danmaku::LocalDanmakuFile::TooLargeError&) {
        return ResourceToolkit::Text(StringNames::DanmakuFileTooLarge);
    } catch (const core::HttpException& ex) {
        // Timeout and size are asked before the status, since a timeout without a status would
        // otherwise read as a server that cannot be reached. Past the third test the status is
        // set, so the dereferences below hold.
        if (ex.IsTimeout()) return ResourceToolkit::Format(StringNames::DanmakuFailureTimedOut, {name});
        if (ex.IsTooLarge()) return ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {name});
        if (!ex.StatusCode()) return ResourceToolkit::Format(StringNames::DanmakuFailureCannotReach, {name});
        const QString status = QString::number(*ex.StatusCode());
        // The same status reads differently by service: 403 from Bilibili says signed out, 403
        // from dandanplay says refused and shows the number. A 500 from either is a server error.
        if ((*ex.StatusCode() == 401 || *ex.StatusCode() == 403) && service == data::DanmakuServiceType::BiliBili)
            return ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {name});
        if (*ex.StatusCode() == 401 || *ex.StatusCode() == 403)
            return ResourceToolkit::Format(StringNames::DanmakuFailureRefused, {name, status});
        return ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {name, status});
    } catch (const bilibili::BiliException& ex) {
        // REST codes (-101 not signed in, -2 a refused access key) and gRPC statuses.
        switch (ex.Code()) {
        case -101:
        case -2:
        case 16:  // unauthenticated
            return ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {name});
        case 4:  // deadline exceeded
            return ResourceToolkit::Format(StringNames::DanmakuFailureTimedOut, {name});
        case 14:  // unavailable
            return ResourceToolkit::Format(StringNames::DanmakuFailureUnavailable, {name});
        default:
            // The raw code goes into the sentence, so a code without a case here can still be told
            // apart.
            return ResourceToolkit::Format(StringNames::DanmakuFailureServiceCode, {name, QString::number(ex.Code())});
        }
    } catch (const bilibili::BiliWireUnavailable&) {
        return ResourceToolkit::Format(StringNames::DanmakuFailureMissingPart, {name});
    } catch (const bilibili::BiliGrpcFormatError& ex) {
        // A reply with a status is explained by it, such as 503 as a server error; without one,
        // only its format is known to be wrong.
        if (const auto status = ex.StatusCode(); status && (*status == 401 || *status == 403))
            return ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {name});
        else if (status)
            return ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {name, QString::number(*status)});
        return ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {name});
    } catch (const json::JsonError&) {
        return ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {name});
    } catch (const danmaku::ServiceError& ex) {
        return ResourceToolkit::Format(StringNames::DanmakuFailureServiceCode, {name, QString::number(ex.Code())});
    } catch (const danmaku::ReplyError&) {
        return ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {name});
    } catch (...) {
    }
    // Reached by a null pointer and by exceptions that no typed handler took.
    return ResourceToolkit::Text(StringNames::FailureUnknown);
}

QString DanmakuShortfallText(const data::DanmakuCache& cache, std::size_t kept) {
    const QString name =
        ResourceToolkit::Text(cache.Service == data::DanmakuServiceType::BiliBili ? StringNames::BiliBili : StringNames::DanDanPlay);
    QStringList sentences;
    // The missing count is shown as at least 1 and the total as no less than MissingMinutes: 0
    // missing of 24 reads as 1 and 24, 30 of 24 as 30 and 30.
    if (cache.FailedParts > 0)
        sentences << ResourceToolkit::Format(StringNames::DanmakuPartlyMissing,
                                             {QLocale().toString(std::max(cache.MissingMinutes, 1)),
                                              QLocale().toString(std::max(cache.Minutes, cache.MissingMinutes)), name});
    if (cache.IsCut)
        sentences << ResourceToolkit::Format(StringNames::DanmakuCut, {name, QLocale().toString(static_cast<qulonglong>(kept))});
    // The two conditions are independent, so there may be two lines, one, or an empty string.
    return sentences.join(QLatin1Char('\n'));
}

}  // namespace rz::app
