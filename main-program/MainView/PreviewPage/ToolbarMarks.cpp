#include "ToolbarMarks.h"

namespace ToolbarMarks {

int DisplayModeItem(int expandMode)
{
    switch (expandMode) {
    case 3: return 0;
    case 11: return 1;
    case 7: return 2;
    case 6: return 3;
    case 0: return 4;
    default: return 5;
    }
}

int FixedDisplayModeItem(int expandMode)
{
    switch (expandMode) {
    case 5: return 0;
    case 0: return 1;
    default: return 2;
    }
}

int DeviceModeItem(int mode)
{
    constexpr int kFirst = 1001;
    constexpr int kLast = 1003;
    return mode >= kFirst && mode <= kLast ? mode - kFirst : -1;
}

}  // namespace ToolbarMarks
