/*
 * Sets up a frameless scroll area with a transparent background and a slim 6 px vertical bar,
 * whose handle darkens under the mouse and whose arrow buttons are collapsed to nothing, all once
 * in the constructor.
 */
#include "widgets/ScrollArea.h"

ScrollArea::ScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral(
        "QScrollArea { background-color: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; margin:0px 0px 0px 0px; padding-top: 0px; "
        "padding-bottom: 0px }"
        "QScrollBar::handle:vertical { width: 6px; background: #cccccc; border-radius:3px; min-height:20; }"
        "QScrollBar::handle:vertical:hover { width: 6px; background: #999999; border-radius:3px; min-height:20; }"
        "QScrollBar::add-line:vertical { width: 0px; height: 0px }"
        "QScrollBar::sub-line:vertical { width: 0px; height: 0px }"));
}
