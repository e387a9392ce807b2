/*
 * Keeps idle video widgets on a hidden child of the top-level window. Give parks a widget there
 * and Take hands one back, so the two share widgets only within one window. The shelf is found by
 * its object name instead of through a global, and Qt deletes it and its widgets together with the
 * window.
 */
#include "SpareVideoWidgets.h"

#include "render/GLYuvWidget.h"

#include <QWidget>

namespace SpareVideoWidgets {

namespace {

// One per window of the largest grid: a page change stops and restarts them all.
constexpr int kMaxKept = 25;
const char* const kShelfName = "spareVideoWidgets";

QWidget* Shelf(QWidget* owner, bool create)
{
    QWidget* top = owner->window();
    if (top == owner)
        return nullptr;
    auto* shelf = top->findChild<QWidget*>(kShelfName, Qt::FindDirectChildrenOnly);
    if (!shelf && create) {
        shelf = new QWidget(top);
        shelf->setObjectName(kShelfName);
        shelf->hide();
    }
    return shelf;
}

}  // namespace

GLYuvWidget* Take(QWidget* owner)
{
    QWidget* shelf = Shelf(owner, false);
    if (!shelf)
        return nullptr;
    auto* video = shelf->findChild<GLYuvWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!video)
        return nullptr;
    video->Reset();
    // setParent() leaves a widget hidden, so the caller has to show it.
    video->setParent(owner);
    return video;
}

void Give(GLYuvWidget* video, QWidget* owner)
{
    if (!video)
        return;
    QWidget* shelf = Shelf(owner, true);
    if (!shelf || shelf->findChildren<GLYuvWidget*>(QString(), Qt::FindDirectChildrenOnly).size() >= kMaxKept) {
        delete video;
        return;
    }
    video->hide();
    video->setParent(shelf);
}

}  // namespace SpareVideoWidgets
