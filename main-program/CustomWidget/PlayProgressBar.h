#pragma once

#include <QString>
#include <QWidget>

namespace QYkWidget {
class Text;
class Widget;
}

// The playback bar at the bottom of a player: a white track with the played part, a handle the user
// drags or clicks to jump, and "current / total" in minutes and seconds. Callers put their buttons
// into the child layout "bottomLayout". GUI thread only.
class PlayProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit PlayProgressBar(QWidget* parent = nullptr);

    // "mm:ss"; the minutes may have more than two digits.
    void SetTotalTime(QString mmss);
    // Ignored once over; reaching the total sets over and emits sigPlayOver.
    void SetCurrentTime(int secs);
    void ShowEnd();
    void Reset();
    void ClearCurrentTime();
    // The jump that sigJumpProgress asked for has been carried out.
    void ConfirmJump();
    void SetSeekDisabled(bool on);

signals:
    void sigPlayOver();
    void sigJumpProgress(int curProgress);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool AcceptsMouse(const QMouseEvent* event) const;
    int TrackWidth() const { return width() - 16; }
    // Pixels from the track's start to the position, in 64 bits for long recordings.
    qint64 OffsetOf(int secs) const;

    QYkWidget::Text* m_currentText;
    QYkWidget::Text* m_totalText;
    QYkWidget::Widget* m_timeBox;
    QString m_totalString;
    int m_currentSecs = 0;
    int m_jumpSecs = 0;
    int m_totalSecs = 0;
    int m_handleX = 0;
    int m_handleOffset = 0;
    int m_lastJumpX = 0;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_over = false;
    bool m_clicked = false;
    bool m_seekDisabled = false;
};
