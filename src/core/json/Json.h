#pragma once

// The JSON contract framework.
//
// A record is a plain struct plus one descriptor listing its members in contract order:
//
//     struct BackupLine { rz::json::Text Id; std::int32_t Port = 0; };
//     RZ_RECORD(ns::BackupLine, RZ_FIELD(Id), RZ_FIELD_AS(Port, "port", rz::json::Secret))
//
// RZ_RECORD goes at global scope after the struct and after the descriptors of the records it holds.
// Member options: NotInJson, NotInValue, Secret, OmitNull, or a converter codec (IntOrStringJsonConverter,
// FlexibleLongConverter, IdsDictionaryConverter, or one of your own: a Codec for the member's C++ type).
// Member types: bool, int32, int64, float, double, std::string, DateTimeOffset, Guid, StringMap, Any,
// enums (names through RZ_ENUM_NAMES), records, std::vector<T>, std::optional<T> (may be null) and
// std::shared_ptr<R> (a nullable record that may contain its own type). Text and List<T> are the
// nullable text and the nullable list with nullable elements.
//
// A Contract holds one component's wire options; the engine is the same for all:
//
//     std::string text = rz::json::Write(line, rz::json::AppContract);
//     auto back = rz::json::Read<ns::BackupLine>(text, rz::json::AppContract);          // throws JsonError
//     auto maybe = rz::json::Read<std::optional<ns::BackupLine>>("null");               // no record
//
// Equals, Hash and ToText give value equality, the 41/59 hash and the diagnostic text form over the same
// descriptors; VisitFields and RecordInfoOf<R>().Fields expose each member (name, key, flags, kind, typed
// access) to generic code such as table mappings.
#include "core/json/Any.h"
#include "core/json/Contract.h"
#include "core/json/Converters.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Guid.h"
#include "core/json/JsonError.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"
