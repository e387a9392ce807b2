/*
 * Prepares the main window for preview page tests and gives them handles on its parts. Set-up
 * points the relay and dispatch settings at loopback addresses before a page opens, and tear-down
 * removes those overrides again. The lookups search the open view by object name, type or
 * property, so they need OpenPage first. Sound can be diverted into a log that tests read under
 * its lock.
 */
#include "PreviewPageFixture.h"

#include "AudioOut.h"
#include "AudioOutPort.h"
#include "DevHD.h"
#include "DeviceInfoMetaType.h"
#include "PreviewWidget.h"
#include "SavePaths.h"
#include "SharedState.h"
#include "SwitchModeWidget.h"
#include "SwitchTButton.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "utility/Config.h"
#include "widgets/Text.h"

#include <QTest>
#include <QUrl>

namespace PreviewPageTest {

namespace {

// Stands in for a sound device: it is ready at once and takes every block whole, so the writer
// sees no short write. It keeps only a reference to the log, which must outlive it.
class RecordingPort final : public AudioOutPort {
public:
    explicit RecordingPort(SoundLog& log) : m_log(log) {}
    bool IsReady() const override { return true; }
    qint64 Write(const char* data, qint64 length) override
    {
        std::lock_guard<std::mutex> guard(m_log.lock);
        // The bytes are copied, so the log does not depend on the caller's buffer after the call.
        m_log.blocks.append(QByteArray(data, int(length)));
        return length;
    }
    void SetVolume(qreal volume) override
    {
        std::lock_guard<std::mutex> guard(m_log.lock);
        m_log.volumes.append(volume);
    }

private:
    SoundLog& m_log;
};

}  // namespace

int SoundLog::BlockCount()
{
    std::lock_guard<std::mutex> guard(lock);
    return blocks.size();
}

double SoundLog::LastVolume()
{
    std::lock_guard<std::mutex> guard(lock);
    // -1.0 tells that no volume was set yet, which a logged 0.0 for silence would not.
    return volumes.isEmpty() ? -1.0 : volumes.last();
}

PreviewPageModel::Info Device(int id)
{
    PreviewPageModel::Info info;
    info.id = id;
    info.ip = "127.0.0.1";
    info.port = 1;  // nothing listens: a log-in of a placed device fails at once
    info.userName = "admin";
    return info;
}

void PreviewPageFixture::SetUp()
{
    FrameFixture::SetUp();
    // Overrides are global to the program, so leftovers go before the new ones are put in.
    YK::Utility::Config::ClearOverrides();
    const std::pair<const char*, const char*> deadEnds[] = {
        {"device.builtInRelay", "127.0.0.10"},   {"device.relayTable1", "127.0.0.11"},
        {"device.relayTable2", "127.0.0.12"},    {"device.dispatchTable1", "127.0.0.13"},
        {"device.dispatchTable2", "127.0.0.14"}, {"device.dispatchHost", "127.0.0.15"}};
    for (const auto& deadEnd : deadEnds)
        YK::Utility::Config::Override(deadEnd.first, deadEnd.second);
}

void PreviewPageFixture::UseSaveFolders(const QString& records, const QString& pictures) const
{
    const QString recordUrl = QUrl::fromLocalFile(records + "/").toString();
    const QString pictureUrl = QUrl::fromLocalFile(pictures + "/").toString();
    // The settings page takes the folders from the store when the window opens.
    SetIni("Path/recordPath", recordUrl);
    SetIni("Path/picPath", pictureUrl);
    SavePaths::SetRecordPathUrl(recordUrl);
    SavePaths::SetPicturePathUrl(pictureUrl);
}

void PreviewPageFixture::TearDown()
{
    FrameFixture::TearDown();
    // Cleared last, so that the base's tear-down still runs with the overrides in place.
    YK::Utility::Config::ClearOverrides();
}

MainView* PreviewPageFixture::OpenPage(int userId)
{
    RegisterDeviceInfoMetaTypes();
    // These globals outlive a test, so placements from an earlier one must be gone before the
    // window is built.
    g_devHD.clear();
    g_devPreviewArea.clear();
    MainView* v = Open(userId);
    v->resize(1400, 900);
    // Lets the events already posted by the opening and the resize run before the test looks at
    // the page.
    QTest::qWait(0);
    return v;
}

void PreviewPageFixture::RecordSound()
{
    // Each port the factory makes writes into the fixture's one log, whichever argument it is
    // called with.
    view->SetAudioOut(std::make_unique<AudioOut>(nullptr, [this](int) { return std::make_unique<RecordingPort>(sound); }));
}

void PreviewPageFixture::ShowVideo(int window, const PreviewPageModel::Info& info)
{
    view->PreviewModel().Place(window, info);
    // The global is a copy of the model's placement, so it is taken after Place and before the
    // window is marked.
    g_devPreviewArea = view->PreviewModel().Placement();
    view->MarkPreviewVideo(window);
}

PreviewWidget* PreviewPageFixture::Window(int index) const
{
    // An index without a window gives null.
    return view->PreviewWindows().value(index);
}

QList<PreviewWidget*> PreviewPageFixture::VisibleWindows() const
{
    QList<PreviewWidget*> shown;
    for (PreviewWidget* window : view->PreviewWindows())
        if (window->isVisible())
            shown.append(window);
    return shown;
}

QWidget* PreviewPageFixture::Grid() const
{
    return view->findChild<QWidget*>("test1");
}

SwitchTButton* PreviewPageFixture::Tabs() const
{
    return view->findChild<SwitchTButton*>("previewTabs");
}

bool PreviewPageFixture::TabsEnabled() const
{
    // One disabled tab is enough for false; with no tab buttons at all the answer is true.
    for (auto* tab : Tabs()->findChildren<QYkWidget::TButton*>())
        if (!tab->isEnabled())
            return false;
    return true;
}

QList<QYkWidget::IButton*> PreviewPageFixture::SplitButtons() const
{
    QList<QYkWidget::IButton*> buttons;
    for (auto* button : view->findChildren<QYkWidget::IButton*>())
        if (button->property("splitKey").isValid())
            buttons.append(button);
    // findChildren follows the object tree, not the keys, so the sort gives tests a fixed order:
    // keys 3, 1, 2 come back as 1, 2, 3.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
        return a->property("splitKey").toInt() < b->property("splitKey").toInt();
    });
    return buttons;
}

SwitchModeWidget* PreviewPageFixture::Popup(const QString& name) const
{
    return view->findChild<SwitchModeWidget*>(name);
}

QString PreviewPageFixture::PageText() const
{
    return view->findChild<QYkWidget::Text*>("pageText")->GetText();
}

QWidget* PreviewPageFixture::PageBar() const
{
    return view->findChild<QWidget*>("pageBar");
}

}  // namespace PreviewPageTest
