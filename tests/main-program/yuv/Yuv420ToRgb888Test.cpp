#include "yuv/Yuv420ToRgb888.h"

#include "GuardedBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The conversion rule in plain floating point: each Y, U and V value contributes to
// blue, red and green (green in half steps), round(x) = floor(x + 0.5).
struct Contribution {
    int64_t blue = 0;
    int64_t red = 0;
    int64_t green2 = 0;
};

int64_t Round(double x)
{
    return int64_t(std::floor(x + 0.5));
}

Contribution FromY(int y)
{
    const int ys = std::min(y, 239);
    const double c = 1.164 * (ys - 16);
    if (ys < 16)
        return {Round(c), 0, 0};
    return {Round(c), Round(c), Round(2.0 * c)};
}

Contribution FromU(int u)
{
    return {Round(1.976 * (u - 128)), 0, Round(2.0 * (-0.383 * (u - 128)))};
}

Contribution FromV(int v)
{
    return {0, Round(1.596 * (v - 128)), Round(2.0 * (-0.813 * (v - 128)))};
}

quint32 Pack(int64_t blue, int64_t red, int64_t green2)
{
    return quint32(blue + red * (int64_t(1) << 11) + green2 * (int64_t(1) << 21));
}

quint32 ExpectedEntry(int index)
{
    if (index < 256) {
        const Contribution c = FromY(index);
        return Pack(c.blue, c.red, c.green2 + 1024);
    }
    if (index < 512) {
        const Contribution c = FromU(index - 256);
        return Pack(c.blue + 512, c.red, c.green2);
    }
    const Contribution c = FromV(index - 512);
    return Pack(c.blue, c.red + 512, c.green2);
}

using Rgb = std::array<uchar, 3>;

uchar Clamp(int64_t value)
{
    return uchar(std::clamp<int64_t>(value, 0, 255));
}

Rgb ExpectedRgb(int y, int u, int v)
{
    const Contribution cy = FromY(y);
    const Contribution cu = FromU(u);
    const Contribution cv = FromV(v);
    const double green = std::floor((cy.green2 + cu.green2 + cv.green2) / 2.0);
    return {Clamp(cy.red + cv.red), Clamp(int64_t(green)), Clamp(cy.blue + cu.blue)};
}

// One I420 picture in the packed layout the decoders produce.
struct Picture {
    int width;
    int height;
    std::vector<uchar> bytes;

    Picture(int w, int h)
        : width(w)
        , height(h)
        , bytes(size_t(w) * h + 2 * size_t(w / 2) * (h / 2))
    {
    }
    uchar& Y(int x, int y) { return bytes[size_t(y) * width + x]; }
    uchar& U(int x, int y) { return bytes[size_t(width) * height + size_t(y) * (width / 2) + x]; }
    uchar& V(int x, int y)
    {
        return bytes[size_t(width) * height + size_t(width / 2) * (height / 2) +
                      size_t(y) * (width / 2) + x];
    }
    // The chroma sample a pixel uses: its pair's, the last one for an odd last column or row.
    int ChromaX(int x) const { return std::min(x / 2, width / 2 - 1); }
    int ChromaY(int y) const { return std::min(y / 2, height / 2 - 1); }
    Rgb Expected(int x, int y)
    {
        return ExpectedRgb(Y(x, y), U(ChromaX(x), ChromaY(y)), V(ChromaX(x), ChromaY(y)));
    }
};

// Compares every pixel of a conversion with the floating-point rule and reports the
// first difference.
void ExpectMatchesRule(Picture& picture, const uchar* pixels, bool redFirst = true)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uchar* got = pixels + (size_t(y) * picture.width + x) * 3;
            Rgb want = picture.Expected(x, y);
            if (!redFirst)
                std::swap(want[0], want[2]);
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << int(got[0]) << ", "
                              << int(got[1]) << ", " << int(got[2]) << "), rule gives ("
                              << int(want[0]) << ", " << int(want[1]) << ", " << int(want[2])
                              << ")";
                return;
            }
        }
    }
}

TEST(Yuv420ToRgb888, TableFollowsTheRuleInEveryEntry)
{
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(g_yuvToRgbTable[i], ExpectedEntry(i)) << "entry " << i;
    EXPECT_EQ(g_yuvToRgbTable[16], 0x80000000u);
    EXPECT_EQ(g_yuvToRgbTable[256 + 128], 0x200u);
    EXPECT_EQ(g_yuvToRgbTable[512 + 128], 0x100000u);
}

TEST(Yuv420ToRgb888, ReferenceColours)
{
    struct Case {
        uchar y, u, v;
        Rgb rgb;
    };
    const Case cases[] = {
        {16, 128, 128, {0, 0, 0}},
        {235, 128, 128, {255, 255, 255}},
        {128, 128, 128, {130, 130, 130}},
        {81, 90, 240, {255, 0, 1}},
    };
    for (const Case& c : cases) {
        const uchar yuv[6] = {c.y, c.y, c.y, c.y, c.u, c.v};
        uchar rgb[12] = {};
        ASSERT_TRUE(Yuv420ToRgb888(rgb, yuv, 6, 2, 2));
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(Rgb({rgb[3 * p], rgb[3 * p + 1], rgb[3 * p + 2]}), c.rgb)
                << "Y " << int(c.y) << " U " << int(c.u) << " V " << int(c.v);
        }
        uchar bgr[12] = {};
        ASSERT_TRUE(Yuv420ToBgr888(bgr, yuv, yuv + 4, yuv + 5, 2, 2, 2, 1, 6, g_yuvToRgbTable, 0));
        EXPECT_EQ(Rgb({bgr[2], bgr[1], bgr[0]}), c.rgb);
    }
}

