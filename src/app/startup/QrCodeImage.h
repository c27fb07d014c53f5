#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace rz::app {

// The text as a QR code: error correction level Q, version chosen by the encoder, 8-bit data;
// black modules of `moduleSize` pixels on white with a quiet zone of four modules. Throws
// std::runtime_error when the text does not fit a QR code.
QImage RenderQrCode(const std::string& text, int moduleSize = 20);
// The image as a "data:image/png;base64,..." address for an Image element.
QString PngDataUrl(const QImage& image);

}  // namespace rz::app
