/*
 * Looks a nickname up under the table's lock and leaves the caller's string untouched when there
 * is none.
 */
#include "NicknameMap.h"

std::mutex g_devListLock;
QMap<int, QString> g_nicknameMap;

bool FindNickname(int devId, QString* nickname)
{
    const std::lock_guard<std::mutex> lock(g_devListLock);
    const auto found = g_nicknameMap.constFind(devId);
    if (found == g_nicknameMap.constEnd())
        return false;
    *nickname = *found;
    return true;
}
