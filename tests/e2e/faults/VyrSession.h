#pragma once
// A logged-in Vyr against the fake account service and one simulator playing the account's
// cameras, all on loopback, driven from outside as a user drives it: xdotool for the mouse,
// the screen for what the window shows, its settings file and log for what it kept.
#include "AutomationClient.h"
#include "FakePeerLines.h"
#include "ProgramFolder.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

class VyrSession : public ::testing::Test {
protected:
    static constexpr int kDeadlineMs = 60000;
    // Places in the window (its shadow included) at its first size, on the preview page:
    // the device tree's rows, the four-window grid and the toolbar's record button.
    static constexpr int kTreeRowX = 140;
    static constexpr int kTreeFirstRow = 195;
    static constexpr int kTreeRowHeight = 34;
    static constexpr int kGridLeft = 262;
    static constexpr int kGridTop = 72;
    static constexpr int kGridWidth = 1026;
    static constexpr int kGridHeight = 576;
    static constexpr QPoint kRecordButton{396, 710};
    // The preview grid's windows in the window's own coordinates, four to a page.
    static QRect PreviewWindow(int index);

    void TearDown() override;

    // Starts the account service owning the cameras and the simulator playing them (extra
    // simulator and account service options appended).
    void StartFakes(const QList<int>& cameraIds, const QStringList& simulatorOptions = {},
                    const QStringList& accountOptions = {});
    // Writes the programs' configuration pointing every service at the fakes.
    void WriteConfig();
    // Starts Vyr handed the account, as the login program does, and waits for its window to
    // stand still at its place.
    void StartVyr();
    // Starts Vyr with the arguments and the automation hook, and waits as StartVyr does.
    void LaunchVyr(const QStringList& args);
    // SIGKILL, then waits for the end.
    void KillVyr();

    // Clicks (count 2: double-clicks) at a point of the window, the load hint out of the way.
    void Click(QPoint inWindow, int count = 1) const;
    // A busy machine makes the program ask once per run, in a modal dialog, for fewer
    // previews; the dialog is answered whenever it shows.
    void DismissLoadHint() const;
    // The window's picture as the screen shows it (its alpha channel keeps a grab of the
    // window itself blank).
    QImage Grab() const;
    // Opens the camera's live picture in the preview window: focuses the window, then
    // double-clicks the camera's row of the device tree; waits for moving pictures there.
    void OpenPreview(int row, int window);
    // Whether a visible text of the window contains part, within ms.
    bool ShowsText(const QString& part, int ms);
    // Whether the preview window's picture changes within ms.
    bool PictureMoves(int window, int ms) const;
    // Today's log file of the program copy, as text.
    QString LogText() const;
    // The account's device list request answers, as the fake recorded them.
    QString AccountRequests() const;
    // Asks the account service's control path (e.g. "fault?service=disk&kind=500"); its answer.
    QString AccountControl(const QString& pathAndQuery) const;

    ProgramFolder folder;
    QProcess account;
    QProcess cameras;
    QProcess vyr;
    FakePeerLines accountLines;
    FakePeerLines cameraLines;
    QString userId;
    QString token;
    quint32 window = 0;
    QRect place;  // the window on the screen
    AutomationClient hook;  // the test build's remote control of the running Vyr
};
