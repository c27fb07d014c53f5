#pragma once

// The envelopes of every Bilibili REST reply: the status part (code, message, ttl) and the payload under
// "data" or "result". Members in contract order: the payload first, then the status part.
// Read a reply as std::optional<BiliDataResponse<T>> under json::BiliContract: the text null is no envelope.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/json/Contract.h"
#include "core/json/Record.h"

namespace rz::bilibili {

struct BiliResponse {
    std::int32_t Code = 0;  // 0 is success
    json::Text Message;
    std::int32_t TTL = 0;
};

// What a payload of type T is held as: a record may be null, a list is a list of nullable records, a plain
// value is held as it is.
template <class T>
struct PayloadOf {
    using type = std::optional<T>;
};
template <>
struct PayloadOf<bool> {
    using type = bool;
};
template <class E>
struct PayloadOf<std::vector<E>> {
    using type = json::List<E>;
};

template <class T>
struct BiliDataResponse : BiliResponse {
    typename PayloadOf<T>::type Data{};
};

template <class T>
struct BiliResultResponse : BiliResponse {
    typename PayloadOf<T>::type Result{};
};

}  // namespace rz::bilibili

RZ_RECORD(rz::bilibili::BiliResponse, RZ_FIELD_AS(Code, "code"), RZ_FIELD_AS(Message, "message"),
          RZ_FIELD_AS(TTL, "ttl"))

template <class T>
struct rz::json::RecordOf<rz::bilibili::BiliDataResponse<T>> {
    RZ_RECORD_BODY(rz::bilibili::BiliDataResponse<T>, "BiliDataResponse", RZ_FIELD_AS(Data, "data"),
                   RZ_FIELD_AS(Code, "code"), RZ_FIELD_AS(Message, "message"), RZ_FIELD_AS(TTL, "ttl"))
};

template <class T>
struct rz::json::RecordOf<rz::bilibili::BiliResultResponse<T>> {
    RZ_RECORD_BODY(rz::bilibili::BiliResultResponse<T>, "BiliResultResponse", RZ_FIELD_AS(Result, "result"),
                   RZ_FIELD_AS(Code, "code"), RZ_FIELD_AS(Message, "message"), RZ_FIELD_AS(TTL, "ttl"))
};
