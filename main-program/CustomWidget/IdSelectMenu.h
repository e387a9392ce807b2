#pragma once

#include "widgets/Widget.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace QYkWidget {
class HBLayout;
class TButton;
}  // namespace QYkWidget

// The drop-down list of device ids that filters the alarm messages: one row per id (its
// nickname where the user gave one) and a last row "all". A click reports the row and closes
// the menu, which deletes it. GUI thread only.
class IdSelectMenu : public QYkWidget::Widget
{
    Q_OBJECT

public:
    IdSelectMenu(QStringList ids, QWidget* parent);

signals:
    // num is the row: 0 .. n-1 for the ids, n for "all".
    void sigSelectId(int num);
    void sigClosed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList m_ids;
    QMap<QYkWidget::TButton*, int> m_buttonIndex;
    QList<QYkWidget::TButton*> m_buttons;
    QYkWidget::HBLayout* m_lastRow = nullptr;
    const int m_shadowWidth = 5;
    const int m_radius = 0;
};
