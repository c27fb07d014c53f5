/*
 * Looks up the application view model for every tip and finishes when that model's own call does.
 */
#include "app/shell/NotificationViewModel.h"

#include "app/shell/AppViewModel.h"

namespace rz::app {

QCoro::Task<> NotificationViewModel::ShowTipAsync(QString text, kit::InfoType type) {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    co_await app->ShowTipAsync(std::move(text), type);
}

}  // namespace rz::app