// Every U and V value against a spread of Y values, saturation included: U runs along the
// chroma columns, V down the chroma rows, and Y differs in every pixel of a 2 x 2 block.
TEST(Yuv420ToRgb888, EveryChromaPairMatchesTheRule)
{
    for (int seed = 0; seed < 4; ++seed) {
        Picture picture(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                picture.Y(x, y) = uchar(x * 7 + y * 13 + seed * 61);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                picture.U(x, y) = uchar(x);
                picture.V(x, y) = uchar(y);
            }
        }
        std::vector<uchar> rgb(512 * 512 * 3);
        ASSERT_TRUE(Yuv420ToRgb888(rgb.data(), picture.bytes.data(), int(picture.bytes.size()),
                                   512, 512));
        ExpectMatchesRule(picture, rgb.data());

        // Again in strips four pixels wide through the blue-first converter, so that
        // every pixel also takes the pixel-by-pixel path that narrow pictures use.
        std::vector<uchar> bgr(512 * 512 * 3);
        for (int x = 0; x < 512; x += 4) {
            ASSERT_TRUE(Yuv420ToBgr888(bgr.data() + 3 * x, &picture.Y(x, 0), &picture.U(x / 2, 0),
                                       &picture.V(x / 2, 0), 4, 512, 512, 256, 512 * 3,
                                       g_yuvToRgbTable, 0));
        }
        ExpectMatchesRule(picture, bgr.data(), false);
    }
}

// Odd sizes: the payload is exactly Y plus two (w/2) x (h/2) planes and ends at an
// inaccessible page, as does the output; the last column and row take the last chroma
// column and row.
TEST(Yuv420ToRgb888, OddSizesStayInsideThePayload)
{
    const std::pair<int, int> sizes[] = {{3, 3}, {641, 361}, {5, 2}, {2, 5}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Picture picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.Y(x, y) = uchar(16 + (x * 3 + y * 5) % 220);
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                picture.U(x, y) = uchar(x * 11 + y);
                picture.V(x, y) = uchar(255 - x - y * 7);
            }
        }
        GuardedBuffer yuv(picture.bytes.size());
        std::copy(picture.bytes.begin(), picture.bytes.end(), yuv.data());
        GuardedBuffer rgb(size_t(width) * height * 3);
        ASSERT_TRUE(Yuv420ToRgb888(rgb.data(), yuv.data(), int(yuv.size()), width, height));
        ExpectMatchesRule(picture, rgb.data());
    }
}

TEST(Yuv420ToRgb888, EvenSizesLocateThePlanesFromTheTotalSize)
{
    // 640 x 480 with 460800 bytes: U at 307200, V at 384000.
    Picture picture(640, 480);
    std::fill(picture.bytes.begin(), picture.bytes.begin() + 307200, uchar(81));
    std::fill(picture.bytes.begin() + 307200, picture.bytes.begin() + 384000, uchar(90));
    std::fill(picture.bytes.begin() + 384000, picture.bytes.end(), uchar(240));
    ASSERT_EQ(picture.bytes.size(), 460800u);
    std::vector<uchar> rgb(640 * 480 * 3);
    ASSERT_TRUE(Yuv420ToRgb888(rgb.data(), picture.bytes.data(), 460800, 640, 480));
    for (size_t p = 0; p < rgb.size(); p += 3)
        ASSERT_EQ(Rgb({rgb[p], rgb[p + 1], rgb[p + 2]}), Rgb({255, 0, 1})) << "byte " << p;
}

TEST(Yuv420ToRgb888, RefusesPayloadsShortOfThePictureAndUnusableSizes)
{
    struct Case {
        int width, height, size;
    };
    const Case cases[] = {
        {2, 2, 5},           {3, 3, 10},  {641, 361, 641 * 361 + 2 * 320 * 180 - 1},
        {1920, 1080, 3110399}, {1, 1, 3}, {1, 8, 64},
        {0, 0, 16},          {-2, 2, 16}, {2, 2, -6},
    };
    for (const Case& c : cases) {
        std::vector<uchar> yuv(4000000, 128);
        std::vector<uchar> rgb(1920 * 1080 * 3, 0xAB);
        EXPECT_FALSE(Yuv420ToRgb888(rgb.data(), yuv.data(), c.size, c.width, c.height))
            << c.width << "x" << c.height << " from " << c.size << " bytes";
        EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](uchar b) { return b == 0xAB; }));
    }
    uchar rgb[12];
    const uchar yuv[6] = {16, 16, 16, 16, 128, 128};
    EXPECT_FALSE(Yuv420ToRgb888(nullptr, yuv, 6, 2, 2));
    EXPECT_FALSE(Yuv420ToRgb888(rgb, nullptr, 6, 2, 2));
    // Spans narrower than the picture.
    EXPECT_FALSE(Yuv420ToBgr888(rgb, yuv, yuv + 4, yuv + 5, 2, 2, 1, 1, 6, g_yuvToRgbTable, 0));
    EXPECT_FALSE(Yuv420ToBgr888(rgb, yuv, yuv + 4, yuv + 5, 2, 2, 2, 1, 5, g_yuvToRgbTable, 0));
}

}  // namespace
