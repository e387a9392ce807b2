#include "yuv/Yuv420ToRgb888.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VYR_YUV_AVX2 1
#endif

namespace {

// Bit 8 of each channel field (blue 0, red 11, green 22): set when the biased sum left
// 256..511. Bit 9 of each field: clear when the channel went below zero.
constexpr quint32 kOverflowBits = 0x40080100u;
constexpr quint32 kSignBits = 0x80100200u;

// Saturates every channel of a packed sum to 0..255. Sums down to -512 come out as 0,
// which covers the deepest blue that a Y below 16 with extreme U can reach.
inline quint32 Saturate(quint32 sum)
{
    // Branch-free: natural pictures clamp often enough that a branch mispredicts.
    const quint32 negative = ~sum & kSignBits;
    const quint32 flagged = (sum & kOverflowBits) | (negative >> 1);
    sum |= flagged - (flagged >> 8);
    return sum + (negative >> 9);
}

// RedFirst picks the byte order: red, green, blue when true, blue, green, red otherwise.
template <bool RedFirst>
inline void StorePixel(uchar* out, quint32 sum)
{
    sum = Saturate(sum);
    const uchar blue = uchar(sum);
    const uchar red = uchar(sum >> 11);
    out[0] = RedFirst ? red : blue;
    out[1] = uchar(sum >> 22);
    out[2] = RedFirst ? blue : red;
}

// Two rows share one chroma row; their chroma sums are looked up once. An odd last
// column takes the last chroma sample of the row.
template <bool RedFirst>
void ConvertRowPair(uchar* out0, uchar* out1, const uchar* y0, const uchar* y1, const uchar* u,
                    const uchar* v, int width, const quint32* table)
{
    const quint32* tableU = table + 256;
    const quint32* tableV = table + 512;
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
        const quint32 chroma = tableU[u[i]] + tableV[v[i]];
        StorePixel<RedFirst>(out0, table[y0[0]] + chroma);
        StorePixel<RedFirst>(out0 + 3, table[y0[1]] + chroma);
        StorePixel<RedFirst>(out1, table[y1[0]] + chroma);
        StorePixel<RedFirst>(out1 + 3, table[y1[1]] + chroma);
        y0 += 2;
        y1 += 2;
        out0 += 6;
        out1 += 6;
    }
    if (width & 1) {
        const quint32 chroma = tableU[u[pairs - 1]] + tableV[v[pairs - 1]];
        StorePixel<RedFirst>(out0, table[y0[0]] + chroma);
        StorePixel<RedFirst>(out1, table[y1[0]] + chroma);
    }
}

#ifdef VYR_YUV_AVX2
// The same packed sums and saturation, eight pixels at a time, bit-identical to
// StorePixel. The table entries are loaded one by one: that beats AVX2's gather on
// current processors.
__attribute__((target("avx2"))) inline __m256i SaturateAvx2(__m256i sum)
{
    const __m256i negative = _mm256_andnot_si256(sum, _mm256_set1_epi32(int(kSignBits)));
    const __m256i flagged = _mm256_or_si256(
        _mm256_and_si256(sum, _mm256_set1_epi32(int(kOverflowBits))), _mm256_srli_epi32(negative, 1));
    sum = _mm256_or_si256(sum, _mm256_sub_epi32(flagged, _mm256_srli_epi32(flagged, 8)));
    return _mm256_add_epi32(sum, _mm256_srli_epi32(negative, 9));
}

// Eight packed sums to 24 bytes in the chosen order.
__attribute__((target("avx2"))) inline void StoreEightAvx2(uchar* out, __m256i sum, bool redFirst)
{
    sum = SaturateAvx2(sum);
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(sum, 14), _mm256_set1_epi32(0xFF00));
    __m256i first;
    __m256i third;
    if (redFirst) {
        first = _mm256_and_si256(_mm256_srli_epi32(sum, 11), _mm256_set1_epi32(0xFF));
        third = _mm256_and_si256(_mm256_slli_epi32(sum, 16), _mm256_set1_epi32(0xFF0000));
    } else {
        first = _mm256_and_si256(sum, _mm256_set1_epi32(0xFF));
        third = _mm256_and_si256(_mm256_slli_epi32(sum, 5), _mm256_set1_epi32(0xFF0000));
    }
    const __m256i pixels = _mm256_or_si256(first, _mm256_or_si256(green, third));
    // Drop the fourth byte of every pixel; each 128-bit half then leads with 12 bytes.
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i packed = _mm256_shuffle_epi8(pixels, pack);
    const __m128i halves[2] = {_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1)};
    for (const __m128i& half : halves) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), half);
        const quint32 rest = quint32(_mm_extract_epi32(half, 2));
        std::memcpy(out + 8, &rest, 4);
        out += 12;
    }
}

__attribute__((target("avx2"))) inline __m256i LookUpEight(const quint32* table, const uchar* y)
{
    return _mm256_setr_epi32(int(table[y[0]]), int(table[y[1]]), int(table[y[2]]),
                             int(table[y[3]]), int(table[y[4]]), int(table[y[5]]),
                             int(table[y[6]]), int(table[y[7]]));
}

