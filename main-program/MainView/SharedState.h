#pragma once
// Values of the main window's pages that other pages read, kept for the whole run. GUI thread
// only. The HD set (g_devHD), the nickname table (g_nicknameMap) and the save folders
// (SavePaths) live with the code that loads them.
#include <QMap>

// Every device a preview window shows: device id -> window index.
extern QMap<int, int> g_devPreviewArea;
// Whether the right stack shows the memory-card playback page.
extern bool g_cardPlaybackShown;
// The settings page's "minimise to the tray on close".
extern bool g_minFlag;
