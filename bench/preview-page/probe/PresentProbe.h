#pragma once
// Time from a decoded picture to the moment a video widget draws it, for the preview-page
// benchmark only (the libraries include this under VYR_PRESENT_PROBE, which only the bench
// build sets). While a sink is set, the video decoder writes a mark and its steady-clock
// reading over the picture's first luma bytes; the widget hands the reading to the sink when it
// draws a picture that carries the mark. Every copy on the way carries the stamp with it, so
// nothing has to follow the picture through the code in between.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace PresentProbe {

// widget: the drawing QOpenGLWidget; decodedNs: the steady-clock reading of the decoder.
using Sink = void (*)(void* widget, int64_t decodedNs);

constexpr uint64_t kMark = 0x65626f7270746e70ull;
constexpr std::size_t kStampBytes = 2 * sizeof(uint64_t);

inline std::atomic<Sink> g_sink{nullptr};

inline int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Any thread.
inline void SetSink(Sink sink) { g_sink.store(sink); }

// Decoder thread. Stamps a packed picture of size bytes while a sink is set.
inline void StampDecoded(char* picture, std::size_t size)
{
    if (!g_sink.load(std::memory_order_relaxed) || size < kStampBytes)
        return;
    const int64_t now = NowNs();
    std::memcpy(picture, &kMark, sizeof(kMark));
    std::memcpy(picture + sizeof(kMark), &now, sizeof(now));
}

// GUI thread. The widget has drawn the picture.
inline void Drawn(void* widget, const char* picture, std::size_t size)
{
    const Sink sink = g_sink.load(std::memory_order_relaxed);
    if (!sink || size < kStampBytes)
        return;
    uint64_t mark = 0;
    std::memcpy(&mark, picture, sizeof(mark));
    if (mark != kMark)
        return;
    int64_t decoded = 0;
    std::memcpy(&decoded, picture + sizeof(mark), sizeof(decoded));
    sink(widget, decoded);
}

}  // namespace PresentProbe
