/*
 * Paints a box with centred text and fits the widget to that text from inside the paint itself.
 * Each paint measures the text and fixes the size; a changed size brings a resize event, which
 * centres the widget in its parent, and a further paint at the new size. A non-zero m_timerId
 * means the countdown is running: ShowHint() sets it, HideHint() and timerEvent() clear it, and
 * resizeEvent() centres only while it is set.
 */
#include "TextHintWidget.h"

#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimerEvent>

#include <utility>

namespace {
constexpr int kPadX = 10;
constexpr int kPadY = 5;
}  // namespace

TextHintWidget::TextHintWidget(QString text, int fontSize, QWidget* parent)
    : QWidget(parent), m_fontSize(fontSize), m_text(std::move(text))
{
    hide();
}

void TextHintWidget::ShowHint()
{
    show();
    // The old countdown has to go first; its id would be overwritten below and the timer would go
    // on firing with nothing left to stop it.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(m_duration, Qt::CoarseTimer);
}

void TextHintWidget::HideHint()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    hide();
}

void TextHintWidget::SetText(QString text)
{
    m_text = std::move(text);
    update();
}

void TextHintWidget::SetTextColor(QColor c)
{
    m_textColor = c;
    update();
}

void TextHintWidget::SetOpacity(double o)
{
    m_opacity = o;
    update();
}

void TextHintWidget::SetFontSize(int px)
{
    m_fontSize = px;
    update();
}

void TextHintWidget::SetBackgroundColor(const QString& colorName)
{
    m_backgroundColorName = colorName;
}

void TextHintWidget::SetRadius(int r)
{
    m_radius = r;
}

void TextHintWidget::SetDuration(int ms)
{
    m_duration = ms;
}

void TextHintWidget::paintEvent(QPaintEvent*)
{
    QPixmap pixmap(size());
    pixmap.fill(Qt::transparent);
    QRect bounds;
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The opacity replaces the colour name's own alpha.
        QColor box(m_backgroundColorName);
        // An opacity of 0.5 gives alpha 127, the fraction being cut off.
        box.setAlpha(static_cast<int>(m_opacity * 255));
        painter.setPen(Qt::transparent);
        painter.setBrush(box);
        painter.drawRoundedRect(rect(), m_radius, m_radius);

        QFont font(QStringLiteral("Microsoft YaHei UI"));
        font.setPixelSize(m_fontSize);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(m_textColor);
        // Besides drawing, this call fills bounds with the rectangle the whole text needs, even
        // where the widget is still too small for it.
        painter.drawText(QRect(0, -1, width(), height()), Qt::AlignHCenter | Qt::AlignVCenter, m_text, &bounds);
    }
    // Hugging the text with 10 px on each side and 5 above and below; the next paint settles.
    // Compared with the padded size: a widget that happened to be as wide as the bare text would
    // otherwise keep that width and clip the text's edges.
    const QSize wanted = bounds.size() + QSize(2 * kPadX, 2 * kPadY);
    if (width() != wanted.width())
        setFixedWidth(wanted.width());
    if (height() != wanted.height())
        setFixedHeight(wanted.height());
    QPainter(this).drawPixmap(0, 0, pixmap);
}

void TextHintWidget::resizeEvent(QResizeEvent* event)
{
    if (m_timerId != 0 && parentWidget()) {
        const QWidget* parent = parentWidget();
        // A 120 px wide hint in a 400 px wide parent goes to x = 140.
        move((parent->width() - event->size().width()) / 2, (parent->height() - event->size().height()) / 2);
    }
    QWidget::resizeEvent(event);
}

void TextHintWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
    // A hint that was already hidden by other means ends its countdown without the signal.
    if (!isHidden()) {
        hide();
        emit sigHide();
    }
}
