#pragma once

// A file or folder of the 115 drive as the program stores it (history and saved media "SourceJson"):
// the drive client's own record.
#include "clients/cloud115/OneOneFiveRecords.h"

namespace rz::app {

using cloud115::FileTag;
using cloud115::StorageItem;

}  // namespace rz::app
