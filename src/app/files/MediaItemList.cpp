/*
 * A flat list model that owns its QObject items and exposes each under a single role. Insert takes
 * ownership, and RemoveAt and Clear give it up through Release, which deletes later. Changes to
 * the rows happen between Qt's begin and end calls, which keeps attached views in step.
 */
#include "app/files/MediaItemList.h"

#include <QQmlEngine>

#include <algorithm>
#include <stdexcept>

namespace rz::app {

MediaItemList::~MediaItemList() {
    // Items are also children of this object; deleting one detaches it, so the QObject destructor
    // does not delete it again.
    for (auto* item : _items) delete item;
}

int MediaItemList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant MediaItemList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= Count()) return {};
    if (role == ItemRole) return QVariant::fromValue(At(index.row()));
    return {};
}

QHash<int, QByteArray> MediaItemList::roleNames() const { return {{ItemRole, "item"}}; }

int MediaItemList::IndexOf(const QObject* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : static_cast<int>(it - _items.begin());
}

// An index equal to Count() appends. The checks come before the item is adopted, so after a throw
// the caller still owns it.
void MediaItemList::Insert(int index, QObject* item) {
    if (!item) throw std::invalid_argument("A list item cannot be null.");
    if (index < 0 || index > Count()) throw std::out_of_range("List index out of range.");
    item->setParent(this);
    // Keeps the QML engine from collecting the item, even after Release has removed its parent.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    beginInsertRows({}, index, index);
    _items.insert(_items.begin() + index, item);
    endInsertRows();
    emit countChanged();
}

// `to` is the final index: in A B C, Move(0, 2) announces destination 3, erases A and inserts it
// at 2, giving B C A.
void MediaItemList::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count()) throw std::out_of_range("List index out of range.");
    if (from == to) return;
    // Qt counts the destination before the move: moving down lands before the row after `to`.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    QObject* item = _items[static_cast<std::size_t>(from)];
    _items.erase(_items.begin() + from);
    _items.insert(_items.begin() + to, item);
    endMoveRows();
}

void MediaItemList::RemoveAt(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range("List index out of range.");
    beginRemoveRows({}, index, index);
    QObject* item = _items[static_cast<std::size_t>(index)];
    _items.erase(_items.begin() + index);
    endRemoveRows();
    emit countChanged();
    // Released last, so views and countChanged handlers have already let go of the row while the
    // object still exists.
    Release(item);
}

bool MediaItemList::Remove(const QObject* item) {
    int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
}

void MediaItemList::Clear() {
    if (_items.empty()) return;
    beginResetModel();
    // Moved aside so that handlers of the reset see an empty list before any item is released.
    auto items = std::move(_items);
    _items.clear();
    endResetModel();
    emit countChanged();
    for (auto* item : items) Release(item);
}

// Unlike the modifying methods, this answers a bad index with null and does not throw.
QObject* MediaItemList::get(int index) const { return index >= 0 && index < Count() ? At(index) : nullptr; }

void MediaItemList::Release(QObject* item) {
    // A command of the item may still be running (a remove started from the item's own menu).
    item->setParent(nullptr);
    item->deleteLater();
}

}  // namespace rz::app
