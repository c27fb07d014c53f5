/*
 * Draws a text as a QR code and returns the bytes of a greyscale PNG. RenderQrCodePng has
 * libqrencode build the module matrix, scales it into raw rows with a light border, packs them
 * with zlib and wraps the result in chunks through AppendChunk. A module size below 1 or a failed
 * encoding or compression throws, so no partial image is returned.
 */
#include "core/QrCode.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include <qrencode.h>
#include <zlib.h>

namespace rz::core {
namespace {

constexpr int QuietZone = 4;

std::string BigEndian(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    return out;
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC covers type and data: an empty chunk such as
    // IEND has length 0 but still carries a CRC.
    png += BigEndian(static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    png += BigEndian(static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

QRecLevel LevelOf(QrErrorLevel level) {
    switch (level) {
    case QrErrorLevel::L: return QR_ECLEVEL_L;
    case QrErrorLevel::M: return QR_ECLEVEL_M;
    case QrErrorLevel::Q: return QR_ECLEVEL_Q;
    case QrErrorLevel::H: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

}  // namespace

std::string RenderQrCodePng(const std::string& text, QrErrorLevel level, int moduleSize) {
    if (moduleSize < 1) throw std::invalid_argument("The QR module size must be positive.");
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, LevelOf(level)), &QRcode_free);
    if (!code) throw std::runtime_error("The text does not fit a QR code.");
    const int width = code->width;
    const int size = (width + 2 * QuietZone) * moduleSize;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(size) * (size + 1));
    for (int y = 0; y < size; ++y) {
        raw += '\0';  // no filter
        // Integer division repeats each module moduleSize times: with moduleSize 3, rows 0 to 11
        // give -4 to -1, the light border, and row 12 gives module row 0.
        const int my = y / moduleSize - QuietZone;
        for (int x = 0; x < size; ++x) {
            const int mx = x / moduleSize - QuietZone;
            const bool dark = my >= 0 && mx >= 0 && my < width && mx < width && (code->data[my * width + mx] & 1);
            raw += static_cast<char>(dark ? 0 : 255);
        }
    }
    // compress reads packedSize as the room available and overwrites it with the bytes written,
    // hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("The QR image cannot be compressed.");
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // 8-bit greyscale, deflate, no filter method, no interlace.
    AppendChunk(png, "IHDR", BigEndian(size) + BigEndian(size) + std::string("\x08\x00\x00\x00\x00", 5));
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace rz::core
