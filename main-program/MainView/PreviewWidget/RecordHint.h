#pragma once

#include <QString>
#include <QWidget>

// The recording badge laid over a video: a green dot, the running clock and, in its full form,
// the word for recording. It deletes itself when closed. GUI thread only.
class RecordHint : public QWidget
{
    Q_OBJECT

public:
    // The clock starts at min:sec.
    RecordHint(int min, int sec, QWidget* parent);
    // The clock starts at 00:00.
    explicit RecordHint(QWidget* parent);

    // Full form 98 x 26 (dot, clock, word) when on, compact form 53 x 26 (dot, clock) when off.
    void SetShowLabel(bool on);
    // Ends the clock and closes the badge, which deletes it.
    void Stop();
    // The clock as "mm:ss".
    QString GetText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void UpdateText();

    QString m_text;
    int m_minutes;
    int m_seconds;
    int m_timerId = 0;
    bool m_showLabel = true;
    // The clock went past 99:59 and started again; from then on only the dot and the word show.
    bool m_overflow = false;
};
