// libmpv is opened on first use rather than linked: its dependencies (some two hundred libraries)
// would otherwise be loaded and relocated before the program's first window. The functions of the
// client, stream and render APIs the player calls are defined here and forward to the opened
// library; while it cannot be opened, mpv_create returns null and the others fail.
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include "mpv/MpvLibrary.h"

#include "core/LazyLibrary.h"

namespace {
// Gives the one handle the other functions here work with. The call that gets here first does the
// opening, on its own thread, and may take as long as loading the dependencies does.
void* MpvLibrary() {
    // A function-local static is initialised once even when threads race: a second caller blocks
    // until the first has finished, then reads the same pointer. A null result is kept as well, so
    // a failed opening is not tried again while the program runs.
    static void* const library = rz::core::OpenLibrary(RZ_MPV_SONAME, "no video can play");
    return library;
}
}  // namespace

// Asks for more than an opened file: a library that opens but has no mpv_create counts as not
// loaded, since no player could be made with it. The first call opens the library if nothing has
// done so yet.
bool rz::mpv::IsMpvLibraryLoaded() {
    // The null test must come first, so that no symbol is looked up without a library. The answer
    // is kept either way, so later calls cost only a read.
    static const bool loaded = MpvLibrary() && core::LibrarySymbol(MpvLibrary(), "mpv_create");
    return loaded;
}

void rz::mpv::PreloadMpvLibrary() {
    // The flag is static, so it is shared by all calls, and repeated preloads start no second
    // opening.
    static std::once_flag once;
    // The result is dropped on purpose: the call is made for its effect, which is to fill the
    // statics above. A thread that needs libmpv meanwhile waits in their initialisation instead of
    // opening the library again.
    core::OpenInBackground(once, [] { IsMpvLibraryLoaded(); });
}

// The parameter and argument lists are passed in their own parentheses, so that their commas do
// not split them into further macro arguments. The fallback is what a caller gets without the
// library; it stays empty for functions that return void.
#define RZ_MPV_FORWARD(result, name, parameters, arguments, fallback) \
    RZ_LAZY_FORWARD(MpvLibrary(), result, name, parameters, arguments, fallback)

// Each signature has to agree with the one in libmpv's headers, because callers are compiled
// against those. The fallbacks look like libmpv's own failures: a null handle, or a negative error
// code that the usual "less than 0" test catches.
RZ_MPV_FORWARD(mpv_handle*, mpv_create, (void), (), nullptr)
RZ_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(void, mpv_destroy, (mpv_handle * ctx), (ctx), )
RZ_MPV_FORWARD(int, mpv_load_config_file, (mpv_handle * ctx, const char* filename), (ctx, filename),
               MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(void, mpv_free_node_contents, (mpv_node * node), (node), )
RZ_MPV_FORWARD(int, mpv_set_option, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
               (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char* name, const char* data),
               (ctx, name, data), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_command, (mpv_handle * ctx, const char** args), (ctx, args), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_command_node, (mpv_handle * ctx, mpv_node* args, mpv_node* result), (ctx, args, result),
               MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_command_string, (mpv_handle * ctx, const char* args), (ctx, args), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_command_node_async, (mpv_handle * ctx, uint64_t reply_userdata, mpv_node* args),
               (ctx, reply_userdata, args), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
               (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
               (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_observe_property,
               (mpv_handle * mpv, uint64_t reply_userdata, const char* name, mpv_format format),
               (mpv, reply_userdata, name, format), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_request_log_messages, (mpv_handle * ctx, const char* min_level), (ctx, min_level),
               MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_hook_add, (mpv_handle * ctx, uint64_t reply_userdata, const char* name, int priority),
               (ctx, reply_userdata, name, priority), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_hook_continue, (mpv_handle * ctx, uint64_t id), (ctx, id), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(mpv_event*, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout), nullptr)
RZ_MPV_FORWARD(void, mpv_wakeup, (mpv_handle * ctx), (ctx), )
RZ_MPV_FORWARD(int, mpv_stream_cb_add_ro,
               (mpv_handle * ctx, const char* protocol, void* user_data, mpv_stream_cb_open_ro_fn open_fn),
               (ctx, protocol, user_data, open_fn), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(int, mpv_render_context_create, (mpv_render_context * *res, mpv_handle* mpv, mpv_render_param* params),
               (res, mpv, params), MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(void, mpv_render_context_set_update_callback,
               (mpv_render_context * ctx, mpv_render_update_fn callback, void* callback_ctx),
               (ctx, callback, callback_ctx), )
RZ_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context * ctx, mpv_render_param* params), (ctx, params),
               MPV_ERROR_UNINITIALIZED)
RZ_MPV_FORWARD(void, mpv_render_context_report_swap, (mpv_render_context * ctx), (ctx), )
RZ_MPV_FORWARD(void, mpv_render_context_free, (mpv_render_context * ctx), (ctx), )
