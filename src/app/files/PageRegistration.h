#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "app/files/FileSources.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// Registers a page of the files area: the page key opens the QML page `qmlPage` of the module
// RarezoRurozo.Files, whose view model has the QML name of the key and "ViewModel".
void RegisterFilesAreaPage(kit::Kernel& kernel, const QString& pageKey, const QString& qmlPage,
                           std::function<QObject*(kit::Kernel&)> viewModel);

// Registers a QML view-model name that gives the page view model of the kind of the configuration
// open (null without one): the one page of a page kind takes the view model of the source it shows.
void RegisterCurrentKindViewModel(kit::Kernel& kernel, const QString& name,
                                  std::function<QObject*(const FileSourceKind&, kit::Kernel&)> viewModel);

}  // namespace rz::app
