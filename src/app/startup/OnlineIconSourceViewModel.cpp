/*
 * Copies the optional name and description out of the stored record at construction; later changes
 * go to these copies, and the record keeps its values.
 */
#include "app/startup/OnlineIconSourceViewModel.h"

namespace rz::app {

OnlineIconSourceViewModel::OnlineIconSourceViewModel(OnlineIconSource data, QObject* parent)
    : kit::DataViewModelBase<OnlineIconSource>(std::move(data), parent) {
    _name = QString::fromStdString(Data().Name.value_or(""));
    if (Data().Description) _description = QString::fromStdString(*Data().Description);
}

void OnlineIconSourceViewModel::SetDescription(const QString& v) {
    // QString's == treats null and empty as equal, so nullness is compared as well: going from
    // null to "" still emits.
    if (_description == v && _description.isNull() == v.isNull()) return;
    _description = v;
    emit descriptionChanged();
}

}  // namespace rz::app
