#pragma once

// The records of the Emby wire, one header per schema area: plain structs whose members are listed in
// wire order. Their JSON form, equality, hash and text form come from the descriptors in the matching
// Records*.cpp files.

#include "clients/emby/RecordsCodecs.h"
#include "clients/emby/RecordsDlna.h"
#include "clients/emby/RecordsLibrary.h"
#include "clients/emby/RecordsLibraryAdmin.h"
#include "clients/emby/RecordsLiveTv.h"
#include "clients/emby/RecordsLookup.h"
#include "clients/emby/RecordsMedia.h"
#include "clients/emby/RecordsMetadata.h"
#include "clients/emby/RecordsPlayback.h"
#include "clients/emby/RecordsPluginUi.h"
#include "clients/emby/RecordsProfiles.h"
#include "clients/emby/RecordsSessions.h"
#include "clients/emby/RecordsSystem.h"
#include "clients/emby/RecordsUsers.h"
