#pragma once

#include <QAbstractListModel>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <vector>

namespace rz::app {

// What a page type offers to the frames and the navigation.
struct PageType {
    QUrl Source;                 // the QML component of the page
    bool TakesParameter = false; // takes navigation parameters (setParameter)
    bool Initializable = false;  // reloads its state on request (initialize)
    bool Refreshable = false;    // refreshes itself on request (refresh)
};

// The page types the frames can create, by page key. A key that is not registered cannot be opened.
class PageRegistry {
public:
    static PageRegistry& Instance();
    void Register(const QString& key, PageType type) { _types[key] = std::move(type); }
    void Unregister(const QString& key) { _types.erase(key); }
    const PageType* Find(const QString& key) const {
        auto it = _types.find(key);
        return it == _types.end() ? nullptr : &it->second;
    }

private:
    std::map<QString, PageType> _types;
};

// The pages a frame hosts, all in one cell. QML instantiates each row's page and shows the visible one.
class PageFrameModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
    Q_PROPERTY(bool isEmpty READ IsEmpty NOTIFY countChanged)
public:
    enum Roles { PageKeyRole = Qt::UserRole + 1, SourceRole, ParameterRole, IsVisibleRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const { return static_cast<int>(_pages.size()); }
    bool IsEmpty() const { return _pages.empty(); }
    QString PageKeyAt(int row) const { return _pages.at(row).Key; }
    QVariant ParameterAt(int row) const { return _pages.at(row).Parameter; }
    bool IsVisibleAt(int row) const { return _pages.at(row).Visible; }
    QStringList PageKeys() const;
    const PageType* TypeAt(int row) const { return PageRegistry::Instance().Find(_pages.at(row).Key); }

signals:
    void countChanged();
    // The page of the row is asked to reload its state, or to refresh itself.
    void initializeRequested(int row);
    void refreshRequested(int row, bool force);
    void focusRequested();

protected:
    struct Entry {
        QString Key;
        QVariant Parameter;
        bool Visible = false;
    };
    void SetParameter(int row, const QVariant& parameter);
    int Append(const QString& key, const QVariant& parameter);
    void ShowOnly(int row);
    void RemoveAll();
    std::vector<Entry> _pages;
};

// Hosts the primary pages: one live page per page type, kept while the configuration stays open.
class MainFrame : public rz::app::PageFrameModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using PageFrameModel::PageFrameModel;
    // Shows the page of the type, creating it when the frame has none; an existing page gets the
    // parameter and is asked to initialise. False when the type cannot be opened (nothing changes).
    Q_INVOKABLE bool navigateTo(const QString& pageKey, const QVariant& parameter = {});
    // The visible page's row, or -1.
    int CurrentRow() const;
    // Removes every page: their items leave the window at once.
    void Clear();
};

// Hosts the overlay pages as a stack; each page type occurs at most once.
class OverlayFrame : public rz::app::PageFrameModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using PageFrameModel::PageFrameModel;
    Q_INVOKABLE bool navigateTo(const QString& pageKey, const QVariant& parameter = {});
    Q_INVOKABLE void goBack();
    void ClearBackStack();
    // The top of the stack, or -1.
    int CurrentRow() const { return _pages.empty() ? -1 : Count() - 1; }
};

}  // namespace rz::app
