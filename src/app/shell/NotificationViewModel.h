#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "ui-kit/InfoType.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The kit's way to show an in-app tip: it hands the tip to the application view model.
class INotificationViewModel {
public:
    virtual ~INotificationViewModel() = default;
    virtual QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) = 0;
};

class NotificationViewModel : public INotificationViewModel {
public:
    explicit NotificationViewModel(kit::Kernel& kernel) : _kernel(kernel) {}
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) override;

private:
    kit::Kernel& _kernel;
};

}  // namespace rz::app
