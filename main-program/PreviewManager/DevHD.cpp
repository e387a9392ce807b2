/*
 * Holds the one instance of the high-definition map shared program-wide.
 */
#include "DevHD.h"

QMap<int, bool> g_devHD;
