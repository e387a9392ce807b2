/*
 * Polls the shared word with a single-shot timer that each tick starts again, and brings the
 * window forward when the word reads 0.
 */
#include "appcommon/SingleInstanceWatch.h"

#include "appcommon/SharedWord.h"

#include <QDebug>

SingleInstanceWatch::SingleInstanceWatch(SharedWord& word, QWidget* window, bool raise, QObject* parent)
    : QObject(parent), m_word(word), m_window(window), m_raise(raise)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SingleInstanceWatch::OnTick);
    if (window)
        connect(window, &QObject::destroyed, this, &SingleInstanceWatch::Stop);
}

void SingleInstanceWatch::Start()
{
    m_timer.start(1000);
}

void SingleInstanceWatch::Stop()
{
    m_timer.stop();
}

void SingleInstanceWatch::OnTick()
{
    // Returning before the restart ends the watch for good.
    if (!m_window)
        return;
    // Restarted first, so the early return below does not stop the watch.
    m_timer.start(1000);
    const auto value = m_word.Read();
    if (!value || *value != 0)
        return;
    qDebug() << "another start asked for the window";
    // A window id is not 0, so the next tick does not take the same request again.
    m_word.Write(quint32(m_window->winId()));
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    if (m_window->isHidden())
        m_window->show();
    if (m_raise && !m_window->isActiveWindow()) {
        m_window->raise();
        m_window->activateWindow();
    }
}
