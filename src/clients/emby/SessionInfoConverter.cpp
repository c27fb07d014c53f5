#include "clients/emby/SessionInfoConverter.h"

#include <spdlog/spdlog.h>

#include "clients/emby/RecordsSessions.h"

namespace rz::emby {
namespace {

using Value = std::optional<SessionSessionInfo>;

// How many of the unknown names one read lists in the log; the rest are only counted.
constexpr std::size_t kLoggedNames = 5;

void Write(json::Writer& w, const void* p) { json::CodecFor<Value>().write(w, p); }

void Read(json::Reader& r, void* p) {
    auto& value = *static_cast<Value*>(p);
    if (r.TryNull()) {
        value.reset();
        return;
    }
    // One pass: every name that names no member reads as 0; any other fault still fails the read.
    std::size_t unknown = 0;
    std::string names;
    const json::Reader::UnknownEnumNameHandler readAsZero = [&](std::string_view name) {
        if (unknown++ < kLoggedNames) names += (names.empty() ? "'" : ", '") + std::string(name) + "'";
        return true;
    };
    struct Restore {
        json::Reader& R;
        const json::Reader::UnknownEnumNameHandler* Previous;
        ~Restore() { R.SetUnknownEnumNameHandler(Previous); }
    } restore{r, r.SetUnknownEnumNameHandler(&readAsZero)};

    SessionSessionInfo session;
    json::CodecFor<SessionSessionInfo>().read(r, &session);
    value = std::move(session);
    if (unknown > 0)
        spdlog::warn("Emby sign-in: {} enumeration name(s) in SessionInfo name no member ({}{}); read as 0", unknown,
                     names, unknown > kLoggedNames ? ", ..." : "");
}

}  // namespace

const json::Codec LenientSessionInfoConverter{json::Kind::Nullable,
                                              &json::TypeTag<Value>,
                                              "Nullable",
                                              &Write,
                                              &Read,
                                              json::CodecOf<Value>::value.isNull,
                                              json::CodecOf<Value>::value.equals,
                                              json::CodecOf<Value>::value.hash,
                                              json::CodecOf<Value>::value.text,
                                              &json::CodecFor<SessionSessionInfo>()};

}  // namespace rz::emby
