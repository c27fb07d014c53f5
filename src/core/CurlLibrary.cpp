// libcurl is opened on first use rather than linked: it and its TLS, IDN, SSH, LDAP and RTMP
// dependencies (some twenty libraries) would otherwise be loaded and relocated before the program's
// first window, which needs none of them. The functions the program calls are defined here and
// forward to the opened library; while it cannot be opened, each fails with its API's error.
#include <curl/curl.h>

#include <cstdarg>

#include "core/CurlLibrary.h"
#include "core/LazyLibrary.h"

namespace {
void* CurlLibrary() {
    static void* const library = rz::core::OpenLibrary(RZ_CURL_SONAME, "nothing can be fetched from the network");
    return library;
}

}  // namespace

bool rz::core::IsCurlLibraryLoaded() {
    static const bool loaded = CurlLibrary() && LibrarySymbol(CurlLibrary(), "curl_easy_init");
    return loaded;
}

void rz::core::PreloadCurlLibrary() {
    static std::once_flag once;
    OpenInBackground(once, [] { CurlLibrary(); });
}

namespace {
template <typename Function>
Function* CurlSymbol(const char* name) {
    return reinterpret_cast<Function*>(rz::core::LibrarySymbol(CurlLibrary(), name));
}
}  // namespace

#define RZ_CURL_FORWARD(result, name, parameters, arguments, fallback) \
    RZ_LAZY_FORWARD(CurlLibrary(), result, name, parameters, arguments, fallback)

RZ_CURL_FORWARD(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
RZ_CURL_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code), RZ_CURL_SONAME " cannot be opened")
RZ_CURL_FORWARD(const char*, curl_multi_strerror, (CURLMcode code), (code), RZ_CURL_SONAME " cannot be opened")
RZ_CURL_FORWARD(void, curl_free, (void* pointer), (pointer), )
RZ_CURL_FORWARD(CURL*, curl_easy_init, (void), (), nullptr)
RZ_CURL_FORWARD(void, curl_easy_cleanup, (CURL * handle), (handle), )
RZ_CURL_FORWARD(void, curl_easy_reset, (CURL * handle), (handle), )
RZ_CURL_FORWARD(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text), nullptr)
RZ_CURL_FORWARD(void, curl_slist_free_all, (curl_slist * list), (list), )
RZ_CURL_FORWARD(CURLSH*, curl_share_init, (void), (), nullptr)
RZ_CURL_FORWARD(CURLSHcode, curl_share_cleanup, (CURLSH * share), (share), CURLSHE_NOT_BUILT_IN)
RZ_CURL_FORWARD(CURLM*, curl_multi_init, (void), (), nullptr)
RZ_CURL_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
RZ_CURL_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
RZ_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
RZ_CURL_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), CURLM_BAD_HANDLE)
RZ_CURL_FORWARD(CURLMcode, curl_multi_poll,
                (CURLM * multi, struct curl_waitfd* fds, unsigned int count, int timeoutMs, int* numFds),
                (multi, fds, count, timeoutMs, numFds), CURLM_BAD_HANDLE)
RZ_CURL_FORWARD(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
RZ_CURL_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left), nullptr)
RZ_CURL_FORWARD(CURLU*, curl_url, (void), (), nullptr)
RZ_CURL_FORWARD(void, curl_url_cleanup, (CURLU * url), (url), )
RZ_CURL_FORWARD(CURLUcode, curl_url_get, (CURLU * url, CURLUPart part, char** text, unsigned int flags),
                (url, part, text, flags), CURLUE_OUT_OF_MEMORY)
RZ_CURL_FORWARD(CURLUcode, curl_url_set, (CURLU * url, CURLUPart part, const char* text, unsigned int flags),
                (url, part, text, flags), CURLUE_OUT_OF_MEMORY)

// The variadic ones take one argument, whose type the option's number range tells. Their names are
// in parentheses: curl.h may define type-checking macros of them. Their signatures are libcurl's,
// with an enum before the `...`, which every ABI we build for passes as the int it promotes to:
// clang warns of that (-Wvarargs), GCC does not.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
extern "C" CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    static auto* const target = CurlSymbol<CURLcode(CURL*, CURLoption, ...)>("curl_easy_setopt");
    if (!target) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = target(handle, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = target(handle, option, va_arg(arguments, curl_off_t));
    else
        result = target(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

extern "C" CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
    static auto* const target = CurlSymbol<CURLcode(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
    if (!target) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    CURLcode result = target(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

extern "C" CURLSHcode(curl_share_setopt)(CURLSH* share, CURLSHoption option, ...) {
    static auto* const target = CurlSymbol<CURLSHcode(CURLSH*, CURLSHoption, ...)>("curl_share_setopt");
    if (!target) return CURLSHE_NOT_BUILT_IN;
    va_list arguments;
    va_start(arguments, option);
    CURLSHcode result;
    // What to share is a curl_lock_data, promoted to int; the rest are pointers.
    if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE)
        result = target(share, option, va_arg(arguments, int));
    else
        result = target(share, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
