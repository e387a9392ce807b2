#pragma once
// The devices the preview page shows in high definition (device id -> true), kept by
// the page's HD/SD button and saved by the main window as "devices/%1/HD". GUI thread
// only; the preview manager reads membership when it starts or restarts a stream.
#include <QMap>

extern QMap<int, bool> g_devHD;
