/*
 * Draws a short confirmation message, with or without a thumbnail, and closes itself when a
 * one-shot timer runs out. Both constructors and ShowImage go through ApplyType, which picks size,
 * message and pixmap from the type number; painting then draws what it left. One constructor
 * starts the timer at once, while the other prepares a hidden toast that waits for ShowImage.
 */
#include "ScreenshotSucHint.h"

#include "widgets/FontFamilies.h"
#include "widgets/OffscreenPainter.h"

#include <QTimer>

#include <utility>

namespace {
constexpr int kTextOnlyType = 8;
constexpr int kShownMs = 1000;
const QSize kTextOnlySize(60, 18);
const QSize kPictureSize(148, 112);
const QSize kThumbnailSize(128, 72);

QFont ToastFont()
{
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}
}  // namespace

ScreenshotSucHint::ScreenshotSucHint(int type, QImage image, QStringList texts, QWidget* parent)
    : ScreenshotSucHint(type, std::move(texts), parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The delegated constructor has already applied the type with a null image; this call puts in
    // the real picture before the timer starts.
    ApplyType(type, image);
    m_closeTimer->start();
}

ScreenshotSucHint::ScreenshotSucHint(int type, QStringList texts, QWidget* parent)
    : QWidget(parent), m_texts(std::move(texts)), m_closeTimer(new QTimer(this))
{
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(kShownMs);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
    ApplyType(type, QImage());
    hide();
}

void ScreenshotSucHint::ShowImage(int type, QImage image)
{
    ApplyType(type, image);
    // Starting a running timer begins its interval anew: a second call after 600 ms keeps the
    // toast up until 1600 ms.
    m_closeTimer->start();
    update();
}

void ScreenshotSucHint::ApplyType(int type, const QImage& image)
{
    m_type = type;
    if (type == kTextOnlyType) {
        setFixedSize(kTextOnlySize);
        // value() gives an empty string when the list is too short, so a missing message does not
        // index past the end.
        m_text = m_texts.value(0);
        m_thumbnail = QPixmap();
        return;
    }
    setFixedSize(kPictureSize);
    m_text = m_texts.value(1);
    // An empty picture leaves the toast without a thumbnail.
    m_thumbnail = image.isNull() ? QPixmap()
                                 : QPixmap::fromImage(image.scaled(kThumbnailSize, Qt::IgnoreAspectRatio,
                                                                   Qt::FastTransformation));
}

void ScreenshotSucHint::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#af000000"));
    painter.drawRect(rect());

    const QFont font = ToastFont();
    painter.setFont(font);
    painter.setPen(QColor("#ffffff"));
    // The 1000 x 100 area leaves the message room to report its natural size, which the drawing
    // rectangles below use.
    const QSize textSize = painter.boundingRect(QRect(0, 0, 1000, 100), Qt::AlignLeft | Qt::AlignTop, m_text).size();
    if (m_type == kTextOnlyType) {
        painter.drawText(QRect(QPoint(4, 0), textSize), Qt::AlignHCenter | Qt::AlignTop, m_text);
        return;
    }
    painter.drawText(QRect(QPoint(11, 90), textSize), Qt::AlignHCenter | Qt::AlignTop, m_text);
    painter.drawPixmap(10, 10, m_thumbnail);
}
