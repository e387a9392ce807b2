#pragma once
// The real main window with both playback tabs: its documents and record folders inside the
// test's home, dead relay addresses, local time in UTC (the peers stamp the day in UTC), and
// access to each tab's state and widgets.
#include "FrameFixture.h"

#include "deviceinfo/DeviceInfo.h"

#include <QString>

#include <functional>

class AddDevHint;

namespace QYkWidget {
class IButton;
}

class PlaybackTabsFixture : public FrameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window for userId and makes device the one the tabs play back.
    MainView* OpenWith(int userId, const QString& token, const YK::Protocol::Device::Info& device);
    // Chooses a tab of the preview page's strip: 0 preview, 1 memory card, 2 cloud records.
    void ChooseTab(int tab);
    int RightPage() const;

    MainView::CardPlayback& Card() const { return *view->m_card; }
    MainView::CloudRecordTab& Cloud() const { return *view->m_cloudTab; }
    bool CloudBusy() const { return view->m_cloudBusy; }
    // The toast that shows text now, within the tab's page; null when none does.
    AddDevHint* ShownToast(QWidget* page, const QString& text) const;
    // The newest file in the record folder named like pattern ("*.mp4"); empty when none.
    QString RecordedFile(const QString& pattern) const;

    static bool Wait(const std::function<bool()>& condition, int timeoutMs = 30000);

    QString recordFolder;
};
