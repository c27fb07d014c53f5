#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "app/common/models/ConnectorConfig.h"

namespace rz::app::test {

// A BiliBili configuration's settings name the account (its id) and hold no token or cookie.
inline void ExpectOnlyTheAccount(const BiliConnectorConfig& settings, std::int64_t userId) {
    ASSERT_TRUE(settings.Token);
    EXPECT_EQ(settings.Token->UserId, userId);
    EXPECT_FALSE(settings.Token->AccessToken);
    EXPECT_FALSE(settings.Token->RefreshToken);
    EXPECT_FALSE(settings.Token->CookieInfo);
    EXPECT_FALSE(settings.Cookies);
}

}  // namespace rz::app::test
