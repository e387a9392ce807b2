/*
 * Turns a text into a black and white image with libqrencode, or into a null image when the text
 * is empty, isn't pure Latin-1 or can't be encoded.
 */
#include "QRCodeImage.h"

#include <qrencode.h>

#include <memory>

namespace QRCodeImage {

QImage Draw(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    // A character outside Latin-1 would reach the phone as another one.
    if (bytes.isEmpty() || QString::fromLatin1(bytes) != text)
        return {};
    // The library allocates the code; the deleter frees it on each way out, and does nothing when
    // encoding gave null.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.constData()), 4, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int width = code->width;
    QImage image(width, width, QImage::Format_Indexed8);
    image.setColorTable({qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255)});
    for (int y = 0; y < width; ++y) {
        // Image rows are padded to a multiple of 4 bytes but the module rows are not: at 33
        // modules a line takes 36 bytes against 33, so each row is addressed on its own.
        uchar* line = image.scanLine(y);
        const unsigned char* modules = code->data + y * width;
        // Only the lowest bit holds the colour; the higher bits describe the kind of module.
        for (int x = 0; x < width; ++x)
            line[x] = (modules[x] & 1) ? 1 : 0;
    }
    return image;
}

}  // namespace QRCodeImage
