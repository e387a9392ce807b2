/*
 * Maps modes to pop-up items and back by position in the tables, so the order of a table must
 * match the order of its pop-up's items. Device modes need no table, since they are consecutive
 * numbers.
 */
#include "ToolbarMarks.h"

#include <array>

namespace ToolbarMarks {

namespace {
// Expand modes by item; the item after the last is the plain picture.
constexpr std::array<int, 5> kDisplayModes = {3, 11, 7, 6, 0};
constexpr std::array<int, 2> kFixedDisplayModes = {5, 0};

constexpr int kFirstDeviceMode = 1001;
constexpr int kLastDeviceMode = 1003;

// A mode not in the table gives N, the item after the table's last: 7 gives item 2 of
// kDisplayModes, 100 gives item 5.
template <std::size_t N>
int ItemOf(const std::array<int, N>& modes, int expandMode)
{
    for (std::size_t i = 0; i < N; ++i)
        if (modes[i] == expandMode)
            return int(i);
    return int(N);
}

// Items outside the table, negative ones included, give the plain picture.
template <std::size_t N>
int ModeOf(const std::array<int, N>& modes, int item)
{
    return item >= 0 && item < int(N) ? modes[std::size_t(item)] : kPlainPicture;
}
}  // namespace

int DisplayModeItem(int expandMode)
{
    return ItemOf(kDisplayModes, expandMode);
}

int FixedDisplayModeItem(int expandMode)
{
    return ItemOf(kFixedDisplayModes, expandMode);
}

int DisplayItemMode(int item)
{
    return ModeOf(kDisplayModes, item);
}

int FixedDisplayItemMode(int item)
{
    return ModeOf(kFixedDisplayModes, item);
}

int DeviceModeItem(int mode)
{
    return mode >= kFirstDeviceMode && mode <= kLastDeviceMode ? mode - kFirstDeviceMode : -1;
}

int DeviceItemMode(int item)
{
    return item == 0 || item == 1 ? kFirstDeviceMode + item : kLastDeviceMode;
}

}  // namespace ToolbarMarks
