/*
 * Turns text into a QR code by encoding it as PNG and decoding that into a QImage, and separately
 * wraps PNG bytes as a data address.
 */
#include "app/startup/QrCodeImage.h"

#include <QByteArray>

#include <stdexcept>

namespace rz::app {

QImage RenderQrCode(const std::string& text, int moduleSize, core::QrErrorLevel level) {
    const auto png = core::RenderQrCodePng(text, level, moduleSize);
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"))
        throw std::runtime_error("The QR image cannot be read.");
    return image;
}

QString PngDataUrl(const std::string& png) {
    const QByteArray bytes(png.data(), static_cast<qsizetype>(png.size()));
    // Base64 output is pure ASCII, so the Latin-1 conversion loses nothing.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

}  // namespace rz::app
