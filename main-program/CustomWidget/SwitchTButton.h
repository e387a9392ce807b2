#pragma once

#include "widgets/ButtonColors.h"
#include "widgets/Widget.h"

#include <QMap>
#include <QStringList>
#include <QVector>

class QPropertyAnimation;

namespace QYkWidget {
class Line;
class TButton;
}  // namespace QYkWidget

// A row of text tabs: grey flat texts, the current one blue and 2 px larger, with a 2 px blue line
// that glides under the current tab. The owner reads currentIndex on currentIndexChanged().
// GUI thread only.
class SwitchTButton : public QYkWidget::Widget
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE SetCurrentIndex NOTIFY currentIndexChanged)

public:
    SwitchTButton(const QStringList& names, int fontSize, int spacing, QWidget* parent);

    int currentIndex() const { return m_currentIndex; }
    // Emits currentIndexChanged() only when the index changes.
    void SetCurrentIndex(int i);
    // Hides the line and greys every tab, or shows the line again where it was.
    void SetDisabled(bool disabled, bool animate);

signals:
    void currentIndexChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Restyle();
    void MoveIndicatorTo(const QYkWidget::TButton* button);
    // Only the current tab's size and place move the line.
    void onButtonResized(QYkWidget::TButton* button);
    void onButtonMoved(QYkWidget::TButton* button);

    int m_currentIndex = 0;
    QVector<QYkWidget::TButton*> m_buttons;
    QMap<QYkWidget::TButton*, int> m_buttonIndex;
    int m_fontSize;
    int m_spacing;
    QYkWidget::Line* m_indicator;
    QYkWidget::ButtonColors m_colors;
    QPropertyAnimation* m_indicatorAnimation;
};
