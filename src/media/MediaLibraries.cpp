// FFmpeg's libraries are opened on first use rather than linked: with their dependencies (about a
// hundred libraries) they would otherwise be loaded and relocated before the program's first window.
// The functions the probe and the thumbnails call are defined here and forward to the opened
// libraries; while one cannot be opened, its functions fail (allocations return null).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cerrno>

#include "core/LazyLibrary.h"
#include "media/MediaLibraries.h"

namespace {
// Handed to OpenLibrary with each library name; it states what the user goes without when that
// library is absent.
constexpr const char* Without = "videos get no thumbnails or lengths";
// The static local is initialised on the first call, and the language makes that safe when several
// threads arrive together. A null result is kept as well, so a library that failed to open is not
// tried again until the program restarts. The three functions below work the same way.
void* AvFormatLibrary() {
    static void* const library = rz::core::OpenLibrary(RZ_AVFORMAT_SONAME, Without);
    return library;
}
// Separate from the other accessors, so a forward that needs only this library does not ask for
// the rest.
void* AvCodecLibrary() {
    static void* const library = rz::core::OpenLibrary(RZ_AVCODEC_SONAME, Without);
    return library;
}
// Serves the dictionary, frame and logging functions, which libavutil exports; packets and codec
// contexts come from libavcodec.
void* AvUtilLibrary() {
    static void* const library = rz::core::OpenLibrary(RZ_AVUTIL_SONAME, Without);
    return library;
}
// Needed only for the last step of a thumbnail, scaling the decoded frame to RGB.
void* SwScaleLibrary() {
    static void* const library = rz::core::OpenLibrary(RZ_SWSCALE_SONAME, Without);
    return library;
}
// AVERROR makes the errno value negative, so the callers' ordinary "< 0" checks take a missing
// library for a failed call. It also works for av_find_best_stream, where a valid result is a
// stream index of zero or more.
constexpr int Unavailable = AVERROR(ENOSYS);
}  // namespace

// Asking this opens the libraries, so the first call pays the loading cost.
bool rz::media::AreMediaLibrariesLoaded() {
    // The && stops at the first library that is null, so those after it are not opened from here.
    // The combined answer is fixed by the first call.
    static const bool loaded = AvFormatLibrary() && AvCodecLibrary() && AvUtilLibrary() && SwScaleLibrary();
    return loaded;
}

// Each forward repeats the name and signature from FFmpeg's header, which gives it C linkage, and
// sits outside any namespace, so ordinary calls such as those in LocalMedia::Open reach it. The
// signature must stay in step with the header, and the first argument must name the library that
// exports the function. The last argument is the failure value: Unavailable for int results,
// nullptr for pointers, nothing for void. Without libavformat, for example, avformat_alloc_context
// gives null and LocalMedia::Open returns nothing. A further FFmpeg function used by this code
// needs its own line here.
RZ_LAZY_FORWARD(AvFormatLibrary(), int, avformat_open_input,
                (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
                (ps, url, fmt, options), Unavailable)
RZ_LAZY_FORWARD(AvFormatLibrary(), int, avformat_find_stream_info, (AVFormatContext * ic, AVDictionary** options),
                (ic, options), Unavailable)
RZ_LAZY_FORWARD(AvFormatLibrary(), void, avformat_close_input, (AVFormatContext * *s), (s), )
RZ_LAZY_FORWARD(AvFormatLibrary(), AVFormatContext*, avformat_alloc_context, (void), (), nullptr)
RZ_LAZY_FORWARD(AvFormatLibrary(), void, avformat_free_context, (AVFormatContext * s), (s), )
RZ_LAZY_FORWARD(AvFormatLibrary(), int, av_find_best_stream,
                (AVFormatContext * ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                 const AVCodec** decoder_ret, int flags),
                (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags), Unavailable)
RZ_LAZY_FORWARD(AvFormatLibrary(), int, av_read_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt), Unavailable)
RZ_LAZY_FORWARD(AvFormatLibrary(), int, av_seek_frame,
                (AVFormatContext * s, int stream_index, int64_t timestamp, int flags),
                (s, stream_index, timestamp, flags), Unavailable)

RZ_LAZY_FORWARD(AvCodecLibrary(), AVPacket*, av_packet_alloc, (void), (), nullptr)
RZ_LAZY_FORWARD(AvCodecLibrary(), void, av_packet_free, (AVPacket * *pkt), (pkt), )
RZ_LAZY_FORWARD(AvCodecLibrary(), void, av_packet_unref, (AVPacket * pkt), (pkt), )
RZ_LAZY_FORWARD(AvCodecLibrary(), AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec), nullptr)
RZ_LAZY_FORWARD(AvCodecLibrary(), void, avcodec_free_context, (AVCodecContext * *avctx), (avctx), )
RZ_LAZY_FORWARD(AvCodecLibrary(), int, avcodec_parameters_to_context,
                (AVCodecContext * codec, const AVCodecParameters* par), (codec, par), Unavailable)
RZ_LAZY_FORWARD(AvCodecLibrary(), int, avcodec_open2,
                (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options), (avctx, codec, options),
                Unavailable)
RZ_LAZY_FORWARD(AvCodecLibrary(), int, avcodec_send_packet, (AVCodecContext * avctx, const AVPacket* avpkt),
                (avctx, avpkt), Unavailable)
RZ_LAZY_FORWARD(AvCodecLibrary(), int, avcodec_receive_frame, (AVCodecContext * avctx, AVFrame* frame),
                (avctx, frame), Unavailable)
RZ_LAZY_FORWARD(AvCodecLibrary(), void, avcodec_flush_buffers, (AVCodecContext * avctx), (avctx), )

RZ_LAZY_FORWARD(AvUtilLibrary(), AVFrame*, av_frame_alloc, (void), (), nullptr)
RZ_LAZY_FORWARD(AvUtilLibrary(), void, av_frame_free, (AVFrame * *frame), (frame), )
RZ_LAZY_FORWARD(AvUtilLibrary(), void, av_log_set_level, (int level), (level), )
RZ_LAZY_FORWARD(AvUtilLibrary(), int, av_dict_set, (AVDictionary * *pm, const char* key, const char* value, int flags),
                (pm, key, value, flags), Unavailable)
RZ_LAZY_FORWARD(AvUtilLibrary(), void, av_dict_free, (AVDictionary * *m), (m), )

RZ_LAZY_FORWARD(SwScaleLibrary(), struct SwsContext*, sws_getContext,
                (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat,
                 int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
                (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param), nullptr)
RZ_LAZY_FORWARD(SwScaleLibrary(), void, sws_freeContext, (struct SwsContext * swsContext), (swsContext), )
RZ_LAZY_FORWARD(SwScaleLibrary(), int, sws_scale,
                (struct SwsContext * c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
                 int srcSliceH, uint8_t* const dst[], const int dstStride[]),
                (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride), Unavailable)
