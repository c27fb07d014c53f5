/*
 * Asks the container again at each call, so a toolkit registered later serves the next lookup; a
 * missing kernel also yields the key.
 */
#include "ui-kit/KitStrings.h"

#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedResourceToolkit.h"

namespace rz::kit {

QString KitStrings::get(const QString& key) const {
    auto kernel = ShareDependencies::GetKernel();
    if (!kernel || !kernel->IsRegistered<IResourceToolkit>()) return key;
    return QString::fromStdString(kernel->GetRequiredService<IResourceToolkit>()->GetLocalizedString(key.toStdString()));
}

}  // namespace rz::kit
