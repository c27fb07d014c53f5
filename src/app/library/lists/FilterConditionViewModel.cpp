/*
 * Sort filters for the list pages, with each filter's direction kept in the local settings.
 * AddFilters builds them from a table, ActivateFilter marks the chosen one, and ActiveFilter finds
 * it again when a page builds its query. ActivateAsync leaves the active mark to the page's
 * handler, so the flag it tests is still the one from before the click.
 */
#include "app/library/lists/FilterConditionViewModel.h"

#include <QPointer>

#include "app/common/ResourceToolkit.h"
#include "app/common/SettingNames.h"
#include "app/common/StringNames.h"
#include "core/EnumNames.h"

namespace rz::app {

namespace sort_keys {

std::string Prefixed(LibraryContext& context, const std::string& key) {
    // Read on each call, so a changed setting counts from the next read or write. Values stored
    // under the other form of the key stay there and are not carried over.
    bool perConfig = context.Settings().ReadLocalSetting<bool>(
        std::string(core::EnumName(SettingNames::MediaLibraryOrderIndependent)), false);
    return perConfig ? context.ConfigId() + "_" + key : key;
}

std::string ActiveFilter(LibraryContext& context, const std::string& page) {
    return Prefixed(context, std::string(core::EnumName(context.ServerType())) + "_" + page + "_ActiveFilter");
}

std::string Direction(LibraryContext& context, const std::string& filterId) {
    return Prefixed(context, filterId + "_IsAscending");
}

}  // namespace sort_keys

FilterConditionViewModel::FilterConditionViewModel(LibraryContextPtr context, std::string id, QString name,
                                                   bool isAscending, Handler onActivated, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _id(std::move(id)),
      _name(std::move(name)),
      _isAscending(isAscending),
      _onActivated(std::move(onActivated)) {}

kit::Command* FilterConditionViewModel::ActivateCommand() {
    return kit::Command::Lazy(_activateCommand, this, "ActivateCommand", [this](QVariant) { return ActivateAsync(); });
}

QCoro::Task<> FilterConditionViewModel::ActivateAsync() {
    if (_isActivated) {
        // Flipped before the handler runs, because the handler's reload takes the sort order from
        // this filter.
        SetProperty(_isAscending, !_isAscending, &FilterConditionViewModel::isAscendingChanged);
        _context->Settings().WriteLocalSetting<bool>(sort_keys::Direction(*_context, _id), _isAscending);
    }
    if (_onActivated) {
        auto handle = _onActivated(this);
        co_await handle;
    }
}

void AddFilters(LibraryContextPtr context, QObject* owner, const std::vector<FilterEntry>& entries,
                const FilterConditionViewModel::Handler& handler, std::vector<FilterConditionViewModel*>& filters) {
    for (const auto& page : entries) {
        std::string id = page.Id;
        bool present = false;
        // Looks through the growing result, so an id repeated within the table is dropped too and
        // the first entry wins.
        for (auto* filter : filters) present = present || filter->SortId() == id;
        if (present) continue;
        bool ascending = context->Settings().ReadLocalSetting<bool>(sort_keys::Direction(*context, id), page.Ascending);
        auto key = ParseStringName(std::string("Condition_") + page.Name);
        // A suffix without a matching text key is shown as it stands, such as "Year".
        QString name = key ? ResourceToolkit::Text(*key) : QString::fromUtf8(page.Name);
        filters.push_back(new FilterConditionViewModel(context, id, name, ascending, handler, owner));
    }
}

void ActivateFilter(const std::vector<FilterConditionViewModel*>& filters, const std::string& id) {
    // An id that no filter has leaves them all inactive, and ActiveFilter then returns null.
    for (auto* filter : filters) filter->SetActivated(filter->SortId() == id);
}

FilterConditionViewModel* ActiveFilter(const std::vector<FilterConditionViewModel*>& filters) {
    for (auto* filter : filters)
        if (filter->IsActivated()) return filter;
    return nullptr;
}

}  // namespace rz::app
