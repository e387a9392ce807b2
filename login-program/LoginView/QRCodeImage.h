#pragma once
// The picture of a QR log-in text: the text's Latin-1 bytes in 8-bit mode, error correction
// level L, version 4 or the smallest larger one that holds the text, one pixel per module and
// no quiet zone. The scanning app reads the text byte for byte, so its case is kept.
#include <QImage>
#include <QString>

namespace QRCodeImage {

// Any thread. An indexed image (0 white, 1 black), width x width; null when the text cannot
// be encoded.
QImage Draw(const QString& text);

}  // namespace QRCodeImage
