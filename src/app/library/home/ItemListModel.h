#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rz::app {

// An observable list of entry view models (owned; deleted later when they leave) that tells views
// about every insertion, move and removal, so the delegates of entries that stay are kept. QML reads
// each entry as the role "item". UI thread.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Entry lists are created by view models.")
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
public:
    enum Roles { ItemRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    ~ItemListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const noexcept { return static_cast<int>(_items.size()); }
    bool IsEmpty() const noexcept { return _items.empty(); }
    QObject* At(int index) const { return _items.at(static_cast<std::size_t>(index)); }
    template <class T>
    T* ItemAt(int index) const {
        return static_cast<T*>(At(index));
    }
    const std::vector<QObject*>& Items() const noexcept { return _items; }
    int IndexOf(const QObject* item) const;
    Q_INVOKABLE QObject* get(int index) const { return index >= 0 && index < Count() ? At(index) : nullptr; }

    // Takes ownership of the item.
    void Insert(int index, QObject* item);
    // Moves the item at `from` so that it stands at `to` afterwards.
    void Move(int from, int to);
    void RemoveAt(int index);
    // Removes the item when it is listed; false otherwise.
    bool Remove(const QObject* item);
    void Clear();

signals:
    void countChanged();

private:
    std::vector<QObject*> _items;
};

// The key of a value by its id (a std::string member `Id`), for MergeByKey.
template <class V>
QString IdKeyOf(const V& value) {
    return QString::fromStdString(value.Id);
}

// Merges fresh values into the list by key: an entry whose key comes again is updated and moved to
// the value's place (it keeps its identity), an entry whose key is gone is removed, and a new key
// gets a new entry at its place. A key repeated among the values changes nothing and answers false.
// T has `QString Id() const`; key(value) gives the value's key.
template <class T, class V, class Key, class Make, class Update>
bool MergeByKey(ItemListModel& list, std::vector<V>& values, Key key, Make make, Update update) {
    std::vector<QString> keys;
    std::unordered_set<QString> fresh;
    for (const auto& value : values) {
        keys.push_back(key(value));
        if (!fresh.insert(keys.back()).second) return false;
    }
    std::unordered_map<QString, T*> existing;
    for (auto* item : list.Items()) existing.emplace(static_cast<T*>(item)->Id(), static_cast<T*>(item));
    for (int i = list.Count() - 1; i >= 0; --i)
        if (!fresh.contains(list.ItemAt<T>(i)->Id())) list.RemoveAt(i);
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        auto it = existing.find(keys[static_cast<std::size_t>(i)]);
        if (it == existing.end()) {
            list.Insert(i, make(values[static_cast<std::size_t>(i)]));
            continue;
        }
        update(it->second, values[static_cast<std::size_t>(i)]);
        int at = list.IndexOf(it->second);
        if (at != i) list.Move(at, i);
    }
    return true;
}

}  // namespace rz::app
