#pragma once

#include "ui-kit/Kernel.h"

namespace rz::app {

// The files pages of local folders, SMB shares and WebDAV servers: the process's one SMB2Client and
// WebDavService and the three page view models as container singletons.
void AddFilesServices(kit::KernelBuilder& builder);

// Their QML names (ViewModels), page keys ("LocalFilesPage", "SmbFilesPage", "WebDavFilesPage") and
// the application's per-source state clearing. Call it before the media-library and recently-played
// pages register theirs, so that each source clears its files page first.
void RegisterFilesViewModels(kit::Kernel& kernel);

}  // namespace rz::app
