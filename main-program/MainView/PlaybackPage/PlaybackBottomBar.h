#pragma once
// The bottom bar both playback tabs share: the tab strip, the mode switch (time line or event
// set) with its label, the time line or the recording strip, and the date button that opens
// the calendar. It also applies the window-width rule to the time line and the strip.
// GUI thread only.
#include <QWidget>

class CalendarWidget;
class SwitchTButton;
class TFPlaybackVideoList;
class TimeLineWidget;

namespace QYkWidget {
class CheckBox;
class IButton;
class Text;
}

class PlaybackBottomBar : public QWidget
{
    Q_OBJECT

public:
    // tab is this tab's index in the strip; language the settings store's language (2 and 3
    // get the wider labels); popupHost holds the calendar.
    PlaybackBottomBar(int tab, int language, QWidget* popupHost, QWidget* parent = nullptr);

    SwitchTButton* Tabs() const { return m_tabs; }
    QYkWidget::CheckBox* ModeSwitch() const { return m_modeSwitch; }
    QYkWidget::Text* ModeLabel() const { return m_modeLabel; }
    TimeLineWidget* TimeLine() const { return m_timeLine; }
    TFPlaybackVideoList* Strip() const { return m_strip; }
    QYkWidget::IButton* DateButton() const { return m_dateButton; }
    CalendarWidget* Calendar() const { return m_calendar; }

    bool EventSetMode() const;
    // The label and the visible one of time line and strip for the mode.
    void ShowMode(bool eventSet);
    // Opens the calendar on day, 193 px left of and 251 px above the date button.
    void OpenCalendar(const QDate& day);
    // Widths of strip and time line follow a window at least 1280 px wide.
    void FitWindowWidth(int windowWidth);

private:
    bool m_wideLabels;
    QWidget* m_popupHost;
    SwitchTButton* m_tabs = nullptr;
    QYkWidget::CheckBox* m_modeSwitch = nullptr;
    QYkWidget::Text* m_modeLabel = nullptr;
    TimeLineWidget* m_timeLine = nullptr;
    TFPlaybackVideoList* m_strip = nullptr;
    QYkWidget::IButton* m_dateButton = nullptr;
    CalendarWidget* m_calendar = nullptr;
};
