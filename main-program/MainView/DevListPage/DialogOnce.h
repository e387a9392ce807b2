#pragma once
// The one-instance rule of the device-list page's dialogs.
#include <QSharedPointer>

// A dialog of the holder that is shown is raised, and true says nothing more is to be done.
template <class Dialog>
bool RaiseIfShown(const QSharedPointer<Dialog>& holder)
{
    if (!holder || !holder->isVisible())
        return false;
    holder->raise();
    return true;
}
