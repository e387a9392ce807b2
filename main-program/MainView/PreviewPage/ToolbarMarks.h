#pragma once

// Which item of a toolbar pop-up is marked for a window's or a device's current mode; -1 marks
// none. Any thread.
namespace ToolbarMarks {

// Display modes of a selectable-installation fisheye, by dewarping expand mode (100 = none).
int DisplayModeItem(int expandMode);
// Display modes of a fixed-installation fisheye.
int FixedDisplayModeItem(int expandMode);
// Light or colour mode as devices report it: 1001..1003 are items 0..2, 1000 means no such
// control and any other value has no item.
int DeviceModeItem(int mode);

}  // namespace ToolbarMarks
