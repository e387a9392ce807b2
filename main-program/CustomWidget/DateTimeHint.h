#pragma once

#include <QWidget>

class QBoxLayout;

namespace QYkWidget {
class Text;
}

// A dark, half-transparent rounded label with a white date and time, laid over a video picture.
// GUI thread only.
class DateTimeHint : public QWidget
{
    Q_OBJECT

public:
    explicit DateTimeHint(QWidget* parent = nullptr);
    // A hidden hint at the right end of a transparent row rowHeight high, rightMargin from the
    // edge, added to a video picture's column.
    static DateTimeHint* AddTopRight(QBoxLayout* column, QWidget* video, int rowHeight, int rightMargin);

    void SetText(const QString& text);
    // Owners that shrink the label call it together with setFixedSize.
    void SetFontSize(int px);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QYkWidget::Text* m_label;
};
