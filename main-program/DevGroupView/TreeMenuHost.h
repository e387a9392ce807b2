#pragma once
// Where the device tree's menus live: the widget seven levels above a group widget (the
// tree's third ancestor), so a menu can stand over the whole window; the top-level window
// when the tree sits less deep. GUI thread only.
#include <QWidget>

inline QWidget* TreeMenuHost(QWidget* group)
{
    QWidget* host = group;
    for (int level = 0; level < 7 && host; ++level)
        host = host->parentWidget();
    return host ? host : group->window();
}

// The armed position of a menu of height menuHeight in its host: upwards from y when it
// would end below the host.
inline int MenuTop(int y, int menuHeight, const QWidget* host)
{
    return host && y + menuHeight > host->height() ? y - menuHeight : y;
}
