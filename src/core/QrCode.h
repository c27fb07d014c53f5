#pragma once

#include <string>

namespace rz::core {

// How much of a QR code may be damaged and still read.
enum class QrErrorLevel { L, M, Q, H };

// The text as a QR code in a PNG image: 8-bit data, version chosen by the encoder, black modules of
// `moduleSize` pixels on white with a quiet zone of four modules. Throws std::runtime_error when the
// text does not fit a QR code.
std::string RenderQrCodePng(const std::string& text, QrErrorLevel level, int moduleSize);

}  // namespace rz::core
