/*
 * Puts one line of white text on a translucent rounded plate and stays hidden until shown; a timer
 * started at construction closes it.
 */
#include "PlayingHereHint.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/Text.h"

#include <QTimer>

namespace {
constexpr int kShownMs = 2000;
}

PlayingHereHint::PlayingHereHint(int width, int height, int fontSize, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(width, height);
    auto* row = new QYkWidget::HBLayout(this);
    auto* text = new QYkWidget::Text(tr("我在这里播放啦!"), this);
    text->SetColor(QColor("#FFFFFF"));
    text->SetFontSize(fontSize);
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(text);
    row->addItem(new QYkWidget::FSItem());
    hide();
    // A late show shortens the visible time; as the context object, the hint cancels the call if
    // it is destroyed first.
    QTimer::singleShot(kShownMs, this, &QWidget::close);
}

void PlayingHereHint::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    offscreen->setPen(Qt::NoPen);
    offscreen->setBrush(QColor("#af000000"));
    offscreen->drawRoundedRect(rect(), 8, 8);
}
