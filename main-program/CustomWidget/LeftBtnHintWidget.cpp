/*
 * Draws a bubble sized once, in the constructor, from the number of characters in its text. Each
 * paint composes shadow, panel and text in a transparent pixmap and then copies it to the widget
 * in one step.
 */
#include "LeftBtnHintWidget.h"

#include "MenuParts.h"
#include "widgets/FontFamilies.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

LeftBtnHintWidget::LeftBtnHintWidget(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);
    // 6 px per character and 6 px on each side of the text, the shadow and 10 px of padding around.
    const int n = m_text.size();
    // Four characters give (6 + 24) * 2 + 20 = 80 px in width; the height is 38 px for a text of
    // any length.
    setFixedSize((6 + 6 * n) * 2 + 20, m_shadowWidth * 2 + 26);
}

void LeftBtnHintWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPixmap pixmap(size());
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QFont font(QYkWidget::FontFamilies()[1]);
        font.setPixelSize(13);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        MenuParts::PaintShadowPanel(painter, size(), m_shadowWidth, m_radius);

        // The font must be set before this, as the measured size depends on it.
        const QRect measured = painter.boundingRect(rect(), Qt::AlignHCenter | Qt::AlignVCenter, m_text);
        const QRect textRect((w - measured.width()) / 2, (h - measured.height()) / 2, measured.width(),
                             measured.height());
        // Set after the panel, whose painting leaves its own pen and brush in the painter.
        painter.setPen(QColor("#333333"));
        painter.drawText(textRect, Qt::AlignHCenter, m_text);
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}
