/*
 * Looks up localised texts through the toolkit registered in the shared container and fills in
 * their numbered placeholders.
 */
#include "app/common/ResourceToolkit.h"

#include <QStringList>

#include "ui-kit/ShareDependencies.h"

namespace rz::app {

std::string ResourceToolkit::GetLocalizedString(StringNames key) {
    std::string name(KeyOf(key));
    auto kernel = kit::ShareDependencies::GetKernel();
    if (!kernel || !kernel->IsRegistered<kit::IResourceToolkit>()) return name;
    return kernel->GetRequiredService<kit::IResourceToolkit>()->GetLocalizedString(name);
}

QString ResourceToolkit::Format(StringNames key, const QStringList& arguments) {
    QString text = Text(key);
    // Each pass replaces every occurrence of its placeholder, so a text may repeat "{0}" or order
    // placeholders freely.
    for (int i = 0; i < arguments.size(); ++i) text.replace(QStringLiteral("{%1}").arg(i), arguments[i]);
    return text;
}

}  // namespace rz::app
