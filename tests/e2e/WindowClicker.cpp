/*
 * Turns places inside a program's main window into real pointer clicks, with window data taken
 * from ProgramFolder's text. The window's corner is read once, at construction, and added to every
 * place clicked, so the window must not move afterwards. ClickUntil clears the program's other
 * windows before each of its clicks, then polls the effect.
 */
#include "WindowClicker.h"

#include "ProgramFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// The load hint's "我知道了" sits 77 px left of its right edge and 49 px above its foot.
const QPoint kHintButtonFromCorner(77, 49);

// A name that is not found gives 0, since an empty capture converts to 0.
int Field(const QString& info, const char* name)
{
    return QRegularExpression(QString::fromLatin1(name) + ":\\s+(-?\\d+)").match(info).captured(1).toInt();
}

QPoint UpperLeft(const QString& info)
{
    return QPoint(Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"));
}

}  // namespace

WindowClicker::WindowClicker(qint64 pid, quint32 window)
    : m_pid(pid), m_window(window), m_origin(UpperLeft(ProgramFolder::WindowInfo(window)))
{
}

void WindowClicker::ClickAt(const QPoint& onScreen)
{
    QProcess click;
    // Away first: a synchronous move to where the pointer already is would wait forever.
    click.start("xdotool", {"mousemove", "0", "0", "mousemove", "--sync", QString::number(onScreen.x()),
                            QString::number(onScreen.y()), "click", "1"});
    click.waitForFinished(10000);
}

void WindowClicker::DismissHints() const
{
    for (quint32 id : ProgramFolder::VisibleWindows(m_pid, ".*")) {
        if (id == m_window)
            continue;
        const QString info = ProgramFolder::WindowInfo(id);
        // A hint at (100, 100) of 400 x 200 has its lower right corner at (500, 300), so the click
        // lands at (423, 251).
        const QPoint corner = UpperLeft(info) + QPoint(Field(info, "Width"), Field(info, "Height"));
        ClickAt(corner - kHintButtonFromCorner);
    }
}

bool WindowClicker::ClickUntil(const QPoint& inWindow, const std::function<bool()>& effect, int ms) const
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        DismissHints();
        ClickAt(m_origin + inWindow);
        // The wait returns as soon as effect holds; a failure takes at least three times ms.
        if (QTest::qWaitFor(effect, ms))
            return true;
    }
    return false;
}
