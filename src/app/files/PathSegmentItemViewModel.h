#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One entry of a files page's path bar: the place it opens (Data: a local folder, an SMB path or a
// WebDAV folder URL) and the text it shows (Name). Immutable after construction; two segments are
// equal when their places are.
class PathSegmentItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Path segments are created by the files pages.")
    Q_PROPERTY(QString name READ NameText CONSTANT)
    Q_PROPERTY(QString data READ DataText CONSTANT)
public:
    PathSegmentItemViewModel(std::string data, std::string name, QObject* parent = nullptr)
        : ViewModelBase(parent), _data(std::move(data)), _name(std::move(name)) {}

    const std::string& Data() const { return _data; }
    const std::string& Name() const { return _name; }
    QString NameText() const { return QString::fromStdString(_name); }
    QString DataText() const { return QString::fromStdString(_data); }

private:
    std::string _data;
    std::string _name;
};

// The path-bar segments of the three sources share one shape.
using LocalPathSegmentItemViewModel = PathSegmentItemViewModel;
using SmbPathSegmentItemViewModel = PathSegmentItemViewModel;
using WebDavPathSegmentItemViewModel = PathSegmentItemViewModel;

}  // namespace rz::app
