/*
 * Keeps the list of pages behind each frame and tells QML about every change to it. Both
 * navigateTo methods reuse the row of a known key or append one for a registered key, then let
 * ShowOnly leave a single page visible. MainFrame keeps its rows in place, while OverlayFrame
 * moves the shown page to the end, which is the top of its stack.
 */
#include "app/common/PageFrames.h"

namespace rz::app {

PageRegistry& PageRegistry::Instance() {
    static PageRegistry registry;
    return registry;
}

int PageFrameModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant PageFrameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    const auto& e = _pages[index.row()];
    switch (role) {
        case PageKeyRole: return e.Key;
        case SourceRole: {
            // The source is looked up at each read, so a key unregistered meanwhile yields an
            // empty URL.
            auto* type = PageRegistry::Instance().Find(e.Key);
            return type ? type->Source : QUrl();
        }
        case ParameterRole: return e.Parameter;
        case IsVisibleRole: return e.Visible;
        default: return {};
    }
}

QHash<int, QByteArray> PageFrameModel::roleNames() const {
    return {{PageKeyRole, "pageKey"}, {SourceRole, "source"}, {ParameterRole, "parameter"}, {IsVisibleRole, "pageVisible"}};
}

QStringList PageFrameModel::PageKeys() const {
    QStringList keys;
    for (const auto& e : _pages) keys << e.Key;
    return keys;
}

void PageFrameModel::SetParameter(int row, const QVariant& parameter) {
    auto* type = TypeAt(row);
    // Pages that take no parameter keep an empty one, as in Append.
    if (!type || !type->TakesParameter) return;
    _pages[row].Parameter = parameter;
    emit dataChanged(index(row), index(row), {ParameterRole});
}

int PageFrameModel::Append(const QString& key, const QVariant& parameter) {
    int row = Count();
    beginInsertRows({}, row, row);
    auto* type = PageRegistry::Instance().Find(key);
    // The row starts hidden; the ShowOnly call that follows in navigateTo makes it visible and
    // signals the change.
    _pages.push_back({key, type && type->TakesParameter ? parameter : QVariant(), false});
    endInsertRows();
    emit countChanged();
    return row;
}

void PageFrameModel::RemoveAll() {
    if (_pages.empty()) return;
    beginResetModel();
    _pages.clear();
    endResetModel();
    emit countChanged();
}

void PageFrameModel::ShowOnly(int row) {
    for (int i = 0; i < Count(); ++i) {
        bool visible = i == row;
        // Unchanged rows are skipped, so showing the page already visible signals nothing.
        if (_pages[i].Visible == visible) continue;
        _pages[i].Visible = visible;
        emit dataChanged(index(i), index(i), {IsVisibleRole});
    }
}

bool MainFrame::navigateTo(const QString& pageKey, const QVariant& parameter) {
    if (pageKey.isEmpty()) return false;
    int target = -1;
    for (int i = 0; i < Count(); ++i) {
        if (_pages[i].Key != pageKey) continue;
        // The parameter is stored before the page is asked to initialise, so a handler reading it
        // gets the new value. A newly appended page gets no such request.
        SetParameter(i, parameter);
        if (auto* type = TypeAt(i); type && type->Initializable) emit initializeRequested(i);
        target = i;
    }
    if (target < 0) {
        // Checked before anything is changed, so a refused key leaves the visible page as it was.
        if (!PageRegistry::Instance().Find(pageKey)) return false;
        target = Append(pageKey, parameter);
    }
    ShowOnly(target);
    return true;
}

int MainFrame::CurrentRow() const {
    for (int i = 0; i < Count(); ++i)
        if (_pages[i].Visible) return i;
    return -1;
}

void MainFrame::Clear() { RemoveAll(); }

bool OverlayFrame::navigateTo(const QString& pageKey, const QVariant& parameter) {
    if (pageKey.isEmpty()) return false;
    int target = -1;
    for (int i = 0; i < Count(); ++i) {
        if (_pages[i].Key != pageKey) continue;
        SetParameter(i, parameter);
        target = i;
    }
    if (target < 0) {
        if (!PageRegistry::Instance().Find(pageKey)) return false;
        target = Append(pageKey, parameter);
    } else if (target != Count() - 1) {
        // Qt counts the destination before the move: with 3 rows, moving row 0 to the end passes
        // 3, and the page ends up at row 2. A move of the last row onto its own place would be
        // rejected, hence the condition above.
        beginMoveRows({}, target, target, {}, Count());
        // Copied first, because the erase destroys the element.
        auto entry = _pages[target];
        _pages.erase(_pages.begin() + target);
        _pages.push_back(entry);
        endMoveRows();
        target = Count() - 1;
    }
    ShowOnly(target);
    return true;
}

void OverlayFrame::goBack() {
    if (_pages.empty()) return;
    int last = Count() - 1;
    beginRemoveRows({}, last, last);
    _pages.pop_back();
    endRemoveRows();
    emit countChanged();
    if (_pages.empty()) return;
    // The page below was hidden when the removed one opened, so it has to be shown again.
    ShowOnly(Count() - 1);
}

void OverlayFrame::ClearBackStack() { RemoveAll(); }

}  // namespace rz::app
