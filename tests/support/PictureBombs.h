#pragma once

// Pictures that are small as files and large once decoded, and ordinary art beside them: made here,
// never shipped. Shared by the decoder's tests, the picture roads' window tests and the bench.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSize>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace rz::test {

namespace picturebombs {

inline std::string Encode(const QImage& image, const char* format, bool progressive = false, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes.toStdString();
}

inline std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

inline std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(std::uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
}

}  // namespace picturebombs

// A picture of `size` with a few bands of colour (ordinary art compresses as well), in `format`.
inline std::string ArtBytes(QSize size, const char* format, bool progressive = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 3), QColor(200, 60, 40));
    painter.fillRect(QRect(size.width() / 3, size.height() / 3, size.width() / 3, size.height() / 3), QColor(30, 160, 60));
    painter.end();
    return picturebombs::Encode(image, format, progressive, 80);
}

// A thin strip of one colour: a hundred bytes or so, covering a card only when scaled up enormously.
inline std::string StripPngBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 20, 200));
    return picturebombs::Encode(image, "png");
}

// A one-bit PNG: a few kilobytes for millions of pixels (Qt counts its limit in the one-bit picture).
inline std::string MonoPngBytes(QSize size) {
    QImage image(size, QImage::Format_Mono);
    image.fill(1);
    return picturebombs::Encode(image, "png");
}

// A JPEG of one colour: 5790x5790 takes about 130 KB.
inline std::string FlatJpegBytes(QSize size, bool progressive = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(90, 90, 90));
    return picturebombs::Encode(image, "jpeg", progressive, 75);
}

// A PNG whose header says `size` of 8-bit RGBA, with hardly any pixels after it: what a reader that trusts
// the header would allocate.
inline std::string PngHeaderBytes(QSize size) {
    using namespace picturebombs;
    std::string header = BigEndian(std::uint32_t(size.width())) + BigEndian(std::uint32_t(size.height()));
    header += std::string{char(8), char(6), char(0), char(0), char(0)};
    // The start of the pixels (an empty deflate stream), so that the header reads.
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
           Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + Chunk("IEND", "");
}

// A JPEG whose frame header says `size`, with the few bytes of entropy data of a 16x16 picture after
// it: libjpeg decodes the rest as grey. Baseline or progressive.
inline std::string JpegHeaderBytes(QSize size, bool progressive = false) {
    QImage image(QSize(16, 16), QImage::Format_RGB32);
    image.fill(QColor(90, 90, 90));
    std::string bytes = picturebombs::Encode(image, "jpeg", progressive, 50);
    // The frame header (SOF0 or SOF2): length, precision, then height and width.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
            (static_cast<unsigned char>(bytes[i + 1]) == 0xC0 || static_cast<unsigned char>(bytes[i + 1]) == 0xC2)) {
            bytes[i + 5] = char(size.height() >> 8), bytes[i + 6] = char(size.height());
            bytes[i + 7] = char(size.width() >> 8), bytes[i + 8] = char(size.width());
            break;
        }
    return bytes;
}

// JpegHeaderBytes(size) that FFmpeg believes too: its decoder refuses a frame header of more 8x8
// blocks than four times the bytes it was given, so comment segments after the start make up the
// length (a megabyte for 16000x16000, where an encoder spends seconds and hundreds of MiB).
inline std::string FfmpegJpegHeaderBytes(QSize size) {
    std::string bytes = JpegHeaderBytes(size);
    const auto blocks = std::int64_t(size.width() + 7) / 8 * ((size.height() + 7) / 8);
    std::string padding;
    while (std::int64_t(bytes.size() + padding.size()) * 4 < blocks)
        padding += std::string("\xFF\xFE\xFF\xFF", 4) + std::string(0xFFFF - 2, '\0');
    return bytes.insert(2, padding);
}

// A PNG of 16-bit channels (Qt reads it as 64-bit pixels), with a few bands of colour.
inline std::string Art16Bytes(QSize size) {
    QImage image(size, QImage::Format_RGBX64);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 3), QColor(200, 60, 40));
    painter.end();
    return picturebombs::Encode(image, "png");
}

// A GIF whose screen is `screen` with one pixel drawn at its corner: what the reader allocates is the
// screen's size.
inline std::string GifBytes(QSize screen) {
    const auto le = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    std::string gif = "GIF89a" + le(screen.width()) + le(screen.height());
    gif += std::string("\x80\x00\x00", 3);                 // a global table of two colours
    gif += std::string("\x20\x60\xA0\xFF\xFF\xFF", 6);
    gif += std::string("\x2C", 1) + le(0) + le(0) + le(1) + le(1) + std::string("\x00", 1);
    gif += std::string("\x02\x02\x44\x01\x00\x3B", 6);     // clear, index 0, end; the trailer
    return gif;
}

// A PNG of `png`'s picture with `padding` bytes of a private chunk after its header: an ordinary
// picture that is huge as a file (readers skip such chunks).
inline std::string PaddedPngBytes(const std::string& png, std::size_t padding) {
    using namespace picturebombs;
    const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    return png.substr(0, afterHeader) + Chunk("prVt", std::string(padding, '\0')) + png.substr(afterHeader);
}

// An SVG of `circles` circles (200,000 make 11.8 MB, seconds and hundreds of megabytes to draw).
inline std::string SvgBombBytes(int circles) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">";
    svg.reserve(std::size_t(circles) * 60 + 100);
    for (int i = 0; i < circles; ++i)
        svg += "<circle cx=\"" + std::to_string(i % 4000) + "\" cy=\"" + std::to_string(i / 50 % 4000) +
               "\" r=\"30\" fill=\"#4080c0\"/>";
    svg += "</svg>";
    return svg;
}

// The process's resident set (VmRSS) or its peak (VmHWM) in bytes; 0 when /proc does not say.
inline std::int64_t ProcessMemory(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) {
            std::istringstream value(line.substr(name.size()));
            std::int64_t kb = 0;
            value >> kb;
            return kb * 1024;
        }
    return 0;
}

// Starts the peak resident set afresh at the present one (Linux: "5" to clear_refs); false where
// it cannot.
inline bool ResetPeakMemory() {
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

// How far the resident set's peak rose above where it stood while `work` ran; -1 where the peak
// cannot be reset, or does not tell what the work holds: a sanitizer's allocator pads every block
// and keeps freed ones a while (scripts/test --sanitize).
template <class F>
std::int64_t PeakRise(F&& work) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    work();
    return -1;
#else
    if (!ResetPeakMemory()) return -1;
    const auto before = ProcessMemory("VmRSS");
    work();
    return ProcessMemory("VmHWM") - before;
#endif
}

}  // namespace rz::test
