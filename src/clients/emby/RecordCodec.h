#pragma once

// Emby records declare their codec in the header and build it, with the descriptor, in a .cpp file, so
// that the long member lists are compiled once instead of in every file that reads or writes a record.

#include "core/json/RecordCodec.h"

// In the header, after the struct, at global scope.
#define RZ_EMBY_DECLARE_RECORD(Type) RZ_JSON_DECLARE_RECORD(Type)

// In the .cpp file, after RZ_RECORD(Type, ...).
#define RZ_EMBY_DEFINE_RECORD(Type) RZ_JSON_DEFINE_RECORD(Type)
