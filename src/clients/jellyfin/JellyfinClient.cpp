/*
 * Turns typed calls into HTTP requests to a Jellyfin server and the replies into typed records. A
 * public method builds a Call, often with a Query, Send runs it through SendOnce, and ReadReply
 * decodes the body where a result is expected. On a 401 with a user name configured, Send renews
 * the token through RenewToken and SignIn and tries once more; other failed statuses become
 * exceptions. The token is the changing state that requests share: _tokenMutex guards it, while
 * _signInMutex lets one renewal run at a time.
 */
#include "clients/jellyfin/JellyfinClient.h"

#include <stdexcept>
#include <utility>

#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/MediaRecords.h"
#include "clients/jellyfin/SessionRecords.h"
#include "clients/jellyfin/UserRecords.h"
#include "core/HttpClient.h"
#include "core/Url.h"

namespace rz::jellyfin {
namespace {

constexpr const char* kAccept = "application/json; q=1.0, */*; q=0.8";
constexpr const char* kJson = "application/json";

constexpr char kHex[] = "0123456789ABCDEF";

// Writes one byte as a percent sign and two hex digits, high half first: the quote character 0x22
// becomes %22. The parameter is unsigned so that bytes above 0x7F still give indexes of 0 to 15.
void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// A value inside the quotes of the Authorization header.
std::string EscapeHeaderValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Quotes and commas would end or split a field of the header, and % itself is escaped so
        // that decoding is unambiguous. UTF-8 text is escaped byte by byte, so é becomes %C3%A9,
        // while a space stays: "TV, Den" becomes "TV%2C Den".
        if (c < 0x20 || c >= 0x7F || c == '"' || c == ',' || c == '%' || c == '+' || c == '\\')
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// The query part of a request address, in the order the parameters are added.
class Query {
public:
    // The first pair starts with ? and later ones with &, so a Query without parameters yields no
    // ? at all. The key is appended as it is; the value alone is escaped. An empty value is still
    // sent, as "key=".
    void Add(std::string_view key, std::string_view value) {
        _text += _text.empty() ? '?' : '&';
        _text += key;
        _text += '=';
        _text += core::EscapeDataString(value);
    }
    // The optional overloads add nothing for an absent value, so the server does not see the
    // parameter. The inner call passes a string_view explicitly to select the overload above.
    void Add(std::string_view key, const std::optional<std::string>& value) {
        if (value) Add(key, std::string_view(*value));
    }
    void Add(std::string_view key, const std::optional<std::int32_t>& value) {
        if (value) Add(key, std::string_view(std::to_string(*value)));
    }
    void Add(std::string_view key, const std::optional<bool>& value) {
        if (value) Add(key, std::string_view(*value ? "true" : "false"));
    }
    void Add(std::string_view key, const std::optional<json::Guid>& value) {
        if (value) Add(key, std::string_view(value->ToString()));
    }
    // Repeats the key once for each entry, so two ids give two genreIds pairs, and an empty list
    // adds nothing.
    void Add(std::string_view key, const std::vector<json::Guid>& values) {
        for (const auto& v : values) Add(key, std::string_view(v.ToString()));
    }
    template <class E>
        requires std::is_enum_v<E>
    void Add(std::string_view key, const std::optional<E>& value) {
        if (value) Add(key, Name(*value));
    }
    template <class E>
        requires std::is_enum_v<E>
    void Add(std::string_view key, const std::vector<E>& values) {
        for (E v : values) Add(key, Name(v));
    }
    template <class E>
    static std::string_view Name(E value) {
        auto name = core::EnumName(value);
        // Thrown while the query is being built, so an enum value without a name stops the call
        // before a request is sent, instead of sending an empty value.
        if (name.empty()) throw std::invalid_argument("A query value has no name on the Jellyfin server.");
        return name;
    }
    // Returns a reference into this object. Using it on a temporary, as in
    // UserIdQuery(userId).Text(), works because Call copies the text within the same expression.
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

// An empty or blank body gives no value instead of a parse error, and a JSON null does too, since
// the target type is optional. The view is trimmed just for that test; the reader gets the full
// response.Body.
template <class T>
std::optional<T> ReadReply(const core::HttpResponse& response) {
    std::string_view body = response.Body;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\n' || body.front() == '\r' || body.front() == '\t'))
        body.remove_prefix(1);
    if (body.empty()) return std::nullopt;
    return json::Read<std::optional<T>>(response.Body, JellyfinContract);
}

// The prefix has to end with a slash and a suffix has to start with one, as in "/Shows/" and
// "/Seasons"; nothing is inserted between the parts.
std::string ItemPath(std::string_view prefix, const json::Guid& id, std::string_view suffix = {}) {
    std::string path(prefix);
    path += id.ToString();
    path += suffix;
    return path;
}

Query UserIdQuery(const std::optional<json::Guid>& userId) {
    Query q;
    q.Add("userId", userId);
    return q;
}

}  // namespace

std::string AuthorizationHeaderValue(const ClientIdentity& identity, const std::optional<std::string>& token) {
    std::string value = "MediaBrowser Client=\"" + EscapeHeaderValue(identity.Client) + "\", Device=\"" +
                        EscapeHeaderValue(identity.Device) + "\", DeviceId=\"" + EscapeHeaderValue(identity.DeviceId) +
                        "\", Version=\"" + EscapeHeaderValue(identity.Version) + "\"";
    // An absent or empty token leaves the Token field out, so the header then describes the client
    // alone, which is what the sign-in request sends.
    if (token && !token->empty()) value += ", Token=\"" + EscapeHeaderValue(*token) + "\"";
    return value;
}

// One request: method, path below the server address, query and JSON body.
struct JellyfinClient::Call {
    Call(const char* method, std::string path, std::string query = {}, std::optional<std::string> body = {},
         bool anonymous = false)
        : Method(method), Path(std::move(path)), QueryText(std::move(query)), Body(std::move(body)), Anonymous(anonymous) {}

