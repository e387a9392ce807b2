#pragma once
// The process-wide nickname table (device id -> nickname) that the device-list page keeps
// and the device list's save reads on its worker thread.
//
// g_devListLock guards g_nicknameMap and, inside DevListSystem, the group list and the
// store's device keys, so a save always sees one whole table and one whole list. Hold it
// around every read or write of g_nicknameMap, and release it before calling into
// DevListSystem (it is not recursive). A std::mutex, so ThreadSanitizer sees it.
#include <QMap>
#include <QString>

#include <mutex>

extern std::mutex g_devListLock;
extern QMap<int, QString> g_nicknameMap;  // guarded by g_devListLock

// Any thread; takes g_devListLock. The device's nickname, when the table has one.
bool FindNickname(int devId, QString* nickname);
