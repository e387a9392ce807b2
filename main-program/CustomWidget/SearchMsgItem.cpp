/*
 * Builds a fixed tile from one alarm message in the constructor and afterwards only changes its
 * background under the mouse. Icon and text come from two parallel switches on the message type,
 * which share IsOtherType as their fallback. The message is kept whole, so that a double click can
 * send it out through sigShowAlarmPic.
 */
#include "SearchMsgItem.h"

#include "AlarmMetaType.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Together with 2, 3, 7, 8 and 70, which the callers handle first, this covers 0 to 13 and 70;
// type 14 gets neither icon nor text.
bool IsOtherType(int type)
{
    switch (type) {
    case 0: case 1: case 4: case 5: case 6: case 9: case 10: case 11: case 12: case 13:
        return true;
    default:
        return false;
    }
}

}  // namespace

QString SearchMsgItem::IconOf(int type)
{
    switch (type) {
    case 8:
        return QStringLiteral(":/UI/alarm_icon_humandetection.png");
    case 2:
        return QStringLiteral(":/UI/alarm_icon_motiondetection.png");
    case 3:
        return QStringLiteral(":/UI/alarm_icon_motiondetectioninduction.png");
    case 7:
    case 70:
        return QStringLiteral(":/UI/alarm_icon_passwordchange.png");
    default:
        return IsOtherType(type) ? QStringLiteral(":/UI/alarm_icon_othernews.png") : QString();
    }
}

// A type given its own case here needs one in IconOf too, or its text appears with a missing or
// general icon.
QString SearchMsgItem::TypeTextOf(int type)
{
    switch (type) {
    case 8:
        return tr("人形检测报警");
    case 2:
        return tr("移动侦测报警");
    case 3:
        return tr("人体感应报警");
    case 7:
    case 70:
        return tr("密码修改报警");
    default:
        return IsOtherType(type) ? tr("其它消息类型") : QString();
    }
}

SearchMsgItem::SearchMsgItem(YK::Protocol::Device::Alarm::Msg msg, QWidget* parent)
    : QYkWidget::Widget(parent), m_msg(std::move(msg))
{
    setFixedSize(kWidth, kHeight);
    SetBackgroundColor(QStringLiteral("#F3F3F3"));
    setMouseTracking(true);

    auto* icon = new QLabel(this);
    icon->setFixedSize(60, 60);
    icon->setScaledContents(true);
    // msg has been moved from by now; read m_msg.
    const QString iconName = IconOf(m_msg.type);
    // An unlisted type leaves the icon blank but keeps its 60 x 60 place, so the texts stay
    // aligned.
    if (!iconName.isEmpty())
        icon->setPixmap(QPixmap(iconName));

    auto* panel = new QWidget(this);
    panel->setFixedSize(117, 60);
    m_type = new QYkWidget::Text(TypeTextOf(m_msg.type), panel);
    m_type->SetFontSize(14);
    m_type->SetColor(QColor("#5E5E5E"));
    auto* time = new QYkWidget::Text(QString::fromStdString(m_msg.time), panel);
    time->SetFontSize(12);
    time->SetColor(QColor("#888888"));
    auto* texts = new QYkWidget::VBLayout(panel);
    // Equal stretches above and below centre the two lines in the panel.
    texts->addStretch(1);
    texts->addWidget(m_type);
    texts->addItem(new QYkWidget::VSItem(20));
    texts->addWidget(time);
    texts->addStretch(1);

    auto* row = new QYkWidget::HBLayout(this);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(panel, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::FSItem);
}

QString SearchMsgItem::TypeText() const
{
    return m_type->GetText();
}

void SearchMsgItem::enterEvent(QEvent* event)
{
    QYkWidget::Widget::enterEvent(event);
    SetBackgroundColor(QStringLiteral("#edf2ff"));
    update();
}

void SearchMsgItem::leaveEvent(QEvent* event)
{
    QYkWidget::Widget::leaveEvent(event);
    // Must match the constructor's colour, or the tile would look different after the first hover.
    SetBackgroundColor(QStringLiteral("#F3F3F3"));
    update();
}

void SearchMsgItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    QYkWidget::Widget::mouseDoubleClickEvent(event);
    emit sigShowAlarmPic(m_msg);
}
