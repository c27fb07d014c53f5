#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

#include "app/library/items/LibraryContext.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

class FilterConditionViewModel;

// The settings keys of the sort state of the library lists. With MediaLibraryOrderIndependent on,
// each key starts with the open configuration's id and "_", so each configuration keeps its own.
namespace sort_keys {
// "<prefix><connector type>_<page>_ActiveFilter": the id of a list page's active filter.
std::string ActiveFilter(LibraryContext& context, const std::string& page);
// "<prefix><filter id>_IsAscending": a filter's direction, shared by the pages offering the id.
std::string Direction(LibraryContext& context, const std::string& filterId);
// A fixed key with the prefix when the setting asks for one.
std::string Prefixed(LibraryContext& context, const std::string& key);
}  // namespace sort_keys

// One way of ordering a list: a sort id (the server's sort fields joined by commas), its name and its
// direction. Activating the active filter flips and stores its direction; activating any filter
// then runs the page's handler (which marks it active and reloads).
class FilterConditionViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filters are created by their pages.")
    Q_PROPERTY(QString id READ Id CONSTANT)
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(bool isAscending READ IsAscending NOTIFY isAscendingChanged)
    Q_PROPERTY(bool isActivated READ IsActivated NOTIFY isActivatedChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
public:
    using Handler = std::function<QCoro::Task<>(FilterConditionViewModel*)>;

    FilterConditionViewModel(LibraryContextPtr context, std::string id, QString name, bool isAscending,
                             Handler onActivated, QObject* parent = nullptr);

    QString Id() const { return QString::fromStdString(_id); }
    const std::string& SortId() const noexcept { return _id; }
    QString Name() const { return _name; }
    bool IsAscending() const noexcept { return _isAscending; }
    bool IsActivated() const noexcept { return _isActivated; }
    void SetActivated(bool value) { SetProperty(_isActivated, value, &FilterConditionViewModel::isActivatedChanged); }

    kit::Command* ActivateCommand();
    QCoro::Task<> ActivateAsync();

signals:
    void isAscendingChanged();
    void isActivatedChanged();

private:
    LibraryContextPtr _context;
    std::string _id;
    QString _name;
    bool _isAscending;
    bool _isActivated = false;
    Handler _onActivated;
    kit::Command* _activateCommand = nullptr;
};

// One entry of a filter table: the sort id, the text key's suffix after "Condition_" and the
// direction used until the user picks one.
struct FilterEntry {
    const char* Id;
    const char* Name;
    bool Ascending;
};

// Builds the filters of a table into `filters` (an id present already is skipped), each with its
// stored direction, all inactive.
void AddFilters(LibraryContextPtr context, QObject* owner, const std::vector<FilterEntry>& entries,
                const FilterConditionViewModel::Handler& handler, std::vector<FilterConditionViewModel*>& filters);
// Marks active the filters whose id is `id`, every other one inactive.
void ActivateFilter(const std::vector<FilterConditionViewModel*>& filters, const std::string& id);
// The first active filter, or null.
FilterConditionViewModel* ActiveFilter(const std::vector<FilterConditionViewModel*>& filters);

}  // namespace rz::app
