#pragma once

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/common/models/OnlineIcon.h"
#include "app/startup/OnlineIconSourceViewModel.h"
#include "app/startup/OnlineIconViewModel.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// Gives the open configuration an icon from an online icon source (a JSON document at an http or
// https address naming icons and their image addresses): add, select and delete sources, search
// their icons, store the chosen icon or go back to the kind's own picture. A container singleton:
// sources, fetched documents and the shown icons persist between openings of the dialog.
class ConfigIconSelectorViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The icon selector comes from the service container.")
    Q_PROPERTY(QList<QObject*> displayIcons READ DisplayIconObjects NOTIFY displayIconsChanged)
    Q_PROPERTY(QList<QObject*> sources READ SourceObjects NOTIFY sourcesChanged)
    Q_PROPERTY(bool isInitializing READ IsInitializing NOTIFY isInitializingChanged)
    Q_PROPERTY(bool isRequesting READ IsRequesting NOTIFY isRequestingChanged)
    Q_PROPERTY(bool isIconsEmpty READ IsIconsEmpty NOTIFY isIconsEmptyChanged)
    Q_PROPERTY(bool isIconSelected READ IsIconSelected NOTIFY isIconSelectedChanged)
    Q_PROPERTY(QString currentIconSourceName READ CurrentIconSourceName NOTIFY currentIconSourceNameChanged)
    Q_PROPERTY(QString searchText READ SearchText WRITE SetSearchText NOTIFY searchTextChanged)
    // Why the last source could not be added, as the user reads it (empty: no failure to show).
    Q_PROPERTY(QString addFailure READ AddFailure NOTIFY addFailureChanged)
    Q_PROPERTY(rz::app::OnlineIconSourceViewModel* selectedSource READ SelectedSource NOTIFY selectedSourceChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* selectIconSourceCommand READ SelectIconSourceCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* updateConfigIconCommand READ UpdateConfigIconCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* addIconSourceCommand READ AddIconSourceCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* deleteIconSourceCommand READ DeleteIconSourceCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* useDefaultIconCommand READ UseDefaultIconCommand CONSTANT)
public:
    // Fetches a source document (blocking, on the pool); fails on any transport, status or JSON error.
    using Fetcher = std::function<std::optional<OnlineIconResponse>(const std::string& url)>;

    explicit ConfigIconSelectorViewModel(kit::Kernel& kernel);

    const QList<OnlineIconViewModel*>& DisplayIcons() const { return _displayIcons; }
    const QList<OnlineIconSourceViewModel*>& Sources() const { return _sources; }
    QList<QObject*> DisplayIconObjects() const { return {_displayIcons.begin(), _displayIcons.end()}; }
    QList<QObject*> SourceObjects() const { return {_sources.begin(), _sources.end()}; }
    bool IsInitializing() const { return _isInitializing; }
    bool IsRequesting() const { return _isRequesting; }
    bool IsIconsEmpty() const { return _isIconsEmpty; }
    bool IsIconSelected() const { return _isIconSelected; }
    QString CurrentIconSourceName() const { return _currentIconSourceName; }
    QString SearchText() const { return _searchText; }
    QString AddFailure() const { return _addFailure; }
    void SetSearchText(const QString& value);
    OnlineIconSourceViewModel* SelectedSource() const { return _selectedSource; }

    kit::Command* InitializeCommand() const { return _initializeCommand; }
    // Parameter: the OnlineIconSourceViewModel.
    kit::Command* SelectIconSourceCommand() const { return _selectIconSourceCommand; }
    kit::Command* UpdateConfigIconCommand() const { return _updateConfigIconCommand; }
    // Parameter: the address text.
    kit::Command* AddIconSourceCommand() const { return _addIconSourceCommand; }
    // Parameter: the OnlineIconSourceViewModel.
    kit::Command* DeleteIconSourceCommand() const { return _deleteIconSourceCommand; }
    kit::Command* UseDefaultIconCommand() const { return _useDefaultIconCommand; }

    QCoro::Task<> InitializeAsync();
    QCoro::Task<> SelectIconSourceAsync(OnlineIconSourceViewModel* source);
    QCoro::Task<> AddIconSourceAsync(QString url);
    QCoro::Task<> DeleteIconSourceAsync(OnlineIconSourceViewModel* source);
    void ShowIcons();
    void SelectIcon(OnlineIconViewModel* icon);
    void CheckIconSelected();
    QCoro::Task<> UpdateConfigIconAsync();
    QCoro::Task<> UseDefaultIconAsync();

    // True for an absolute http or https address (what the add box accepts).
    Q_INVOKABLE static bool isValidSourceUrl(const QString& text);
    // Shows the InvalidUrl tip (the add box's rejection).
    Q_INVOKABLE void showInvalidUrlTip();
    // Adds the address whose addition failed last once more.
    Q_INVOKABLE void retryAddSource();
    Q_INVOKABLE void dismissAddFailure();

    // The document at an address: GET with a client of its own (no redirects, 100 s at most, a
    // bounded body), a success status, then the JSON document (null: none).
    static std::optional<OnlineIconResponse> FetchDocument(const std::string& url);
    void SetFetcher(Fetcher fetcher) { _fetcher = std::move(fetcher); }

signals:
    void displayIconsChanged();
    void sourcesChanged();
    void isInitializingChanged();
    void isRequestingChanged();
    void isIconsEmptyChanged();
    void isIconSelectedChanged();
    void currentIconSourceNameChanged();
    void searchTextChanged();
    void addFailureChanged();
    void selectedSourceChanged();
    // The open configuration's icon was stored (the settings page refreshes its item).
    void configIconChanged(const QString& configId, const QString& icon);

private:
    void SetSelectedSource(OnlineIconSourceViewModel* source);
    void ClearDisplayIcons();
    QCoro::Task<> StoreConfigIconAsync(std::string icon);
    void ShowTip(const QString& text, int infoType);

    kit::Kernel& _kernel;
    Fetcher _fetcher;
    std::map<std::string, OnlineIconResponse> _cache;
    // Icons stored here per configuration id (the open configuration's record is not updated in place).
    std::map<std::string, std::string> _storedIcons;
    QList<OnlineIconViewModel*> _displayIcons;
    QList<OnlineIconSourceViewModel*> _sources;
    bool _isInitializing = false;
    bool _isRequesting = false;
    bool _isIconsEmpty = false;
    bool _isIconSelected = false;
    QString _currentIconSourceName;
    QString _searchText;
    QString _addFailure;
    QString _failedAddress;
    OnlineIconSourceViewModel* _selectedSource = nullptr;
    kit::Command* _initializeCommand;
    kit::Command* _selectIconSourceCommand;
    kit::Command* _updateConfigIconCommand;
    kit::Command* _addIconSourceCommand;
    kit::Command* _deleteIconSourceCommand;
    kit::Command* _useDefaultIconCommand;
};

}  // namespace rz::app
