/*
 * Pins the JSON forms of the records exchanged with media, danmaku, storage and icon services, and
 * of the preferred keyword list. Most cases build a record, write it and look for a fragment of
 * the text, or read a short document and inspect the members. Keys match by exact case and unknown
 * ones are skipped, while a value of the wrong type throws JsonError. The play_long member of
 * StorageItem is the exception, as it turns unusable values into 0.
 */
#include <gtest/gtest.h>

#include "app/common/models/AppRecords.h"

namespace rz::app {
namespace {

using json::JsonError;
using json::Read;
using json::Write;

TEST(BiliTokenJson, CookieInfoNullOrEmpty) {
    BiliToken t;
    EXPECT_NE(Write(t).find("\"cookie_info\": null"), std::string::npos);
    // Three states must stay distinct: no cookie info, cookie info without a list, and cookie info
    // with an empty list. Both levels are created here so that the text shows [] and not null.
    t.CookieInfo.emplace();
    t.CookieInfo->Cookies.emplace();
    EXPECT_NE(Write(t).find("\"cookie_info\": {\r\n    \"cookies\": []\r\n  }"), std::string::npos) << Write(t);
    auto back = Read<BiliToken>(R"({"mid": 42, "access_token": "a", "cookie_info": {"cookies": [{"name": "n",
                                   "value": "v"}, null]}, "expires_in": 15552000})");
    // The JSON key of UserId is "mid", so the key names cannot be derived from the member names.
    EXPECT_EQ(back.UserId, 42);
    EXPECT_EQ(back.ExpiresIn, 15552000);
    ASSERT_EQ(back.CookieInfo->Cookies->size(), 2u);
    EXPECT_EQ((*back.CookieInfo->Cookies)[0]->Value, "v");
    // Unlike ReadBackupLines, a plain list read keeps a null entry in its place as an empty
    // optional, which is why the size above is 2. Code walking such a list must check each entry.
    EXPECT_FALSE((*back.CookieInfo->Cookies)[1]);
    EXPECT_THROW(Read<BiliToken>(R"({"mid": null})"), JsonError);
}

TEST(StorageItemJson, PlayLongIsLenient) {
    struct Row {
        const char* value;
        std::int32_t expected;
    } rows[] = {{"125", 125}, {"\"125\"", 125}, {"12.5", 0}, {"\"abc\"", 0}, {"null", 0}, {"\"1\"", 1}};
    // The row's value is spliced into the document as it stands, so a row that tests text carries
    // its own quotes.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        auto item = Read<StorageItem>(std::string(R"({"fid": "1", "play_long": )") + row.value + R"(, "fs": 10})");
        EXPECT_EQ(item.PlayDuration, row.expected);
        // The member after play_long is checked too, which shows that reading goes on correctly
        // past a value that could not be used.
        EXPECT_EQ(item.FileSize, 10);
    }
    auto item = Read<StorageItem>(R"({"play_long": "125"})");
    // A duration that arrived as text is written back as a number; the comma in the expected
    // fragment rules out further digits.
    EXPECT_NE(Write(item).find("\"play_long\": 125,"), std::string::npos);
}

TEST(StorageItemJson, OtherNumbersAreStrict) {
    EXPECT_THROW(Read<StorageItem>(R"({"isp": "1"})"), JsonError);
    // "FID" does not match "fid", so the member stays unset.
    EXPECT_FALSE(Read<StorageItem>(R"({"FID": "x", "unknown": [1, 2]})").FileId);
    // A null tag list leaves Tags without a value, while [] gives a list that is present and
    // empty.
    EXPECT_FALSE(Read<StorageItem>(R"({"fl": null})").Tags);
    auto tags = Read<StorageItem>(R"({"fl": []})").Tags;
    ASSERT_TRUE(tags);
    EXPECT_TRUE(tags->empty());
    auto tagged = Read<StorageItem>(R"({"fl": [{"id": "7", "name": "tag", "is_default": 1, "create_time": 1700000000}]})");
    EXPECT_EQ((*tagged.Tags)[0]->CreateTime, 1700000000);
    EXPECT_THROW(Read<StorageItem>(R"({"fl": [{"sort": 1}]})"), JsonError);  // "sort" is text
}

TEST(StorageItemJson, KeysAndOrder) {
    // The compact contract writes no spaces or line ends, so the full key order fits in one
    // comparison. Unset texts, lists and objects are null and unset numbers are 0.
    std::string text = Write(StorageItem{}, json::CompactContract);
    EXPECT_EQ(text,
              R"({"fid":null,"pid":null,"fc":null,"fn":null,"fco":null,"ism":null,"isp":0,"pc":null,"upt":0,"uet":0,)"
              R"("uppt":0,"fdesc":null,"fl":null,"sha1":null,"fs":0,"fta":null,"ico":null,"isv":0,"def":0,)"
              R"("play_long":0,"thumb":null,"uo":null})");
}

