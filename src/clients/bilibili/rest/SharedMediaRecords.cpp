// Descriptors and codecs of the records declared in SharedMediaRecords.h.
#include "clients/bilibili/rest/SharedMediaRecords.h"

RZ_RECORD(rz::bilibili::media::PublisherInfo,
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(Publisher, "name"),
          RZ_FIELD_AS(PublisherAvatar, "face"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PublisherInfo)

RZ_RECORD(rz::bilibili::media::VideoStatusInfo,
          RZ_FIELD_AS(Aid, "aid"),
          RZ_FIELD_AS(PlayCount, "view"),
          RZ_FIELD_AS(DanmakuCount, "danmaku"),
          RZ_FIELD_AS(ReplyCount, "reply"),
          RZ_FIELD_AS(FavoriteCount, "favorite"),
          RZ_FIELD_AS(CoinCount, "coin"),
          RZ_FIELD_AS(ShareCount, "share"),
          RZ_FIELD_AS(CurrentRanking, "now_rank"),
          RZ_FIELD_AS(HistoryRanking, "his_rank"),
          RZ_FIELD_AS(LikeCount, "like"),
          RZ_FIELD_AS(DislikeCount, "dislike"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoStatusInfo)

RZ_RECORD(rz::bilibili::media::Dimension,
          RZ_FIELD_AS(width, "width"),
          RZ_FIELD_AS(height, "height"),
          RZ_FIELD_AS(rotate, "rotate"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::Dimension)
