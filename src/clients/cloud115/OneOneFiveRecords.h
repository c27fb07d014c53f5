#pragma once

// The records of the 115 drive's open API, with the drive's own JSON keys. Most replies wrap their
// record in an envelope {"state", "code", "message", "data"}.
#include <cstdint>
#include <optional>
#include <string>

#include "core/json/Json.h"

namespace rz::cloud115 {

struct FileTag {
    json::Text Id;
    json::Text Name;
    json::Text Sort;
    json::Text Color;
    std::int32_t IsDefault = 0;
    std::int64_t UpdateTime = 0;
    std::int64_t CreateTime = 0;
};

// One file or folder of the drive. Two items are the same entry when their FileId is.
struct StorageItem {
    json::Text FileId;
    json::Text ParentId;
    json::Text FileCategory;  // "0" a folder, "1" a file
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

    bool IsFolder() const { return FileCategory && *FileCategory == "0"; }
    bool SameEntry(const StorageItem& other) const { return FileId == other.FileId; }
};

struct Envelope {
    json::Any State;  // true/false or 1/0; absent in a few replies
    std::int32_t Code = 0;
    json::Text Message;
    json::Any Data;  // null or absent: the drive gave nothing
};

struct DeviceCodeResponse {
    json::Text Uid;
    std::int64_t Time = 0;
    json::Text QrCode;  // the text the QR image encodes
    json::Text Sign;
};

struct QrCodeResponse {
    json::Text Message;
    std::optional<std::int32_t> Status;  // 1 scanned, 2 confirmed
    json::Text Version;
};

// The reply of the QR status request: State 1 without data means "not scanned yet".
struct QrCodeStatusReply {
    std::int32_t State = 0;
    std::int32_t Code = 0;
    json::Text Message;
    std::optional<QrCodeResponse> Data;
};

struct AccessTokenResponse {
    json::Text AccessToken;
    json::Text RefreshToken;
    std::int64_t ExpiresIn = 0;  // seconds
};

struct SpaceSize {
    std::int64_t Size = 0;
};

struct SpaceInformation {
    std::optional<SpaceSize> Total;
    std::optional<SpaceSize> Use;
};

struct VipInformation {
    json::Text LevelName;
};

struct UserResponse {
    std::optional<std::int64_t> UserId;
    json::Text UserName;
    json::Text UserFaceMedium;
    std::optional<SpaceInformation> Space;
    std::optional<VipInformation> Vip;
};

struct FileListResponse {
    json::List<StorageItem> Data;
    std::int32_t Count = 0;
};

struct FilePath {
    json::Text FileId;
    json::Text FileName;
};

struct StorageItemDetailResponse {
    json::Text FileId;
    json::Text FileName;
    json::Text PickCode;
    json::List<FilePath> Paths;  // root first; may be absent
};

struct DownloadUrl {
    json::Text Url;
};

struct PlayProgressResponse {
    std::int32_t Progress = 0;  // seconds
};

}  // namespace rz::cloud115

RZ_RECORD(rz::cloud115::FileTag,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Sort, "sort"),
          RZ_FIELD_AS(Color, "color"),
          RZ_FIELD_AS(IsDefault, "is_default"),
          RZ_FIELD_AS(UpdateTime, "update_time"),
          RZ_FIELD_AS(CreateTime, "create_time"))
RZ_RECORD(rz::cloud115::StorageItem,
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
RZ_RECORD(rz::cloud115::Envelope,
          RZ_FIELD_AS(State, "state"),
          RZ_FIELD_AS(Code, "code", rz::json::IntOrStringJsonConverter),
          RZ_FIELD_AS(Message, "message"),
          RZ_FIELD_AS(Data, "data"))
RZ_RECORD(rz::cloud115::DeviceCodeResponse,
          RZ_FIELD_AS(Uid, "uid"),
          RZ_FIELD_AS(Time, "time"),
          RZ_FIELD_AS(QrCode, "qrcode"),
          RZ_FIELD_AS(Sign, "sign"))
RZ_RECORD(rz::cloud115::QrCodeResponse,
          RZ_FIELD_AS(Message, "msg"),
          RZ_FIELD_AS(Status, "status"),
          RZ_FIELD_AS(Version, "version"))
RZ_RECORD(rz::cloud115::QrCodeStatusReply,
          RZ_FIELD_AS(State, "state", rz::json::IntOrStringJsonConverter),
          RZ_FIELD_AS(Code, "code", rz::json::IntOrStringJsonConverter),
          RZ_FIELD_AS(Message, "message"),
          RZ_FIELD_AS(Data, "data"))
RZ_RECORD(rz::cloud115::AccessTokenResponse,
          RZ_FIELD_AS(AccessToken, "access_token", rz::json::Secret),
          RZ_FIELD_AS(RefreshToken, "refresh_token", rz::json::Secret),
          RZ_FIELD_AS(ExpiresIn, "expires_in"))
RZ_RECORD(rz::cloud115::SpaceSize, RZ_FIELD_AS(Size, "size"))
RZ_RECORD(rz::cloud115::SpaceInformation, RZ_FIELD_AS(Total, "all_total"), RZ_FIELD_AS(Use, "all_use"))
RZ_RECORD(rz::cloud115::VipInformation, RZ_FIELD_AS(LevelName, "level_name"))
RZ_RECORD(rz::cloud115::UserResponse,
          RZ_FIELD_AS(UserId, "user_id", rz::json::FlexibleLongConverter),
          RZ_FIELD_AS(UserName, "user_name"),
          RZ_FIELD_AS(UserFaceMedium, "user_face_m"),
          RZ_FIELD_AS(Space, "rt_space_info"),
          RZ_FIELD_AS(Vip, "vip_info"))
RZ_RECORD(rz::cloud115::FileListResponse, RZ_FIELD_AS(Data, "data"),
          RZ_FIELD_AS(Count, "count", rz::json::IntOrStringJsonConverter))
RZ_RECORD(rz::cloud115::FilePath, RZ_FIELD_AS(FileId, "file_id"), RZ_FIELD_AS(FileName, "file_name"))
RZ_RECORD(rz::cloud115::StorageItemDetailResponse,
          RZ_FIELD_AS(FileId, "file_id"),
          RZ_FIELD_AS(FileName, "file_name"),
          RZ_FIELD_AS(PickCode, "pick_code"),
          RZ_FIELD_AS(Paths, "paths"))
RZ_RECORD(rz::cloud115::DownloadUrl, RZ_FIELD_AS(Url, "url"))
RZ_RECORD(rz::cloud115::PlayProgressResponse, RZ_FIELD_AS(Progress, "time", rz::json::IntOrStringJsonConverter))
