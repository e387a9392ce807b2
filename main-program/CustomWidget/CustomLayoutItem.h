#pragma once

#include "widgets/Widget.h"

#include <QString>

namespace QYkWidget {
class Text;
}

// One tile of the custom layout list: an icon over the layout's name, light blue while selected.
// It shows its state and reports clicks; the list decides what they change. GUI thread only.
class CustomLayoutItem : public QYkWidget::Widget
{
    Q_OBJECT
    // Writing the state always notifies, also with the value it already has.
    Q_PROPERTY(State state READ state WRITE setState NOTIFY stateChanged)

public:
    enum State
    {
        NotSelected = 0,
        Selected = 1,
    };
    Q_ENUM(State)

    explicit CustomLayoutItem(QWidget* parent);

    void SetName(const QString& name);
    QString Name() const { return m_name; }
    State state() const { return m_state; }
    void setState(State state);

signals:
    // Any mouse button released on the tile.
    void clicked(QString layoutName);
    void doubleClicked(QString layoutName);
    void stateChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowState();

    QString m_name;
    State m_state = NotSelected;
    QYkWidget::Text* m_label;
};
