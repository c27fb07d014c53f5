#pragma once

#include <exception>

#include <QString>

#include "app/danmaku/DanmakuSelectorViewModel.h"

namespace rz::app {

// The program's danmaku sources by service: dandanplay reading its settings at every request, and
// Bilibili through the account, which opens on first use only.
DanmakuSelectorViewModel::SearcherOf StandardDanmakuSearchers();

// The sentence a danmaku failure is shown with: what a source of the service or a local file threw.
QString DanmakuFailureText(const std::exception_ptr& failure, data::DanmakuServiceType service);
// The sentence of a download that kept only part of the comments; empty when it kept all.
QString DanmakuShortfallText(const data::DanmakuCache& cache, std::size_t kept);

}  // namespace rz::app
