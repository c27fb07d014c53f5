#pragma once

#include <QObject>

#include <utility>

namespace rz::kit {

// The common base of every view model: a QObject living on the UI thread. Properties are
// Q_PROPERTYs with a NOTIFY signal; setters go through SetProperty so that an equal value raises
// nothing.
class ViewModelBase : public QObject {
    Q_OBJECT
public:
    explicit ViewModelBase(QObject* parent = nullptr) : QObject(parent) {}

protected:
    // Stores the value and emits the notify signal, unless the value equals the current one.
    // Returns whether it changed.
    template <class T, class U, class Owner>
    bool SetProperty(T& field, U&& value, void (Owner::*notify)()) {
        if (field == value) return false;
        field = std::forward<U>(value);
        (static_cast<Owner*>(this)->*notify)();
        return true;
    }
};

// Signals of DataViewModelBase (templates cannot declare signals).
class DataViewModelSignals : public ViewModelBase {
    Q_OBJECT
public:
    using ViewModelBase::ViewModelBase;
signals:
    void dataChanged();
};

// A view model wrapping one data item. Two view models are equal when their data are equal,
// whatever their derived classes.
template <class T>
class DataViewModelBase : public DataViewModelSignals {
public:
    explicit DataViewModelBase(T data = {}, QObject* parent = nullptr)
        : DataViewModelSignals(parent), _data(std::move(data)) {}

    const T& Data() const noexcept { return _data; }
    void SetData(T value) { SetProperty(_data, std::move(value), &DataViewModelSignals::dataChanged); }

    bool Equals(const DataViewModelBase<T>& other) const { return _data == other._data; }
    friend bool operator==(const DataViewModelBase& a, const DataViewModelBase& b) { return a.Equals(b); }

private:
    T _data;
};

}  // namespace rz::kit
