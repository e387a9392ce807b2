// The main window's input on the preview grid: dragging the focused, playing window onto another
// to swap them, and Esc leaving full screen. Neither consumes an event. GUI thread only.
#include "MainView.h"

#include "NumHintWidget.h"
#include "PreviewWidget.h"
#include "TextHintWidget.h"
#include "widgets/GLayout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>

namespace {
// Where on the grid a press, move or release counts; the window's fixed grid sizes bound it.
const QRect kDragZone(QPoint(5, 5), QPoint(1024, 574));
const QRect kMaximizedDragZone(QPoint(5, 5), QPoint(1664, 894));
}  // namespace

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_previewGrid && m_previewGrid) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QRect& zone = isMaximized() ? kMaximizedDragZone : kDragZone;
            if (zone.contains(mouse->pos()))
                OnPreviewGridMouse(event->type(), mouse->pos());
            break;
        }
        default:
            break;
        }
    }
    return QYkWidget::Window::eventFilter(watched, event);
}

void MainView::OnPreviewGridMouse(QEvent::Type type, const QPoint& pos)
{
    if (type == QEvent::MouseButtonPress) {
        if (m_previewModel.DeviceAt(m_curPreviewAreaFocus) != 0)
            m_dragArmed = true;
        return;
    }
    if (!m_dragArmed)
        return;
    if (type == QEvent::MouseButtonRelease) {
        m_dragArmed = false;
        setCursor(Qt::ArrowCursor);
        if (m_dragTarget == m_curPreviewAreaFocus || m_dragTarget == -1)
            m_dragTarget = -1;
        else
            emit sigSwapPreview();
        return;
    }
    setCursor(Qt::ClosedHandCursor);
    // The window under the pointer, wherever on it the pointer is (its pages, their icons).
    QWidget* under = m_previewGrid->childAt(pos);
    while (under && under->parentWidget() != m_previewGrid)
        under = under->parentWidget();
    auto* target = qobject_cast<PreviewWidget*>(under);
    if (!target || !m_previewWindows.contains(target))
        return;
    m_dragTarget = target->PreviewArea();
    // The focus frame follows the pointer.
    for (PreviewWidget* window : qAsConst(m_previewWindows))
        window->SetFocus(window == target);
}

void MainView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_fullScreen)
        LeaveFullScreen();
    QYkWidget::Window::keyPressEvent(event);
}

void MainView::LeaveFullScreen()
{
    if (m_unreadBadge && m_unreadBadge->GetText() != QLatin1String("0") && m_leftStack &&
        m_leftStack->currentIndex() != MessageListPage)
        m_unreadBadge->show();
    if (m_downloadBadge && m_downloadBadge->GetText() != QLatin1String("0"))
        m_downloadBadge->show();
    for (const char* name : {"topBar", "leftBar"})
        if (auto* bar = findChild<QWidget*>(QLatin1String(name)))
            bar->show();
    // The pages that are not built yet have no panels to show again.
    if (m_leftStack && m_leftStack->currentWidget())
        m_leftStack->currentWidget()->show();
    if (m_previewToolbar)
        m_previewToolbar->show();
    RestorePlaybackFullScreen();
    m_fullScreen = false;
    if (m_previewGridLayout)
        m_previewGridLayout->setContentsMargins(2, 2, 2, 2);
    if (m_recordMinHint)
        m_recordMinHint->hide();
    if (m_escHint)
        m_escHint->hide();
    showNormal();
}
