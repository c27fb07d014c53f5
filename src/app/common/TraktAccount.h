#pragma once

#include <memory>

#include "clients/trakt/TraktService.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The Trakt tokens in the settings: TraktAccessToken and TraktRefreshToken (protected at rest) and
// TraktExpiresTimestamp. Clearing also forgets the user's slug (TraktUserSlug).
class SettingsTraktTokenStore : public trakt::ITraktTokenStore {
public:
    trakt::TraktTokens Load() override;
    void Save(const trakt::TraktTokens& tokens) override;
    void Clear() override;
};

// What the Trakt client reads per request: TraktApiAddress, TraktClientId, TraktClientSecret
// (protected), the program's user agent and the API limits.
trakt::TraktSettings ReadTraktSettings();

// Registers the process's trakt::TraktService, a container singleton over the settings.
void AddTraktService(kit::KernelBuilder& builder);

}  // namespace rz::app
