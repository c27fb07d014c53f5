/*
 * Turns a playback request into a source that mpv can open. BuildSourceAsync first settles which
 * file is meant through EnsureItemAsync, asks the drive for a download address with its pick code,
 * then takes the client's cookie and fills in the play options. The loaded item stays in _item,
 * where the history resolver reads it through GetItem. Failures surface as exceptions in the
 * returned future.
 */
#include "app/sources/cloud115/OneOneFiveMediaSourceResolver.h"

#include <QPointer>

#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "mpv/MpvMediaSource.h"
#include "mpv/MpvSignIn.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// The connection is taken by value, so the coroutine owns its own hold on the factory across the
// await. A missing factory and a missing client end in the same error text.
QCoro::Task<std::shared_ptr<cloud115::OneOneFiveClient>> RequireClientAsync(OneOneFiveConnection connection,
                                                                            const char* failure) {
    std::shared_ptr<cloud115::OneOneFiveClient> client;
    if (connection.Factory) {
        auto get = connection.Factory->GetClientAsync();
        client = co_await get;
    }
    if (!client) throw std::runtime_error(failure);
    co_return client;
}

}  // namespace

OneOneFiveMediaSourceResolver::OneOneFiveMediaSourceResolver(MediaSnapshotPtr snapshot, OneOneFiveConnection connection,
                                                             ResolverEnvironment environment)
    : _snapshot(std::move(snapshot)), _connection(std::move(connection)), _env(std::move(environment)) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
}

// The reference points into _item, which a later EnsureItemAsync replaces. Code that goes on past
// an await should copy the item, as BuildSourceAsync and the history resolver do.
const cloud115::StorageItem& OneOneFiveMediaSourceResolver::GetItem() const {
    if (!_item) throw std::logic_error("Storage item is not loaded.");
    return *_item;
}

QCoro::Task<> OneOneFiveMediaSourceResolver::EnsureItemAsync() {
    const auto* item = ItemAs<cloud115::StorageItem>(_snapshot->Data);
    if (!item) throw std::invalid_argument("Snapshot data is not a valid StorageItem.");
    // A pick code is all that the download and progress calls need, so an item that has one costs
    // no request. An empty one counts as missing.
    if (item->PickCode && !item->PickCode->empty()) {
        _item = *item;
        co_return;
    }
    auto fileId = item->FileId.value_or("");
    if (!_connection.Factory) throw std::runtime_error("Failed to get 115 client.");
    auto load = [fileId](cloud115::OneOneFiveClient& client) { return client.GetStorageItemDetail(fileId); };
    auto call = _connection.Factory->CallAsync(load, "Failed to get 115 client.");
    auto detail = co_await std::move(call);
    // Only the id, the name and the pick code are carried over; folder, size and thumbnail are not
    // filled in on this path. _item is assigned last, so a failed request leaves it as it was.
    cloud115::StorageItem loaded;
    loaded.FileId = detail.FileId;
    loaded.FileName = detail.FileName;
    loaded.PickCode = detail.PickCode;
    _item = std::move(loaded);
}

QCoro::Task<mpv::MpvMediaSource> OneOneFiveMediaSourceResolver::BuildSourceAsync() {
    auto snapshot = _snapshot;
    mpv::MpvPlayOptions options;
    // Read on each load, with 100 and 1.0 standing in for settings never saved.
    options.Volume = _env.Settings->ReadLocalSetting<double>("OneOneFive_Volume", 100.0);
    options.Speed = _env.Settings->ReadLocalSetting<double>("OneOneFive_Speed", 1.0);
    auto ensure = EnsureItemAsync();
    co_await ensure;
    if (!_item) throw std::logic_error("Storage item is not loaded.");
    // A local copy, because another load on this resolver could replace _item during the awaits
    // below.
    auto item = *_item;
    if (!_connection.Factory) throw std::runtime_error("Failed to get 115 client.");
    auto load = [pickCode = item.PickCode.value_or("")](cloud115::OneOneFiveClient& client) {
        return client.GetDownloadUrl(pickCode);
    };
    auto call = _connection.Factory->CallAsync(load, "Failed to get 115 client.");
    auto url = co_await std::move(call);
    // CallAsync returns only the address, so the client is asked for again to get at its cookie.
    // Doing this after the address request means the cookie is read as that request left it.
    auto get = RequireClientAsync(_connection, "Failed to get 115 client.");
    auto client = co_await get;
    // The reply, its address field and the text itself can each be missing, and none of these can
    // be played.
    if (!url || !url->Url || url->Url->empty())
        throw std::runtime_error("Failed to get download URL for the media item.");
    mpv::RequirePeerStreamAddress(*url->Url);

    // The account's cookie goes to the download link's host only, never to where it may redirect.
    options.SignIn = mpv::MpvOriginSignIn{{}, {}, mpv::CookiePairs(client->Cookie().value_or(""))};
    options.WindowHandle = WindowHandle;
    options.HttpHeaders = std::vector<std::pair<std::string, std::string>>{};
    options.Title = item.FileName.value_or(snapshot->Name);
    options.Ytdl = false;
    options.Cookies = true;
    // By default _env is ResolverEnvironment::Current(), where SharedClient also takes the drive
    // client's user agent, so the address is requested and opened under the same one.
    options.UserAgent = _env.UserAgent();

    mpv::MpvMediaSource source;
    source.Url = *url->Url;
    source.Id = item.FileId.value_or("");
    source.Title = item.FileName.value_or(snapshot->Name);
    source.Options = std::move(options);
    co_return source;
}

QFuture<mpv::MpvMediaSource> OneOneFiveMediaSourceResolver::GetSourceAsync() {
    return connectors::AsFuture(BuildSourceAsync());
}

std::shared_ptr<MediaSourceResolverBase> OneOneFiveMediaSourceResolver::CloneResolver() const {
    // The clone shares the snapshot and the connection but not _item, so it must load its own item
    // before GetItem works.
    return std::make_shared<OneOneFiveMediaSourceResolver>(_snapshot, _connection, _env);
}

}  // namespace rz::app
