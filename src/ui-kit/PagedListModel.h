#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

namespace rz::kit {

// The items of a grid that loads page by page: the item view models loaded so far (owned, deleted
// when dropped), where the next page starts, whether the list has ended, and tickets that make the
// answer of a load stale once the list was reset meanwhile. QML reads each item as the role "item".
// UI thread only.
class PagedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Paged lists are created by view models.")
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
    Q_PROPERTY(bool isEnd READ IsEnd NOTIFY isEndChanged)
public:
    using Ticket = std::uint64_t;
    enum Roles { ItemRole = Qt::UserRole + 1 };
    // A server that sends the same page whatever the start (or pages whose items are all skipped)
    // would be asked again and again; a real listing never brings this many empty pages in a row.
    static constexpr int MaxBarrenPages = 3;

    explicit PagedListModel(int pageSize, QObject* parent = nullptr);
    ~PagedListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int PageSize() const noexcept { return _pageSize; }
    int Count() const noexcept { return static_cast<int>(_items.size()); }
    bool IsEmpty() const noexcept { return _items.empty(); }
    bool IsEnd() const noexcept { return _isEnd; }
    // The start index of the next page: the number of items loaded.
    int NextStartIndex() const noexcept { return Count(); }
    QObject* At(int row) const { return _items.at(static_cast<std::size_t>(row)); }
    template <class T>
    T* ItemAt(int row) const {
        return qobject_cast<T*>(At(row));
    }
    const std::vector<QObject*>& Items() const noexcept { return _items; }
    Q_INVOKABLE QObject* get(int row) const { return row >= 0 && row < Count() ? At(row) : nullptr; }

    // The ticket of a load that starts now; Reset makes it stale.
    Ticket BeginLoad() const noexcept { return _generation; }
    bool IsCurrent(Ticket ticket) const noexcept { return ticket == _generation; }

    // Appends the page a load of the ticket received; a page shorter than the page size ends the
    // list. A stale ticket drops the items (deleted) and changes nothing: false.
    bool AppendPage(Ticket ticket, std::vector<QObject*> items);
    // The same with the end decided by the caller (a reply without a list, items skipped). The list
    // ends too after MaxBarrenPages pages in a row that added nothing while it was to go on.
    bool AppendPage(Ticket ticket, std::vector<QObject*> items, bool ended);
    void SetEnd(bool ended);
    // Drops every item, opens the list again and makes the tickets handed out stale.
    void Reset();
    // Drops one item; false when the list does not hold it.
    bool Remove(QObject* item);

signals:
    void countChanged();
    void isEndChanged();

private:
    int _pageSize;
    std::vector<QObject*> _items;
    bool _isEnd = false;
    int _barrenPages = 0;  // in a row, while the list was to go on
    Ticket _generation = 0;
};

}  // namespace rz::kit
