#pragma once

#include "devicealarm/Msg.h"
#include "widgets/Widget.h"

class QLabel;

namespace QYkWidget {
class Text;
}

// One found alarm in the alarm search window: its type icon, type text and time. A double click
// asks for its picture. GUI thread only.
class SearchMsgItem : public QYkWidget::Widget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 206;
    static constexpr int kHeight = 102;

    SearchMsgItem(YK::Protocol::Device::Alarm::Msg msg, QWidget* parent = nullptr);

    const YK::Protocol::Device::Alarm::Msg& Message() const { return m_msg; }
    QString TypeText() const;
    // The icon resource of the type, empty for a type outside the tables.
    static QString IconOf(int type);
    static QString TypeTextOf(int type);

signals:
    void sigShowAlarmPic(YK::Protocol::Device::Alarm::Msg msg);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    YK::Protocol::Device::Alarm::Msg m_msg;
    QYkWidget::Text* m_type = nullptr;
};
