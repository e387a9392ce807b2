// The tray icon and its menu, the previews' pause around a system suspend, and the one hint
// when the processor load stays high.
#include "MainView.h"

#include "CpuHintView.h"
#include "MainViewLog.h"
#include "PowerEvents.h"
#include "SystemMenu.h"

#include <QCursor>
#include <QDateTime>
#include <QTimer>

namespace {
// Devices need a moment after a resume before they can be reached again.
constexpr int kResumeDelayMs = 5000;
}  // namespace

void MainView::InitTray()
{
    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/UI/icon.ico")), this);
    m_trayIcon->setToolTip(tr("Vyrano运行中"));
    m_trayIcon->show();
    // Created without a parent, so the menu is a window of its own and can show while the main
    // window is hidden.
    m_trayMenu = new SystemMenu(nullptr);
    m_trayMenu->hide();
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainView::OnTrayActivated);
    connect(m_trayMenu, &SystemMenu::sigOpen, this, &MainView::OnTrayMenuOpen);
    connect(m_trayMenu, &SystemMenu::sigClose, this, &MainView::OnTrayMenuClose);

    m_powerEvents = new PowerEvents(this);
    m_resumeTimer = new QTimer(this);
    // One shot gives one sigContinuePreview per wait. Starting the timer again while it runs
    // restarts the wait, so several resumes in a row count from the last.
    m_resumeTimer->setSingleShot(true);
    m_resumeTimer->setTimerType(Qt::PreciseTimer);
    connect(m_resumeTimer, &QTimer::timeout, this, &MainView::sigContinuePreview);
    connect(m_powerEvents, &PowerEvents::sigSuspend, this, &MainView::OnSuspend);
    connect(m_powerEvents, &PowerEvents::sigResume, this, &MainView::OnResume);
}

void MainView::OnTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Context) {
        const QPoint cursor = QCursor::pos();
        // The menu opens upwards, its bottom edge at the cursor: a cursor at y 1060 and a menu 80
        // high put its top at 980.
        m_trayMenu->move(cursor.x(), cursor.y() - m_trayMenu->height());
        m_trayMenu->show();
        m_trayMenu->raise();
    } else if (reason == QSystemTrayIcon::Trigger) {
        if (isHidden())
            show();
        // Only the minimized bit is cleared, so a window that was maximized before comes back
        // maximized.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
    }
}

void MainView::OnTrayMenuOpen()
{
    if (isHidden())
        show();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void MainView::OnTrayMenuClose()
{
    // The icon is deleted when control is back in the event loop, not inside this slot.
    m_trayIcon->deleteLater();
    close();
}

void MainView::OnSuspend()
{
    qDebug() << "shui mian";
    // A suspend within the five seconds after a resume cancels the waiting continue; otherwise the
    // previews would be told to start again after this pause.
    m_resumeTimer->stop();
    emit sigPausePreview();
    qDebug() << "current_date=" << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm::ss.zzz"));
}

void MainView::OnResume()
{
    qDebug() << "liang ping";
    m_resumeTimer->start(kResumeDelayMs);
    qDebug() << "current_date=" << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm::ss.zzz"));
}

void MainView::OnCpuCheck()
{
    // Each check adds one load sample, and nothing more happens until Add returns true. The hint
    // then goes out and the timer is killed, so the checks stop with it; id 0 stands for no timer.
    if (!m_cpuWatch.Add(m_cpuLoad()))
        return;
    emit sigShowCpuHint();
    if (m_cpuTimerId != 0)
        killTimer(m_cpuTimerId);
    m_cpuTimerId = 0;
}

void MainView::OnShowCpuHint()
{
    m_cpuHintView = QSharedPointer<CpuHintView>::create(this);
    PresentDialog(m_cpuHintView.data());
}
