// Yuv420ToRgb888 on a 1080p picture against libswscale (SWS_BILINEAR, same size, RGB24,
// one thread) in the same run; prints the time ratio at the end.
#include "yuv/Yuv420ToRgb888.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A picture with smooth gradients, some noise and saturated corners, so that both the
// plain and the clamping paths run.
const std::vector<uchar>& Picture()
{
    // Built on the first call and kept for the whole run, so both benchmarks convert the same
    // bytes and neither pays for making them inside its timed loop.
    static const std::vector<uchar> picture = [] {
        std::vector<uchar> bytes(size_t(kWidth) * kHeight * 3 / 2);
        // The fixed seed gives the same picture on every run, which keeps results comparable.
        uint32_t noise = 12345;
        auto next = [&noise] {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits give noise from 0 to 15.
            return int(noise >> 28);
        };
        // The luma sum can pass 255 and then wraps: at the bottom right corner 254 + 63 + 15 = 332
        // becomes 76, which leaves sharp edges in the gradient.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bytes[size_t(y) * kWidth + x] = uchar((x * 255 / kWidth + y * 64 / kHeight + next()) & 255);
        // U and V follow the luma plane without padding, each a quarter of its size: 2073600 bytes
        // of Y, then 518400 of each.
        uchar* u = bytes.data() + kWidth * kHeight;
        uchar* v = u + kWidth * kHeight / 4;
        // U climbs from 0 to 254 left to right while V falls from 255 to 1 top to bottom, so the
        // corners pair extreme chroma values.
        for (int y = 0; y < kHeight / 2; ++y) {
            for (int x = 0; x < kWidth / 2; ++x) {
                u[y * (kWidth / 2) + x] = uchar(x * 255 / (kWidth / 2));
                v[y * (kWidth / 2) + x] = uchar(255 - y * 255 / (kHeight / 2));
            }
        }
        return bytes;
    }();
    return picture;
}

void BM_Yuv420ToRgb888(benchmark::State& state)
{
    const std::vector<uchar>& yuv = Picture();
    std::vector<uchar> rgb(size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        Yuv420ToRgb888(rgb.data(), yuv.data(), int(yuv.size()), kWidth, kHeight);
        // Together with the clobber, this makes the compiler treat the output as used, so the
        // conversion cannot be dropped.
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Yuv420ToRgb888)->Unit(benchmark::kMillisecond);

void BM_SwscaleBilinear(benchmark::State& state)
{
    const std::vector<uchar>& yuv = Picture();
    std::vector<uchar> rgb(size_t(kWidth) * kHeight * 3);
    // Created before the loop so that only the scaling itself is timed.
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight,
                                     AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) {
        state.SkipWithError("sws_getContext failed");
        return;
    }
    // V starts after Y and a quarter more, hence the factor 5/4.
    const uint8_t* src[3] = {yuv.data(), yuv.data() + kWidth * kHeight,
                             yuv.data() + kWidth * kHeight * 5 / 4};
    const int srcStride[3] = {kWidth, kWidth / 2, kWidth / 2};
    uint8_t* dst[1] = {rgb.data()};
    const int dstStride[1] = {kWidth * 3};
    for (auto _ : state) {
        sws_scale(sws, src, srcStride, 0, kHeight, dst, dstStride);
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(sws);
}
BENCHMARK(BM_SwscaleBilinear)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows such as means are passed over; with repetitions the last one's time
        // stays.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out reads as 0 here, and the ratio is then not printed.
    const double ours = reporter.times["BM_Yuv420ToRgb888"];
    const double reference = reporter.times["BM_SwscaleBilinear"];
    if (ours > 0 && reference > 0)
        std::printf("Yuv420ToRgb888 / swscale (SWS_BILINEAR): %.2f\n", ours / reference);
    benchmark::Shutdown();
    return 0;
}
