#pragma once
// The video widget's dewarping calls as the preview window forwards them. They are reached
// through templates so that the window builds against a video widget with or without its
// dewarping mode; without it, turning dewarping on and choosing a view do nothing.
// GUI thread only.
#include <type_traits>
#include <utility>

namespace VideoDewarping {

template <typename Video, typename = void>
struct Available : std::false_type
{};

template <typename Video>
struct Available<Video,
                 std::void_t<decltype(std::declval<Video&>().EnablePanoHY(std::declval<typename Video::PanoMode>(), 0, 0, 0)),
                             decltype(std::declval<Video&>().SetExpandModeHY(0))>> : std::true_type
{};

template <typename Video>
void Enable(Video& video, typename Video::PanoMode mode, int panoX, int panoY, int panoR)
{
    if constexpr (Available<Video>::value)
        video.EnablePanoHY(mode, panoX, panoY, panoR);
}

template <typename Video>
void SetExpandMode(Video& video, int mode)
{
    if constexpr (Available<Video>::value)
        video.SetExpandModeHY(mode);
}

}  // namespace VideoDewarping
