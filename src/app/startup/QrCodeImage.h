#pragma once

#include <QImage>
#include <QString>

#include <string>

#include "core/QrCode.h"

namespace rz::app {

// The text as a QR code image (core::RenderQrCodePng): error correction level Q unless asked
// otherwise, modules of `moduleSize` pixels. Throws std::runtime_error when the text does not fit.
QImage RenderQrCode(const std::string& text, int moduleSize = 20, core::QrErrorLevel level = core::QrErrorLevel::Q);
// PNG bytes as a "data:image/png;base64,..." address for an Image element.
QString PngDataUrl(const std::string& png);

}  // namespace rz::app
