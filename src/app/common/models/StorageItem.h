#pragma once

// A file or folder of the 115 drive as the program stores it (history and saved media "SourceJson").
#include "core/json/Json.h"

namespace rz::app {

struct FileTag {
    json::Text Id;
    json::Text Name;
    json::Text Sort;
    json::Text Color;
    std::int32_t IsDefault = 0;
    std::int64_t UpdateTime = 0;
    std::int64_t CreateTime = 0;
};

struct StorageItem {
    json::Text FileId;
    json::Text ParentId;
    json::Text FileCategory;
    json::Text FileName;
    json::Text FileCover;
    json::Text IsMarked;
    std::int32_t IsProtected = 0;
    json::Text PickCode;
    std::int64_t UpdateTime = 0;
    std::int64_t EditTime = 0;
    std::int64_t UploadTime = 0;
    json::Text Description;
    json::List<FileTag> Tags;
    json::Text Sha1;
    std::int64_t FileSize = 0;
    json::Text FileStatus;
    json::Text Extension;
    std::int32_t IsVideo = 0;
    std::int32_t VideoDefinition = 0;
    std::int32_t PlayDuration = 0;  // seconds; read leniently (number or numeric text, else 0)
    json::Text Thumbnail;
    json::Text SourceCover;
};

}  // namespace rz::app

RZ_RECORD(rz::app::FileTag,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Sort, "sort"),
          RZ_FIELD_AS(Color, "color"),
          RZ_FIELD_AS(IsDefault, "is_default"),
          RZ_FIELD_AS(UpdateTime, "update_time"),
          RZ_FIELD_AS(CreateTime, "create_time"))
RZ_RECORD(rz::app::StorageItem,
          RZ_FIELD_AS(FileId, "fid"),
          RZ_FIELD_AS(ParentId, "pid"),
          RZ_FIELD_AS(FileCategory, "fc"),
          RZ_FIELD_AS(FileName, "fn"),
          RZ_FIELD_AS(FileCover, "fco"),
          RZ_FIELD_AS(IsMarked, "ism"),
          RZ_FIELD_AS(IsProtected, "isp"),
          RZ_FIELD_AS(PickCode, "pc"),
          RZ_FIELD_AS(UpdateTime, "upt"),
          RZ_FIELD_AS(EditTime, "uet"),
          RZ_FIELD_AS(UploadTime, "uppt"),
          RZ_FIELD_AS(Description, "fdesc"),
          RZ_FIELD_AS(Tags, "fl"),
          RZ_FIELD_AS(Sha1, "sha1"),
          RZ_FIELD_AS(FileSize, "fs"),
          RZ_FIELD_AS(FileStatus, "fta"),
          RZ_FIELD_AS(Extension, "ico"),
          RZ_FIELD_AS(IsVideo, "isv"),
          RZ_FIELD_AS(VideoDefinition, "def"),
          RZ_FIELD_AS(PlayDuration, "play_long", rz::json::IntOrStringJsonConverter),
          RZ_FIELD_AS(Thumbnail, "thumb"),
          RZ_FIELD_AS(SourceCover, "uo"))
