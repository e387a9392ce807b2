#pragma once

#include "clouddisk/VideoInfo.h"
#include "tfcard/VideoInfo.h"
#include "widgets/Widget.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>

class ListWidget;
class LoadingWidget;
class QPropertyAnimation;
class QScrollArea;
class QStackedLayout;
class TimeLine;

namespace QYkWidget {
class IButton;
class Text;
}

// The frame around the time line: a loading page, arrow and zoom buttons, the scroll area that
// shows part of the axis, the hover time tip and the 300 ms scroll animation. GUI thread only.
class TimeLineWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    explicit TimeLineWidget(QWidget* parent);
    ~TimeLineWidget() override;

    // Hand the list to the axis and show it.
    void SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list);
    void SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list);
    // Empties the memory-card list; a cloud list given earlier stays stored.
    void ClearVideoList();
    void SetDate(const QDate& date);
    // "yyyy/MM/dd HH:mm:ss": moves the marker and scrolls by half a view when it leaves it.
    void SetPlayTime(const QString& time);
    // The shown day at the marker's time; also kept as the widget's date-time.
    QDateTime GetClickDateTime();

    TimeLine* Axis() const { return m_timeLine; }
    int ZoomIndex() const { return m_zoom; }
    bool IsAnimating() const;
    QWidget* TimeTip() const { return m_tip; }
    QString TimeTipText() const;

public slots:
    void StartSearch();
    void SearchFinish();

signals:
    void sigPlayVideo(bool isRestart, QDateTime dateTime);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildAxisPage();
    void ShowAxisPage();
    void ChangeZoom(int step);
    void ScrollLeft();
    void ScrollRight();
    void AnimateTo(int value);
    void ShowTip(const QString& curTime, int curShowX);
    // "yyyy/MM/dd HH:mm:ss" of the shown day at an "HH:mm:ss" time.
    QString ShownDayText(const QString& time) const;
    QDateTime DateTimeAt(const QString& time) const;
    int ScrollValue() const;
    int ScrollMaximum() const;

    QStackedLayout* m_pages = nullptr;
    QPointer<QYkWidget::Widget> m_tip;
    QYkWidget::Text* m_tipText = nullptr;
    LoadingWidget* m_loading = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    ListWidget* m_listWidget = nullptr;
    TimeLine* m_timeLine = nullptr;
    QYkWidget::IButton* m_leftButton = nullptr;
    QYkWidget::IButton* m_rightButton = nullptr;
    QYkWidget::IButton* m_enlargeButton = nullptr;
    QYkWidget::IButton* m_narrowButton = nullptr;
    QPropertyAnimation* m_animation = nullptr;
    int m_zoom = 0;
    QDate m_date;
    QDateTime m_dateTime;
    int m_visibleWidth = 523;
};
