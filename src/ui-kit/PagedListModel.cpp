/*
 * Keeps the loaded items as rows and tells views of each change. A load takes a ticket first and
 * hands it back with its page; a Reset in between raises the generation, so the late page is
 * dropped instead of landing in the new list. Signals go out after the rows have changed, so a
 * handler reads the new count.
 */
#include "ui-kit/PagedListModel.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace rz::kit {
namespace {
// Deletion waits for the event loop, so a handler or binding still using an item can finish first.
void Drop(std::vector<QObject*>& items) {
    for (auto* item : items)
        if (item) item->deleteLater();
    items.clear();
}
}  // namespace

PagedListModel::PagedListModel(int pageSize, QObject* parent) : QAbstractListModel(parent), _pageSize(pageSize) {}

PagedListModel::~PagedListModel() {
    for (auto* item : _items) delete item;
}

int PagedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant PagedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || role != ItemRole) return {};
    return QVariant::fromValue(At(index.row()));
}

QHash<int, QByteArray> PagedListModel::roleNames() const { return {{ItemRole, "item"}}; }

bool PagedListModel::AppendPage(Ticket ticket, std::vector<QObject*> items) {
    // Nulls still count here: with a page size of 20, 20 pointers of which 3 are null leave the
    // list open, though only 17 rows are added.
    bool ended = static_cast<int>(items.size()) < _pageSize;
    return AppendPage(ticket, std::move(items), ended);
}

// Takes ownership of the items in either case: a stale page is deleted, a current one is parented
// to the model.
bool PagedListModel::AppendPage(Ticket ticket, std::vector<QObject*> items, bool ended) {
    if (!IsCurrent(ticket)) {
        Drop(items);
        return false;
    }
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    if (!items.empty()) {
        _barrenPages = 0;
    } else if (!ended && ++_barrenPages >= MaxBarrenPages) {
        spdlog::warn("{} pages in a row added no item to the list of {}; it ends here.", _barrenPages, Count());
        ended = true;
    }
    if (!items.empty()) {
        beginInsertRows({}, Count(), Count() + static_cast<int>(items.size()) - 1);
        for (auto* item : items) {
            item->setParent(this);
            _items.push_back(item);
        }
        endInsertRows();
        emit countChanged();
    }
    SetEnd(ended);
    return true;
}

void PagedListModel::SetEnd(bool ended) {
    if (_isEnd == ended) return;
    _isEnd = ended;
    emit isEndChanged();
}

void PagedListModel::Reset() {
    ++_generation;
    _barrenPages = 0;
    if (!_items.empty()) {
        beginResetModel();
        // The items leave the list before the reset ends, so views find it empty, and they are
        // deleted only after views have let go of them.
        auto dropped = std::move(_items);
        _items.clear();
        endResetModel();
        Drop(dropped);
        emit countChanged();
    }
    SetEnd(false);
}

// Leaves the end flag and the tickets as they are, but the next start index, being the count,
// falls by one.
bool PagedListModel::Remove(QObject* item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return false;
    int row = static_cast<int>(it - _items.begin());
    beginRemoveRows({}, row, row);
    _items.erase(it);
    endRemoveRows();
    item->deleteLater();
    emit countChanged();
    return true;
}

}  // namespace rz::kit