// Converts the leading blocks of eight pixels of a row pair; returns how many pixels
// it converted (a multiple of 8, at most width).
__attribute__((target("avx2"))) int ConvertRowPairAvx2(uchar* out0, uchar* out1, const uchar* y0,
                                                       const uchar* y1, const uchar* u,
                                                       const uchar* v, int width,
                                                       const quint32* table, bool redFirst)
{
    const quint32* tableU = table + 256;
    const quint32* tableV = table + 512;
    // Each of the four chroma sums serves two neighbouring pixels.
    const __m256i spread = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const uchar* uc = u + x / 2;
        const uchar* vc = v + x / 2;
        const __m128i chroma = _mm_setr_epi32(
            int(tableU[uc[0]] + tableV[vc[0]]), int(tableU[uc[1]] + tableV[vc[1]]),
            int(tableU[uc[2]] + tableV[vc[2]]), int(tableU[uc[3]] + tableV[vc[3]]));
        const __m256i chroma8 = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(chroma), spread);
        StoreEightAvx2(out0 + 3 * x, _mm256_add_epi32(LookUpEight(table, y0 + x), chroma8), redFirst);
        StoreEightAvx2(out1 + 3 * x, _mm256_add_epi32(LookUpEight(table, y1 + x), chroma8), redFirst);
    }
    return x;
}

bool HasAvx2()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

// A row pair: blocks of eight with AVX2 where the processor has it, the rest pixel by
// pixel. The converted prefix is even, so the chroma stays aligned with the luma.
template <bool RedFirst>
void ConvertRowPairFast(uchar* out0, uchar* out1, const uchar* y0, const uchar* y1,
                        const uchar* u, const uchar* v, int width, const quint32* table)
{
    int done = 0;
#ifdef VYR_YUV_AVX2
    if (HasAvx2())
        done = ConvertRowPairAvx2(out0, out1, y0, y1, u, v, width, table, RedFirst);
#endif
    if (done < width) {
        ConvertRowPair<RedFirst>(out0 + 3 * done, out1 + 3 * done, y0 + done, y1 + done,
                                 u + done / 2, v + done / 2, width - done, table);
    }
}

template <bool RedFirst>
bool Convert(uchar* dst, const uchar* y, const uchar* u, const uchar* v, int width, int height,
             int ySpan, int uvSpan, int dstSpan, const quint32* table)
{
    if (!dst || !y || !u || !v || !table)
        return false;
    // Below 2 x 2 the chroma planes are empty and there is no sample to use.
    if (width < 2 || height < 2)
        return false;
    if (ySpan < width || uvSpan < width / 2 || dstSpan / 3 < width)
        return false;

    const int chromaRows = height / 2;
    for (int row = 0; row < chromaRows; ++row) {
        const uchar* y0 = y + std::ptrdiff_t(2 * row) * ySpan;
        uchar* out0 = dst + std::ptrdiff_t(2 * row) * dstSpan;
        ConvertRowPairFast<RedFirst>(out0, out0 + dstSpan, y0, y0 + ySpan,
                                     u + std::ptrdiff_t(row) * uvSpan,
                                     v + std::ptrdiff_t(row) * uvSpan, width, table);
    }
    if (height & 1) {
        const int last = height - 1;
        // The last chroma row stands in for the missing one; the row goes in as both
        // rows of the pair.
        uchar* out = dst + std::ptrdiff_t(last) * dstSpan;
        const uchar* luma = y + std::ptrdiff_t(last) * ySpan;
        ConvertRowPairFast<RedFirst>(out, out, luma, luma,
                                     u + std::ptrdiff_t(chromaRows - 1) * uvSpan,
                                     v + std::ptrdiff_t(chromaRows - 1) * uvSpan, width, table);
    }
    return true;
}

}  // namespace

bool Yuv420ToBgr888(uchar* dst, const uchar* y, const uchar* u, const uchar* v, int width,
                    int height, int ySpan, int uvSpan, int dstSpan, const quint32* table,
                    int /*dither*/)
{
    return Convert<false>(dst, y, u, v, width, height, ySpan, uvSpan, dstSpan, table);
}

bool Yuv420ToRgb888(uchar* rgb, const uchar* yuv, int yuvSize, int width, int height)
{
    if (!rgb || !yuv || width < 2 || height < 2)
        return false;
    const qint64 lumaSize = qint64(width) * height;
    const qint64 chromaSize = qint64(width / 2) * (height / 2);
    if (lumaSize * 3 > INT32_MAX || yuvSize < lumaSize + 2 * chromaSize)
        return false;

    const uchar* u;
    const uchar* v;
    if (width % 2 == 0 && height % 2 == 0) {
        // Even sizes locate the planes from the total size, as the stored pictures
        // always have; with yuvSize >= 3/2 of the luma these stay inside the payload.
        const int uOffset = 2 * (yuvSize / 3);
        u = yuv + uOffset;
        v = u + uOffset / 4;
    } else {
        u = yuv + lumaSize;
        v = u + chromaSize;
    }
    // Written in red-first order directly; the same result as converting to blue-first
    // and swapping bytes, in one pass.
    return Convert<true>(rgb, yuv, u, v, width, height, width, width / 2, width * 3,
                         g_yuvToRgbTable);
}