    // Not copied; the text it points to has to outlive the call.
    const char* Method;
    std::string Path;
    // Already begins with ? when not empty, so SendOnce can join it to the path directly.
    std::string QueryText;
    std::optional<std::string> Body;
    bool Anonymous;  // sent without a token and never renewed (the sign-in itself)
    std::optional<std::chrono::milliseconds> TotalTimeout;  // the client's limits otherwise
};

JellyfinClient::JellyfinClient(JellyfinClientOptions options, std::shared_ptr<core::HttpClient> http)
    : _options(std::move(options)), _http(std::move(http)) {
    // Trailing slashes are dropped because the request paths start with one: an address ending in
    // "/media//" then ends in "/media". An address made of slashes alone ends up empty and is
    // refused below.
    _serverUrl = _options.ServerUrl;
    while (!_serverUrl.empty() && _serverUrl.back() == '/') _serverUrl.pop_back();
    if (_serverUrl.empty()) throw std::invalid_argument("The Jellyfin server address is empty.");
    // No lock is needed here, as no other thread can use the object yet.
    _token = _options.AccessToken;
    if (!_http) _http = core::HttpClient::Create();
}

JellyfinClient::~JellyfinClient() = default;

std::string JellyfinClient::UserAgent() const { return _options.Identity.Client + "/" + _options.Identity.Version; }

// Returns a copy made under the lock, so the caller's token stays unchanged while another thread
// replaces the stored one.
std::optional<std::string> JellyfinClient::AccessToken() const {
    std::lock_guard lock(_tokenMutex);
    return _token;
}

void JellyfinClient::SetAccessToken(std::optional<std::string> token) {
    std::lock_guard lock(_tokenMutex);
    _token = std::move(token);
}

// Makes a single attempt and returns the response whatever its status. The token is a parameter
// instead of being read here, because Send must know exactly which token was refused.
core::HttpResponse JellyfinClient::SendOnce(const Call& call, const std::optional<std::string>& token,
                                            const core::CancelToken& cancel) {
    core::HttpRequest request;
    request.Method = call.Method;
    request.Url = _serverUrl + call.Path + call.QueryText;
    request.AddHeader("Accept", kAccept);
    request.AddHeader("User-Agent", UserAgent());
    request.AddHeader("Authorization",
                      AuthorizationHeaderValue(_options.Identity, call.Anonymous ? std::nullopt : token));
    if (call.Body) {
        // Copied, not moved, since Send may pass the same call a second time.
        request.Body = *call.Body;
        request.ContentType = kJson;
    }
    // The limit is set on each attempt, so a call repeated after a 401 gets the full time again.
    request.TotalTimeout = call.TotalTimeout ? call.TotalTimeout : std::optional(_options.Limits.TotalTimeout);
    request.MaxBodySize = _options.Limits.MaxBodySize;
    return _http->Send(std::move(request), cancel);
}

core::HttpResponse JellyfinClient::Send(const Call& call, const core::CancelToken& cancel) {
    // Kept for RenewToken, which compares it with the current token to see whether another thread
    // has already replaced it.
    auto token = AccessToken();
    auto response = SendOnce(call, token, cancel);
    // Without a configured user name a 401 falls through to the exception. Anonymous calls are
    // excluded because the sign-in itself passes through Send: a 401 on it would otherwise enter
    // RenewToken again while _signInMutex is held. The call is repeated once, so a second 401 is
    // reported as an error.
    if (response.StatusCode == 401 && !call.Anonymous && _options.UserName) {
        RenewToken(token, cancel);
        // Reads the token anew, as it may come from this thread's sign-in or another's.
        response = SendOnce(call, AccessToken(), cancel);
    }
    if (!response.IsSuccessStatusCode()) {
        std::string message = "The Jellyfin server answered " + std::to_string(response.StatusCode);
        if (!response.ReasonPhrase.empty()) message += " " + response.ReasonPhrase;
        // Names the path without the query text, for example "The Jellyfin server answered 404 Not
        // Found to GET /UserViews."
        message += " to " + std::string(call.Method) + " " + call.Path + ".";
        throw core::HttpException(message, false, response.StatusCode);
    }
    return response;
}

void JellyfinClient::RenewToken(const std::optional<std::string>& refused, const core::CancelToken& cancel) {
    // Held through the whole sign-in, so callers refused at the same time wait. If A and B are
    // both refused with T1, A signs in and stores T2; B then finds T2 instead of T1, returns and
    // repeats its call with T2.
    std::lock_guard lock(_signInMutex);
    // Another caller refused with the same token may have signed in meanwhile.
    if (AccessToken() != refused) return;
    SignIn(cancel);
}

AuthenticationResult JellyfinClient::SignIn(const core::CancelToken& cancel) {
    if (!_options.UserName) throw std::logic_error("No Jellyfin user name is configured for signing in.");
    // Qualified because the member function of the same name hides the type inside the class.
    jellyfin::AuthenticateUserByName body;
    body.Username = _options.UserName;
    body.Pw = _options.Password.value_or(std::string());
    auto result = AuthenticateUserByName(body, cancel);
    // Checked before anything is stored, so an unusable reply leaves the previous token in place.
    if (!result || !result->AccessToken || result->AccessToken->empty())
        throw std::runtime_error("The Jellyfin server answered the sign-in without an access token.");
    SetAccessToken(result->AccessToken);
    // Runs after the new token is stored and outside _tokenMutex, so a callback that reads
    // AccessToken can see the new one. On a renewal _signInMutex is still held at this point.
    if (_options.SignedIn) _options.SignedIn(*result);
    return *result;
}

std::optional<AuthenticationResult> JellyfinClient::AuthenticateUserByName(
    const jellyfin::AuthenticateUserByName& body, const core::CancelToken& cancel) {
    // The empty braces fill the query slot, and the final true marks the call anonymous. The token
    // in the reply is returned but not stored; SignIn does that.
    Call call{core::HttpMethod::Post, "/Users/AuthenticateByName", {}, json::Write(body, JellyfinContract), true};
    return ReadReply<AuthenticationResult>(Send(call, cancel));
}

std::optional<SystemInfo> JellyfinClient::GetSystemInfo(const core::CancelToken& cancel,
                                                       std::optional<std::chrono::milliseconds> timeout) {
    Call call{core::HttpMethod::Get, "/System/Info"};
    // An absent timeout leaves the client's own limit in force.
    call.TotalTimeout = timeout;
    return ReadReply<SystemInfo>(Send(call, cancel));
}

std::optional<UserDto> JellyfinClient::GetUserById(const json::Guid& userId, const core::CancelToken& cancel) {
    return ReadReply<UserDto>(Send(Call{core::HttpMethod::Get, ItemPath("/Users/", userId)}, cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetUserViews(const GetUserViewsQuery& query,
                                                                   const core::CancelToken& cancel) {
    Query q;
    q.Add("userId", query.UserId);
    q.Add("includeHidden", query.IncludeHidden);
    return ReadReply<BaseItemDtoQueryResult>(Send(Call{core::HttpMethod::Get, "/UserViews", q.Text()}, cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetItems(const GetItemsQuery& query,
                                                               const core::CancelToken& cancel) {
    Query q;
    q.Add("userId", query.UserId);
    q.Add("startIndex", query.StartIndex);
    q.Add("limit", query.Limit);
    q.Add("recursive", query.Recursive);
    q.Add("searchTerm", query.SearchTerm);
    q.Add("sortOrder", query.SortOrder);
    q.Add("parentId", query.ParentId);
    q.Add("fields", query.Fields);
    q.Add("includeItemTypes", query.IncludeItemTypes);
    q.Add("filters", query.Filters);
    q.Add("isFavorite", query.IsFavorite);
    q.Add("imageTypes", query.ImageTypes);
    q.Add("sortBy", query.SortBy);
    q.Add("genreIds", query.GenreIds);
    q.Add("personIds", query.PersonIds);
    q.Add("enableImageTypes", query.EnableImageTypes);
    return ReadReply<BaseItemDtoQueryResult>(Send(Call{core::HttpMethod::Get, "/Items", q.Text()}, cancel));
}

std::optional<BaseItemDto> JellyfinClient::GetItem(const json::Guid& itemId, const std::optional<json::Guid>& userId,
                                                   const core::CancelToken& cancel) {
    return ReadReply<BaseItemDto>(
        Send(Call{core::HttpMethod::Get, ItemPath("/Items/", itemId), UserIdQuery(userId).Text()}, cancel));
}

// The reply is a bare JSON array, not a page object, so it is read as a vector and carries no
// total count.
std::optional<std::vector<BaseItemDto>> JellyfinClient::GetLatestMedia(const GetLatestMediaQuery& query,
                                                                       const core::CancelToken& cancel) {
    Query q;
    q.Add("userId", query.UserId);
    q.Add("parentId", query.ParentId);
    q.Add("fields", query.Fields);
    q.Add("includeItemTypes", query.IncludeItemTypes);
    q.Add("enableImages", query.EnableImages);
    q.Add("enableImageTypes", query.EnableImageTypes);
    q.Add("limit", query.Limit);
    return ReadReply<std::vector<BaseItemDto>>(Send(Call{core::HttpMethod::Get, "/Items/Latest", q.Text()}, cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetResumeItems(const GetResumeItemsQuery& query,
                                                                     const core::CancelToken& cancel) {
    Query q;
    q.Add("userId", query.UserId);
    q.Add("limit", query.Limit);
    q.Add("mediaTypes", query.MediaTypes);
    q.Add("enableImages", query.EnableImages);
    return ReadReply<BaseItemDtoQueryResult>(
        Send(Call{core::HttpMethod::Get, "/UserItems/Resume", q.Text()}, cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetNextUp(const GetNextUpQuery& query,
                                                                const core::CancelToken& cancel) {
    Query q;
    q.Add("userId", query.UserId);
    q.Add("limit", query.Limit);
    q.Add("fields", query.Fields);
    q.Add("seriesId", query.SeriesId);
    q.Add("enableImages", query.EnableImages);
    q.Add("enableImageTypes", query.EnableImageTypes);
    return ReadReply<BaseItemDtoQueryResult>(Send(Call{core::HttpMethod::Get, "/Shows/NextUp", q.Text()}, cancel));
}

// Only the user id is taken from the query.
std::optional<BaseItemDtoQueryResult> JellyfinClient::GetSeasons(const json::Guid& seriesId,
                                                                 const GetSeasonsQuery& query,
                                                                 const core::CancelToken& cancel) {
    return ReadReply<BaseItemDtoQueryResult>(Send(
        Call{core::HttpMethod::Get, ItemPath("/Shows/", seriesId, "/Seasons"), UserIdQuery(query.UserId).Text()},
        cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetEpisodes(const json::Guid& seriesId,
                                                                  const GetEpisodesQuery& query,
                                                                  const core::CancelToken& cancel) {
    Query q;
    q.Add("userId", query.UserId);
    q.Add("fields", query.Fields);
    q.Add("seasonId", query.SeasonId);
    q.Add("limit", query.Limit);
    q.Add("enableImageTypes", query.EnableImageTypes);
    q.Add("sortBy", query.SortBy);
    return ReadReply<BaseItemDtoQueryResult>(
        Send(Call{core::HttpMethod::Get, ItemPath("/Shows/", seriesId, "/Episodes"), q.Text()}, cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetSimilarItems(const json::Guid& itemId,
                                                                      const GetSimilarItemsQuery& query,
                                                                      const core::CancelToken& cancel) {
    Query q;
    q.Add("userId", query.UserId);
    q.Add("limit", query.Limit);
    q.Add("fields", query.Fields);
    return ReadReply<BaseItemDtoQueryResult>(
        Send(Call{core::HttpMethod::Get, ItemPath("/Items/", itemId, "/Similar"), q.Text()}, cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetGenres(const GetGenresQuery& query,
                                                                const core::CancelToken& cancel) {
    Query q;
    q.Add("startIndex", query.StartIndex);
    q.Add("limit", query.Limit);
    q.Add("parentId", query.ParentId);
    q.Add("fields", query.Fields);
    q.Add("includeItemTypes", query.IncludeItemTypes);
    q.Add("userId", query.UserId);
    q.Add("sortBy", query.SortBy);
    q.Add("sortOrder", query.SortOrder);
    q.Add("enableTotalRecordCount", query.EnableTotalRecordCount);
    return ReadReply<BaseItemDtoQueryResult>(Send(Call{core::HttpMethod::Get, "/Genres", q.Text()}, cancel));
}

std::optional<BaseItemDtoQueryResult> JellyfinClient::GetPersons(const GetPersonsQuery& query,
                                                                 const core::CancelToken& cancel) {
    Query q;
    q.Add("limit", query.Limit);
    q.Add("fields", query.Fields);
    q.Add("filters", query.Filters);
    q.Add("isFavorite", query.IsFavorite);
    q.Add("userId", query.UserId);
    q.Add("StartIndex", query.ExtraStartIndex);
    // Goes out as one comma-joined value and not as a repeated key. The test for an empty list
    // matters because the string_view overload of Add would send an empty SortBy.
    if (!query.ExtraSortBy.empty()) {
        std::string joined;
        for (ItemSortBy s : query.ExtraSortBy) {
            if (!joined.empty()) joined += ',';
            joined += Query::Name(s);
        }
        q.Add("SortBy", std::string_view(joined));
    }
    q.Add("SortOrder", query.ExtraSortOrder);
    return ReadReply<BaseItemDtoQueryResult>(Send(Call{core::HttpMethod::Get, "/Persons", q.Text()}, cancel));
}

std::optional<ItemCounts> JellyfinClient::GetItemCounts(const std::optional<json::Guid>& userId,
                                                        const core::CancelToken& cancel) {
    return ReadReply<ItemCounts>(Send(Call{core::HttpMethod::Get, "/Items/Counts", UserIdQuery(userId).Text()}, cancel));
}

std::optional<UserItemDataDto> JellyfinClient::MarkPlayedItem(const json::Guid& itemId,
                                                              const std::optional<json::Guid>& userId,
                                                              const core::CancelToken& cancel) {
    return ReadReply<UserItemDataDto>(Send(
        Call{core::HttpMethod::Post, ItemPath("/UserPlayedItems/", itemId), UserIdQuery(userId).Text()}, cancel));
}

// Uses the same path as MarkPlayedItem; the DELETE method alone makes it the reverse.
std::optional<UserItemDataDto> JellyfinClient::MarkUnplayedItem(const json::Guid& itemId,
                                                                const std::optional<json::Guid>& userId,
                                                                const core::CancelToken& cancel) {
    return ReadReply<UserItemDataDto>(Send(
        Call{core::HttpMethod::Delete, ItemPath("/UserPlayedItems/", itemId), UserIdQuery(userId).Text()}, cancel));
}

std::optional<UserItemDataDto> JellyfinClient::MarkFavoriteItem(const json::Guid& itemId,
                                                                const std::optional<json::Guid>& userId,
                                                                const core::CancelToken& cancel) {
    return ReadReply<UserItemDataDto>(Send(
        Call{core::HttpMethod::Post, ItemPath("/UserFavoriteItems/", itemId), UserIdQuery(userId).Text()}, cancel));
}

// As with played items, the HTTP method alone separates this from MarkFavoriteItem.
std::optional<UserItemDataDto> JellyfinClient::UnmarkFavoriteItem(const json::Guid& itemId,
                                                                  const std::optional<json::Guid>& userId,
                                                                  const core::CancelToken& cancel) {
    return ReadReply<UserItemDataDto>(Send(
        Call{core::HttpMethod::Delete, ItemPath("/UserFavoriteItems/", itemId), UserIdQuery(userId).Text()}, cancel));
}

// There is no query here: the empty braces keep the JSON body from landing in the query slot, as
// both are text.
std::optional<PlaybackInfoResponse> JellyfinClient::GetPostedPlaybackInfo(const json::Guid& itemId,
                                                                          const PlaybackInfoDto& body,
                                                                          const core::CancelToken& cancel) {
    return ReadReply<PlaybackInfoResponse>(Send(Call{core::HttpMethod::Post, ItemPath("/Items/", itemId, "/PlaybackInfo"),
                                                     {}, json::Write(body, JellyfinContract)},
                                                cancel));
}

// The reply body is ignored, but Send still throws on a failed status and still renews a refused
// token, so a report can cause a sign-in and a second request. The two reports below work the same
// way.
void JellyfinClient::ReportPlaybackStart(const PlaybackStartInfo& body, const core::CancelToken& cancel) {
    Send(Call{core::HttpMethod::Post, "/Sessions/Playing", {}, json::Write(body, JellyfinContract)}, cancel);
}

void JellyfinClient::ReportPlaybackProgress(const PlaybackProgressInfo& body, const core::CancelToken& cancel) {
    Send(Call{core::HttpMethod::Post, "/Sessions/Playing/Progress", {}, json::Write(body, JellyfinContract)}, cancel);
}

void JellyfinClient::ReportPlaybackStopped(const PlaybackStopInfo& body, const core::CancelToken& cancel) {
    Send(Call{core::HttpMethod::Post, "/Sessions/Playing/Stopped", {}, json::Write(body, JellyfinContract)}, cancel);
}

}  // namespace rz::jellyfin
