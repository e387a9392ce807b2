#include "NicknameMap.h"

std::mutex g_devListLock;
QMap<int, QString> g_nicknameMap;
