/*
 * Reads an optional session record, tolerating enumeration names it does not know. Read captures
 * the value's text, parses it with the ordinary record codec, and on an unknown name patches that
 * text and parses again from the start. The loop ends with a complete record or with the exception
 * of the last attempt.
 */
#include "connectors/emby/SessionInfoConverter.h"

#include <spdlog/spdlog.h>

#include "connectors/emby/Records.h"

namespace rz::emby {
namespace {

using Value = std::optional<SessionSessionInfo>;

// Matched against the text of the JsonError, so it must stay in step with the wording the JSON
// reader uses; otherwise unknown names fail the read.
constexpr std::string_view kUnknownEnumName = "names no member of the enumeration";
constexpr int kMaxReplacements = 64;

// Replaces the JSON string that starts at offset with the number 0; false when no string starts there.
bool ReplaceStringWithZero(std::string& text, std::size_t offset) {
    if (offset >= text.size() || text[offset] != '"') return false;
    // A backslash skips the character after it, so an escaped quote does not end the string. With
    // {"A":"New"} and offset 5 the result is {"A":0}.
    std::size_t i = offset + 1;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
    if (i >= text.size()) return false;
    std::string replaced = text.substr(0, offset);
    replaced += '0';
    replaced.append(text, i + 1, std::string::npos);
    text = std::move(replaced);
    return true;
}

void Write(json::Writer& w, const void* p) { json::CodecFor<Value>().write(w, p); }

void Read(json::Reader& r, void* p) {
    auto& value = *static_cast<Value*>(p);
    if (r.TryNull()) {
        value.reset();
        return;
    }
    std::string text(r.CaptureValue());
    const json::Codec& codec = json::CodecFor<SessionSessionInfo>();
    for (int attempt = 0;; ++attempt) {
        // A fresh record for each attempt keeps fields of a failed parse out of the result; value
        // is assigned only after success.
        SessionSessionInfo session;
        try {
            json::ReadInto(text, &session, codec, r.Options());
            value = std::move(session);
            return;
        } catch (const json::JsonError& e) {
            // The replacement comes last because it changes the text. After 64 replacements the
            // next failure is rethrown.
            if (attempt >= kMaxReplacements || e.Description().find(kUnknownEnumName) == std::string::npos ||
                !ReplaceStringWithZero(text, e.Offset()))
                throw;
            spdlog::warn("Emby sign-in: {} at SessionInfo{}; read as 0", e.Description(), e.Path().substr(1));
        }
    }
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
