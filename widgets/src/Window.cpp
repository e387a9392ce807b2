/*
 * A frameless window that keeps room for a shadow around its content and handles dragging and
 * maximising itself. The outer size is the content size plus the shadow width on each side;
 * m_center spans all of it, and m_contentGrid's margins hold the content off the shadow. Those
 * margins drop to 0 while the window is maximised and return through RestoredMargin. Dragging and
 * double clicks work only on widgets registered with AddMoveWidget, and sigMaximized keeps
 * listeners such as TitleBar in step.
 */
#include "widgets/Window.h"

#include "widgets/CenterWidget.h"
#include "widgets/GLayout.h"
#include "widgets/HBLayout.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>

namespace QYkWidget {

namespace {
// Where a restored window hangs under the cursor while it is dragged: half its width, this far down.
constexpr int kRestoreGrabY = 20;
}

Window::Window(const QSize& contentSize, QWidget* parent) : Widget(parent), m_contentSize(contentSize)
{
    resize(contentSize.width() + 2 * m_shadowWidth, contentSize.height() + 2 * m_shadowWidth);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // Read once here; mouseMoveEvent uses the height as its limit for dragging.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_availableGeometry = screen->availableGeometry();
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);

    m_center = new CenterWidget(this);
    m_contentGrid = new GLayout();
    m_outerRow = new HBLayout();
    SetContentMargins(m_shadowWidth);
    setLayout(m_outerRow);
    m_center->setLayout(m_contentGrid);
    m_outerRow->addWidget(m_center);
}

void Window::AddLayout(QLayout* layout)
{
    // Each layout goes into cell (0, 0), so a second one would share the space of the first.
    m_contentGrid->addLayout(layout, 0, 0);
}

void Window::AddMoveWidget(QWidget* w)
{
    m_moveWidgets.append(w);
}

void Window::SetDoubleClickMaximize(bool on)
{
    m_doubleClickMaximize = on;
}

void Window::SetBackgroundColor(const QString& colorName)
{
    m_backgroundColorName = colorName;
    m_center->m_colorName = colorName;
    m_center->update();
    update();
}

void Window::SetRadius(int r)
{
    m_radius = r;
    m_center->m_radius = r;
    m_center->update();
    update();
}

void Window::SetFixedSize(int w, int h)
{
    const QSize outer(w + 2 * m_shadowWidth, h + 2 * m_shadowWidth);
    setFixedSize(outer);
    // The centre widget covers the shadow area as well, so it gets the outer size, not w x h.
    m_center->setFixedSize(outer);
    m_center->update();
}

void Window::SetFixedHeight(int h)
{
    const int outer = h + 2 * m_shadowWidth;
    setFixedHeight(outer);
    m_center->setFixedHeight(outer);
    m_center->update();
}

void Window::SetShadowWidth(int w)
{
    m_shadowWidth = w;
    // Starts from the content size given to the constructor: 800 x 600 with w = 10 makes 820 x
    // 620.
    const QSize outer = m_contentSize + QSize(2 * w, 2 * w);
    resize(outer);
    SetContentMargins(w);
    m_center->setFixedSize(outer);
    m_center->m_shadowWidth = w;
    m_center->update();
    update();
}

void Window::RemoveShadow()
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    SetContentMargins(0);
    // With no shadow the outer size equals the content size, and from here on it is fixed.
    setFixedSize(m_contentSize);
    m_center->m_noBackground = true;
    m_center->m_shadowWidth = 0;
    m_center->update();
    m_noShadow = true;
}

void Window::SetTranslucent(bool on)
{
    setAttribute(Qt::WA_TranslucentBackground, on);
}

void Window::SetContentMargins(int margin)
{
    m_contentGrid->setContentsMargins(margin, margin, margin, margin);
}

bool Window::IsMoveWidgetAt(const QPoint& globalPos) const
{
    // childAt gives the deepest child, so only a press on the handle itself is a hit; a press on a
    // label or button inside it is not.
    QList<const QWidget*> chain;
    const QWidget* current = this;
    // childAt returns null once no child lies under the point, which ends the walk.
    while (const QWidget* child = current->childAt(current->mapFromGlobal(globalPos))) {
        chain.append(child);
        current = child;
    }
    for (const QPointer<QWidget>& handle : m_moveWidgets) {
        // The list holds QPointers, so a handle that has since been destroyed reads as null and is
        // skipped.
        if (handle && chain.contains(handle.data()))
            return true;
    }
    return false;
}

void Window::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && IsMoveWidgetAt(event->globalPos())) {
        m_dragging = true;
        // Distance from the window's top-left corner to the cursor, kept constant during the drag:
        // a press at (510, 320) on a window at (500, 300) stores (10, 20).
        m_grabOffset = event->globalPos() - pos();
        event->accept();
    }
    // Goes out for every press, whether or not it starts a drag.
    emit sigMousePress();
}

void Window::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void Window::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || event->buttons() == Qt::NoButton)
        return;
    if (isMaximized()) {
        SetContentMargins(RestoredMargin());
        showNormal();
        // The offset stored at the press belongs to the maximised size and could lie outside the
        // smaller window, so the cursor is given a new hold on it.
        m_grabOffset = QPoint(width() / 2, kRestoreGrabY);
        update();
    }
    QPoint target = event->globalPos() - m_grabOffset;
    // The window's top never follows the cursor below the last quarter of its height on screen.
    const int lowest = m_availableGeometry.height() - height() / 4;
    // With 1000 px available and a window 400 high, the limit is 900: a cursor at 950 gives 950 +
    // 100 > 1000, and the top is set to 900.
    if (event->globalPos().y() + height() / 4 > m_availableGeometry.height())
        target.setY(lowest);
    move(target);
    event->accept();
}

void Window::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_doubleClickMaximize)
        return;
    if (IsMoveWidgetAt(event->globalPos())) {
        if (isMaximized()) {
            SetContentMargins(RestoredMargin());
            emit sigMaximized(false);
            showNormal();
            update();
        } else {
            SetContentMargins(0);
            // changeEvent sends the same signal again once the state has switched.
            emit sigMaximized(true);
            showMaximized();
        }
    }
    event->accept();
}

void Window::resizeEvent(QResizeEvent* event)
{
    // Sent on every resize, so listeners must cope with hearing the same value repeatedly;
    // TitleBar just sets its image index again.
    emit sigMaximized(windowState() == Qt::WindowMaximized);
    emit sigResize(event->size());
}

void Window::closeEvent(QCloseEvent* event)
{
    emit closed();
    Widget::closeEvent(event);
}

void Window::changeEvent(QEvent*)
{
    // An exact comparison: a maximised window that is then minimised carries both flags and takes
    // the other branch.
    if (windowState() == Qt::WindowMaximized) {
        SetContentMargins(0);
        m_wasMaximized = true;
        emit sigMaximized(true);
    } else if (m_wasMaximized) {
        SetContentMargins(RestoredMargin());
        update();
        // Cleared so that the restore steps run once per maximised period; changeEvent also
        // arrives for unrelated changes, such as activation or font.
        m_wasMaximized = false;
        emit sigMaximized(false);
    }
}

}  // namespace QYkWidget
