/*
 * Gives a danmaku medium its row data, with the service name looked up once at construction.
 */
#include "app/danmaku/DanmakuMediaItemViewModel.h"

#include "app/common/ResourceToolkit.h"

namespace rz::app {

// The name is read through Data(), because the argument has already been moved into the base.
DanmakuMediaItemViewModel::DanmakuMediaItemViewModel(danmaku::DanmakuMedia data, QObject* parent)
    : kit::DataViewModelBase<danmaku::DanmakuMedia>(std::move(data), parent), _from(ServiceName(Data().Service)) {}

QString DanmakuMediaItemViewModel::ServiceName(data::DanmakuServiceType service) {
    switch (service) {
    case data::DanmakuServiceType::BiliBili: return ResourceToolkit::Text(StringNames::BiliBili);
    case data::DanmakuServiceType::DanDanPlay: return ResourceToolkit::Text(StringNames::DanDanPlay);
    }
    // Reached only for a value outside the listed services.
    return QStringLiteral("Unknown");
}

}  // namespace rz::app