TEST(DanmakuSourceJson, BiliMediaInfoParentAndDuration) {
    BiliMediaInfo single;
    single.Aid = "170001";
    // A whole duration is written without a decimal point, 1440 and not 1440.0, while 90.5 keeps
    // its fraction.
    single.Duration = 1440;
    std::string text = Write(single);
    EXPECT_NE(text.find("\"Duration\": 1440,"), std::string::npos);
    EXPECT_NE(text.find("\"Parent\": null"), std::string::npos);
    BiliMediaInfo episode;
    episode.Duration = 90.5;
    episode.Parent = BiliSeasonInfo{"ss1", "Season"};
    text = Write(episode);
    EXPECT_NE(text.find("\"Duration\": 90.5,"), std::string::npos);
    EXPECT_NE(text.find("\"Parent\": {\r\n    \"Id\": \"ss1\",\r\n    \"Title\": \"Season\"\r\n  }"), std::string::npos);
    // The Aid is text, and a bare number is not converted to it.
    EXPECT_THROW(Read<BiliMediaInfo>(R"({"Aid": 170001})"), JsonError);
}

TEST(DanmakuSourceJson, TextOfAnotherRecordReadsWithTheKeysThatMatch) {
    // The season's Title fills the Title here and its Id finds no counterpart, so Aid stays empty.
    // Reading as the wrong record therefore raises no error, and callers have to know which type
    // they stored.
    auto fromSeason = Read<BiliMediaInfo>(Write(BiliSeasonInfo{"ss1", "Season"}));
    EXPECT_EQ(fromSeason.Title, "Season");
    EXPECT_FALSE(fromSeason.Aid);
    DanDanEpisodeItem episode;
    episode.episodeId = 5;
    auto fromDanDan = Read<BiliMediaInfo>(Write(episode));
    // The DanDan keys begin in lower case, so even "parent" does not meet "Parent" and the result
    // equals a fresh record.
    EXPECT_TRUE(json::Equals(fromDanDan, BiliMediaInfo{}));
}

TEST(DanmakuSourceJson, DanmakuMediaHoldsItsSourceUntyped) {
    DanmakuMedia m;
    m.Id = "1";
    m.Service = DanmakuServiceType::BiliBili;
    m.Target = DanmakuLinkTarget::Episode;
    BiliMediaInfo info;
    info.Aid = "1";
    info.Cid = "2";
    // Source accepts any record and writes it as a nested object, not as escaped text. After
    // reading it holds plain JSON, and the caller names the type through As.
    m.Source = json::Any::From(info);
    std::string text = Write(m);
    EXPECT_NE(text.find("\"Source\": {\r\n    \"Aid\": \"1\",\r\n    \"Cid\": \"2\","), std::string::npos) << text;
    auto back = Read<DanmakuMedia>(text);
    EXPECT_TRUE(back.Source.IsJson());
    EXPECT_EQ(back.Source.As<BiliMediaInfo>().Cid, "2");
    // Writing the record again without converting Source must give the same text, so the untyped
    // part loses neither members nor order.
    EXPECT_EQ(Write(back), text);
    DanmakuMedia other;
    other.Id = "1";
    // Only the Id was set on the other record, so equality and hash both ignore service, target
    // and source. The two must agree for hashed containers to work.
    EXPECT_TRUE(other == m);
    EXPECT_EQ(other.Hash(), m.Hash());
}

TEST(DanDanPlayJson, SearchAnswerWithExtrasAndEnvelope) {
    auto r = Read<DanDanBasicSearchResponse>(
        R"({"hasMore": false, "animes": [{"animeId": 1, "bangumiId": "b1", "animeTitle": "T", "type": "tvseries",
            "typeDescription": "TV", "imageUrl": null, "startDate": "2020-01-01T00:00:00", "episodeCount": 12,
            "rating": 7.9, "isFavorited": false, "extra": {}}], "errorCode": 0, "success": false,
            "errorMessage": ""})");
    // An answer that reports failure is still read in full; checking success is left to the
    // caller.
    EXPECT_FALSE(r.success);
    ASSERT_EQ(r.animes->size(), 1u);
    EXPECT_EQ((*r.animes)[0]->rating, 7.9f);
    std::string text = Write(r, json::CompactContract);
    // The rating is a float, and 7.9f widened to double is about 7.9000001. The text must still
    // show the short form 7.9.
    EXPECT_NE(text.find(R"("rating":7.9,)"), std::string::npos);
    EXPECT_NE(text.find(R"(],"errorCode":0,"success":false,"errorMessage":""})"), std::string::npos) << text;
}

