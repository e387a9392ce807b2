#pragma once

#include "widgets/Window.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPropertyAnimation>

class QLabel;

namespace QYkWidget {
class IButton;
class Text;
}  // namespace QYkWidget

// The pop-up of one pushed alarm at the screen's edge: slides in, stays 6 s (paused while the
// mouse rests on it, 3 s after it leaves), then fades out. A press on it asks for the alarm's
// picture; the close button hides it at once. GUI thread only.
class MessagePushWidget : public QYkWidget::Window
{
    Q_OBJECT

public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 100;
    static constexpr int kShowMs = 6000;
    static constexpr int kAfterLeaveMs = 3000;
    static constexpr int kSlideMs = 500;
    static constexpr int kFadeMs = 1000;

    explicit MessagePushWidget(QWidget* parent = nullptr);

    // index into the icon table: 0 human shape, 1 motion, 2 body sensor, 3 crying, 4 other,
    // 5 password change.
    void SetIcon(int index);
    void SetType(QString text);
    void SetDevice(QString text, int deviceId);
    void SetTime(QString text);
    // Screen coordinates the pop-up slides between.
    void SetSlide(int startX, int startY, int endX, int endY);
    void ShowPop();

    // For the page and tests.
    QString TypeText() const;
    QString DeviceText() const;
    QString TimeText() const;
    QYkWidget::IButton* CloseButton() const { return m_closeButton; }

signals:
    void sigPressShowPic(int deviceId, QString alarmTime);
    void sigShowOver();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* MakeTextColumn();
    void StartCountdown(int ms);
    void StopCountdown();
    void OnClose();
    void OnFadeFinished();

    QList<QPixmap> m_icons;
    QLabel* m_icon = nullptr;
    QYkWidget::Text* m_type = nullptr;
    QYkWidget::Text* m_device = nullptr;
    QYkWidget::Text* m_time = nullptr;
    QYkWidget::IButton* m_closeButton = nullptr;
    int m_deviceId = 0;
    QPropertyAnimation m_slide;
    QPropertyAnimation m_fade;
    QPoint m_slideStart;
    QPoint m_slideEnd;
    int m_countdownId = 0;
};
