#pragma once

#include <QWidget>

namespace QYkWidget {
class ITButton;
}

// The right-click menu of a group header: add, set and delete a group. Items only emit and
// hide the menu; its creator hides it after construction. GUI thread only.
class GroupMenu : public QWidget
{
    Q_OBJECT

public:
    explicit GroupMenu(QWidget* parent);

    // For the group of all devices, which can be neither set nor deleted. Not undone.
    void DisableGroupEdit();

signals:
    void sigAddGroup();
    void sigSetGroup();
    void sigDelGroup();
    // Part of the interface the group header connects; no item emits them.
    void sigRenameGroup();
    void sigTopGroup();
    void sigRefreshGroup();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const int m_shadowWidth = 6;
    const int m_radius = 8;
    QYkWidget::ITButton* m_add;
    QYkWidget::ITButton* m_set;
    QYkWidget::ITButton* m_delete;
};
