#pragma once

#include <QAbstractListModel>
#include <QObject>

#include <vector>

namespace rz::app {

// The observable list of item view models behind a media-library or recently-played page. It owns
// its items (they are deleted, later, when they leave the list) and tells views about every
// insertion, move and removal, so that a view keeps the delegates of the items that stay.
// QML: `model: viewModel.items`, each item as the role "item" (`model.item` in a delegate).
class MediaItemList : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
public:
    enum Roles { ItemRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    ~MediaItemList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const { return static_cast<int>(_items.size()); }
    bool IsEmpty() const { return _items.empty(); }
    QObject* At(int index) const { return _items.at(static_cast<std::size_t>(index)); }
    // The index of the item, or -1.
    int IndexOf(const QObject* item) const;
    const std::vector<QObject*>& Items() const { return _items; }
    template <class T>
    std::vector<T*> ItemsAs() const {
        std::vector<T*> result;
        result.reserve(_items.size());
        for (auto* item : _items) result.push_back(static_cast<T*>(item));
        return result;
    }

    // Takes ownership of the item.
    void Insert(int index, QObject* item);
    // Moves the item at `from` so that it stands at `to` afterwards.
    void Move(int from, int to);
    void RemoveAt(int index);
    // Removes the item when it is listed; false otherwise.
    bool Remove(const QObject* item);
    void Clear();

    Q_INVOKABLE QObject* get(int index) const;

signals:
    void countChanged();

private:
    static void Release(QObject* item);
    std::vector<QObject*> _items;
};

}  // namespace rz::app
