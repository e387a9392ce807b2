#pragma once

#include "widgets/Widget.h"

#include <QFont>

namespace QYkWidget {

// A self-sizing label: each paint measures the text and fixes the label's width and height to it
// unless told otherwise. GUI thread only.
class Text : public Widget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ GetText WRITE SetText)

public:
    explicit Text(const QString& text, QWidget* parent = nullptr);
    explicit Text(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    void SetColor(const QColor& color);
    void SetFontSize(int px);
    void SetBold();
    void SetLight();
    // With true, the text is centred in whatever width (height) the layout gives.
    void SetNoAutoWidth(bool on);
    void SetNoAutoHeight(bool on);
    // Fixes the height; painting no longer fits it to the text.
    void SetFixedHeight(int h);
    // With on, the text wraps inside a width x height rectangle from the label's origin instead
    // of standing on one centred line; painting fits the label to the wrapped text.
    void SetWordWrap(bool on, int width, int height);
    // The font of the last paint (family, pixel size and weight).
    QFont GetFont() const { return m_font; }

signals:
    // The text's bounding size, after every paint.
    void sigShowSize(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_fontSize = 16;
    QColor m_color;
    int m_weight = QFont::Normal;
    QFont m_font;
    bool m_noAutoWidth = false;
    bool m_noAutoHeight = false;
    bool m_wordWrap = false;
    QSize m_wrapSize;
    QSize m_shownSize{0, 0};
};

}  // namespace QYkWidget