TEST(DanDanPlayJson, StrictReads) {
    EXPECT_THROW(Read<DanDanSearchBasicResultItem>(R"({"episodeCount": null})"), JsonError);
    EXPECT_THROW(Read<DanDanSearchBasicResultItem>(R"({"animeId": "12"})"), JsonError);
    // This number is 2^63, one more than a signed 64-bit integer can hold, so it throws rather
    // than wrapping round.
    EXPECT_THROW(Read<DanDanSearchBasicResultItem>(R"({"animeId": 9223372036854775808})"), JsonError);
    EXPECT_THROW(Read<DanDanSearchBasicResultItem>(R"({"isFavorited": null})"), JsonError);
    EXPECT_FALSE(Read<DanDanBangumiResponse>(R"({"bangumi": null, "success": true})").bangumi);
    auto comments = Read<DanDanDanmakuResponse>(R"({"count": 5, "comments": [{"cid": 1, "p": "12.5,5,16777215,x",
                                                    "m": "hi"}]})");
    // The count says 5 but one comment is present: the two are not compared, so loops should go by
    // the list.
    EXPECT_EQ(comments.comments->size(), 1u);
}

TEST(DanDanPlayJson, EpisodeWithItsAnime) {
    DanDanEpisodeItem e;
    e.episodeId = 9;
    std::string alone = Write(e);
    EXPECT_NE(alone.find("\"airDate\": null,"), std::string::npos);
    EXPECT_NE(alone.find("\"parent\": null"), std::string::npos);
    e.parent.emplace();
    e.parent->rating = 8;
    std::string withParent = Write(e);
    EXPECT_NE(withParent.find("\"rating\": 8,"), std::string::npos);
    // The closing brace indented by two spaces is the parent's own, so isFavorited is the last
    // member of the nested anime.
    EXPECT_NE(withParent.find("\"isFavorited\": false\r\n  }"), std::string::npos);
    auto back = Read<DanDanEpisodeItem>(withParent);
    EXPECT_TRUE(json::Equals(back, e));
    EXPECT_FALSE(back.airDate);
}

TEST(OnlineIconJson, DocumentsReadLeniently) {
    auto doc = Read<OnlineIconResponse>(R"({"name": "Set", "version": 3, "author": "x",
                                           "icons": [{"url": "https://i.example/a.png"}]})");
    EXPECT_EQ(doc.Name, "Set");
    // An icon without a name is kept with Name unset. The leniency covers missing, null and
    // unknown members only; an object in place of the icons array still throws.
    EXPECT_FALSE((*doc.Icons)[0]->Name);
    EXPECT_FALSE(Read<OnlineIconResponse>(R"({"name": "Set", "icons": null})").Icons);
    EXPECT_FALSE(Read<OnlineIconResponse>(R"({"Name": "Set"})").Name);
    EXPECT_FALSE(Read<std::optional<OnlineIconResponse>>("null"));
    EXPECT_THROW(Read<OnlineIconResponse>(R"({"icons": {}})"), JsonError);

    // Icons are compared by their address, so the same picture under two names is one icon, with
    // one hash.
    OnlineIcon a{"one", "https://i.example/a.png"}, b{"two", "https://i.example/a.png"};
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Hash(), b.Hash());
}

TEST(PreferVideoKeywordJson, ListFile) {
    json::List<PreferVideoKeyword> list{std::vector<std::optional<PreferVideoKeyword>>{}};
    EXPECT_EQ(Write(list), "[]");
    // Only the middle entry gets the non-ASCII keyword, so its index 1 can be checked after the
    // round trip.
    for (int i = 0; i < 3; ++i) list->push_back(PreferVideoKeyword{i == 1 ? "\xE5\x9B\xBD\xE8\xAF\xAD" : "4K", i});
    std::string text = Write(list);
    EXPECT_NE(text.find("\"Keyword\": \"\\u56FD\\u8BED\""), std::string::npos);
    auto back = Read<json::List<PreferVideoKeyword>>(text);
    EXPECT_EQ((*back)[1]->Keyword, "\xE5\x9B\xBD\xE8\xAF\xAD");
    auto shuffled = Read<json::List<PreferVideoKeyword>>(R"([{"Keyword": "b", "Index": 1}, {"Keyword": "a", "Index": 0}])");
    // Reading keeps the order of the document and does not sort by Index; a caller that wants that
    // order has to sort.
    EXPECT_EQ((*shuffled)[0]->Keyword, "b");
    EXPECT_THROW(Read<json::List<PreferVideoKeyword>>(R"([{"Index": "1"}])"), JsonError);
    EXPECT_THROW(Read<json::List<PreferVideoKeyword>>(R"([{"Index": null}])"), JsonError);
}

}  // namespace
}  // namespace rz::app
