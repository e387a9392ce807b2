#pragma once

// The toolbar pop-ups' items and the modes they stand for: which item is marked for a window's
// or a device's current mode (-1 marks none), and which mode a chosen item sets. Any thread.
namespace ToolbarMarks {

// The dewarping expand mode of the plain picture.
constexpr int kPlainPicture = 100;

// Display modes of a selectable-installation fisheye, by dewarping expand mode (100 = none).
int DisplayModeItem(int expandMode);
// Display modes of a fixed-installation fisheye.
int FixedDisplayModeItem(int expandMode);
// The expand mode an item of either display list sets; the last item and any beyond it are the
// plain picture.
int DisplayItemMode(int item);
int FixedDisplayItemMode(int item);
// Light or colour mode as devices report it: 1001..1003 are items 0..2, 1000 means no such
// control and any other value has no item.
int DeviceModeItem(int mode);
// The light or colour value an item sets: 0 and 1 their own, any other automatic (1003).
int DeviceItemMode(int item);

}  // namespace ToolbarMarks
