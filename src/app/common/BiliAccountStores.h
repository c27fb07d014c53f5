#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "clients/bilibili/core/BiliToken.h"
#include "data-center/CoreDataService.h"

namespace rz::app {

// Where the database-backed stores look: the data store, and whether the startup window is open
// (then they keep everything in memory).
struct BiliAccountStoreContext {
    std::shared_ptr<data::CoreDataService> Store;
    std::function<bool()> IsInStartup;
};

// The token kept in the BiliBili configuration opened last (the LastOpenConfig setting), cached in
// memory. A missing record, a record of another kind or settings that do not read give no token and
// are never written. Not registered: the program keeps its account in the "Ombrel" stores
// (BiliAccount); these are the alternative over the data store.
class BiliTokenResolver final : public bilibili::IBiliTokenResolver {
public:
    explicit BiliTokenResolver(BiliAccountStoreContext context) : _context(std::move(context)) {}
    std::optional<bilibili::BiliToken> GetToken() override;
    void SaveToken(const bilibili::BiliToken& token) override;
    // Forgets the cached token only; the next read loads the record again.
    void RemoveToken() override;

private:
    BiliAccountStoreContext _context;
    std::mutex _mutex;
    std::optional<bilibili::BiliToken> _cache;
};

// The cookies kept beside the token, with the same rules.
class BiliCookieResolver final : public bilibili::IBiliCookiesResolver {
public:
    explicit BiliCookieResolver(BiliAccountStoreContext context) : _context(std::move(context)) {}
    bilibili::BiliCookies GetCookies() override;
    std::string GetCookieString() override;
    void SaveCookies(const bilibili::BiliCookies& cookies) override;
    void RemoveCookies() override;

private:
    BiliAccountStoreContext _context;
    std::mutex _mutex;
    std::optional<bilibili::BiliCookies> _cache;
};

}  // namespace rz::app
