/*
 * Gives the pages' shared values their single definition and starting state.
 */
#include "SharedState.h"

QMap<int, int> g_devPreviewArea;
bool g_cardPlaybackShown = false;
bool g_minFlag = false;
