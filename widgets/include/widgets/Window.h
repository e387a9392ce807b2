#pragma once

#include "widgets/Widget.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

namespace QYkWidget {

class CenterWidget;
class GLayout;
class HBLayout;

// A frameless window with its own soft shadow. Views put their layout into the content area,
// register drag handles (usually the title bar) and may let a double click on a handle maximise.
// Without a parent it is a top-level window. GUI thread only.
class Window : public Widget
{
    Q_OBJECT

public:
    // contentSize excludes the shadow band around it.
    explicit Window(const QSize& contentSize, QWidget* parent = nullptr);

    // Puts the view's main layout into the content area.
    void AddLayout(QLayout* layout);
    // A left press on exactly this widget (not on a child of it) starts moving the window.
    void AddMoveWidget(QWidget* w);
    void SetDoubleClickMaximize(bool on);
    void SetBackgroundColor(const QString& colorName);
    void SetRadius(int r);
    // Sizes are those of the content area; the shadow band is added on every side.
    void SetFixedSize(int w, int h);
    void SetFixedHeight(int h);
    void SetShadowWidth(int w);
    int GetShadowWidth() const { return m_shadowWidth; }
    void RemoveShadow();
    void SetTranslucent(bool on);

signals:
    void sigMaximized(bool isMax);
    void closed();
    void sigMousePress();
    void sigResize(QSize size);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool IsMoveWidgetAt(const QPoint& globalPos) const;
    void SetContentMargins(int margin);
    // The shadow band a restored window gets back.
    int RestoredMargin() const { return m_noShadow ? 0 : m_shadowWidth; }

    CenterWidget* m_center = nullptr;
    GLayout* m_contentGrid = nullptr;
    HBLayout* m_outerRow = nullptr;
    bool m_dragging = false;
    bool m_wasMaximized = false;
    bool m_noShadow = false;
    bool m_doubleClickMaximize = false;
    QPoint m_grabOffset;
    QList<QPointer<QWidget>> m_moveWidgets;
    QString m_backgroundColorName = QStringLiteral("#ffffff");
    int m_radius = 0;
    int m_shadowWidth = 10;
    QSize m_contentSize;
    QRect m_availableGeometry;
};

}  // namespace QYkWidget
