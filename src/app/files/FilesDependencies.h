#pragma once

#include "ui-kit/Kernel.h"

namespace rz::app {

// The files pages of local folders, SMB shares and WebDAV servers: the process's one SMB2Client and
// WebDavService and the page view model of each kind of file source as container singletons. The
// kinds are read as registered (SourceKinds::Shared) when this runs.
void AddFilesServices(kit::KernelBuilder& builder);
// Only the files page view model of each registered kind of file source.
void AddFilesPages(kit::KernelBuilder& builder);

// Their QML names (ViewModels: "<Kind>FilesPageViewModel", and "FilesPageViewModel" for the kind of
// the configuration open), page keys ("LocalFilesPage", "SmbFilesPage", "WebDavFilesPage", all shown
// by FilesPage.qml) and the application's per-source state clearing. Call it before the
// media-library and recently-played pages register theirs, so that each source clears its files
// page first.
void RegisterFilesViewModels(kit::Kernel& kernel);

}  // namespace rz::app
