#pragma once
// CPU conversion of decoded I420 pictures into packed 24-bit pixels, for screenshots
// and picture grabs. The screen path (GLYuvWidget) converts the same studio range on the
// GPU with the exact BT.601 terms; this table's blue and green terms differ slightly, so
// the two can differ by a few steps.
//
// Both converters are table driven: one 32-bit entry per Y, U and V value packs the
// three channel contributions (blue bits 0-10, red 11-20, green 21-31 in half steps,
// each biased by 512), so one pixel is two additions and a packed saturation.
#include <QtGlobal>

// The fixed conversion table: entries 0-255 by Y, 256-511 by U, 512-767 by V.
extern const quint32 g_yuvToRgbTable[768];

// Any thread. Writes blue, green, red. U and V planes are (width/2) x (height/2);
// for an odd width or height the last column and row take the nearest chroma sample
// inside the planes. dither is unused. False (nothing written) for a null pointer, a
// size below 2 x 2 or spans too small for the width.
bool Yuv420ToBgr888(uchar* dst, const uchar* y, const uchar* u, const uchar* v, int width,
                    int height, int ySpan, int uvSpan, int dstSpan, const quint32* table,
                    int dither);

// Any thread. Converts one packed I420 picture of yuvSize bytes into width x height x 3
// bytes of red, green, blue (QImage::Format_RGB888) in the caller's buffer. False, with
// nothing written, when yuvSize is short of the picture or the size is unusable.
bool Yuv420ToRgb888(uchar* rgb, const uchar* yuv, int yuvSize, int width, int height);
