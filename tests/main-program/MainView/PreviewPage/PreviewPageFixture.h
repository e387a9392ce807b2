#pragma once
// The real main window for the preview page tests: devices placed through the page model, the
// page's widgets found by their roles, and a sound output that records what reaches it.
#include "FrameFixture.h"
#include "PreviewPageModel.h"

#include <QList>
#include <QString>

#include <mutex>

class PreviewWidget;
class SwitchModeWidget;
class SwitchTButton;

namespace QYkWidget {
class IButton;
}

namespace PreviewPageTest {

// What reached the page's sound output: blocks and volumes, in order. Written on the output's
// thread.
struct SoundLog {
    std::mutex lock;  // guards blocks and volumes
    QList<QByteArray> blocks;
    QList<double> volumes;

    int BlockCount();
    double LastVolume();
};

PreviewPageModel::Info Device(int id);

class PreviewPageFixture : public FrameFixture {
protected:
    // Every relay and dispatch address is a dead loopback one, so a device log-in tries the
    // device's own address only.
    void SetUp() override;
    void TearDown() override;
    MainView* OpenPage(int userId = 0);
    // Gives the page a sound output whose ports record into sound.
    void RecordSound();
    // Puts the device live in the window and lets it count as showing video.
    void ShowVideo(int window, const PreviewPageModel::Info& info);
    PreviewWidget* Window(int index) const;
    QList<PreviewWidget*> VisibleWindows() const;
    QWidget* Grid() const;
    SwitchTButton* Tabs() const;
    // Recordings and snapshots go to these folders, for the settings page too.
    void UseSaveFolders(const QString& records, const QString& pictures) const;
    // Every tab can be chosen.
    bool TabsEnabled() const;
    // Split buttons 1..5 and the custom-layout button 6, in the toolbar's lower row.
    QList<QYkWidget::IButton*> SplitButtons() const;
    QYkWidget::IButton* SplitButton(int key) const { return SplitButtons().value(key - 1); }
    SwitchModeWidget* Popup(const QString& name) const;
    QString PageText() const;
    QWidget* PageBar() const;

    SoundLog sound;
};

}  // namespace PreviewPageTest
