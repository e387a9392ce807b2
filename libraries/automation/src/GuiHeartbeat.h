#pragma once
// A 10 ms timer on the GUI thread that remembers the longest time between two of its ticks:
// a stalled GUI thread shows as a long gap.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace Automation {

class GuiHeartbeat : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 10;

    explicit GuiHeartbeat(QObject* parent = nullptr);

    // GUI thread. The longest gap since the start or the last Reset, in ms, the one still
    // open included.
    qint64 WorstGapMs() const { return qMax(m_worstGapMs, m_clock.elapsed() - m_lastTickMs); }
    // GUI thread. Ticks since the start or the last Reset.
    qint64 Ticks() const { return m_ticks; }
    // GUI thread. Starts a new measuring window.
    void Reset();

private:
    void OnTick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickMs = 0;
    qint64 m_worstGapMs = 0;
    qint64 m_ticks = 0;
};

}  // namespace Automation
