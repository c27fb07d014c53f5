#pragma once

// The Bilibili sign-in token a BiliBili configuration keeps a copy of: the client's record.
#include "clients/bilibili/core/BiliToken.h"

namespace rz::app {

using BiliToken = bilibili::BiliToken;

}  // namespace rz::app
