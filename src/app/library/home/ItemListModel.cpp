/*
 * Backs QML list views with a vector of QObject pointers, wrapping each insertion, move, removal
 * and reset in the begin/end calls QAbstractListModel demands around the change. Remove finds the
 * row and hands over to RemoveAt, so both take the same path out. Items that leave are dropped
 * from the vector first and destroyed later by the event loop.
 */
#include "app/library/home/ItemListModel.h"

#include <algorithm>

namespace rz::app {

// Each item is also a QObject child of the list (see Insert). Deleting it here takes it off the
// children, so the base destructor doesn't delete it again.
ItemListModel::~ItemListModel() {
    for (auto* item : _items) delete item;
}

int ItemListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (role != ItemRole || index.row() < 0 || index.row() >= Count()) return {};
    return QVariant::fromValue(At(index.row()));
}

QHash<int, QByteArray> ItemListModel::roleNames() const { return {{ItemRole, "item"}}; }

int ItemListModel::IndexOf(const QObject* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : static_cast<int>(it - _items.begin());
}

void ItemListModel::Insert(int index, QObject* item) {
    // An index out of range is pulled to the nearest end: 9 in a list of three appends at 3.
    index = std::clamp(index, 0, Count());
    item->setParent(this);
    beginInsertRows({}, index, index);
    _items.insert(_items.begin() + index, item);
    endInsertRows();
    emit countChanged();
}

void ItemListModel::Move(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
    // Qt names the destination as the row before which the item lands in the old numbering.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    auto* item = _items[static_cast<std::size_t>(from)];
    // `to` counts in the list without the item, hence erase first: moving 1 to 3 in a, b, c, d
    // gives a, c, d, then a, c, d, b.
    _items.erase(_items.begin() + from);
    _items.insert(_items.begin() + to, item);
    endMoveRows();
}

void ItemListModel::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    beginRemoveRows({}, index, index);
    auto* item = _items[static_cast<std::size_t>(index)];
    _items.erase(_items.begin() + index);
    endRemoveRows();
    // A delegate may still read it in this turn of the event loop.
    item->deleteLater();
    emit countChanged();
}

bool ItemListModel::Remove(const QObject* item) {
    int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
}

void ItemListModel::Clear() {
    if (_items.empty()) return;
    beginResetModel();
    // The pointers are set aside so that views reading during the reset find no rows, while the
    // items still exist.
    auto items = std::move(_items);
    _items.clear();
    endResetModel();
    for (auto* item : items) item->deleteLater();
    emit countChanged();
}

}  // namespace rz::app
