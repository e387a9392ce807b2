#include "PlaybackTabsFixture.h"

#include "AddDevHint.h"
#include "SavePaths.h"
#include "SwitchTButton.h"
#include "utility/Config.h"
#include "widgets/Text.h"

#include <QDir>
#include <QFile>
#include <QStackedLayout>
#include <QTest>
#include <QUrl>

#include <ctime>

void PlaybackTabsFixture::SetUp()
{
    FrameFixture::SetUp();
    // The C library takes up a changed TZ for certain only through tzset, so the two calls belong
    // together.
    qputenv("TZ", "UTC");
    tzset();
    YK::Utility::Config::ClearOverrides();
    const std::pair<const char*, const char*> deadEnds[] = {
        {"device.builtInRelay", "127.0.0.10"},   {"device.relayTable1", "127.0.0.11"},
        {"device.relayTable2", "127.0.0.12"},    {"device.dispatchTable1", "127.0.0.13"},
        {"device.dispatchTable2", "127.0.0.14"}, {"device.dispatchHost", "127.0.0.15"}};
    for (const auto& deadEnd : deadEnds)
        YK::Utility::Config::Override(deadEnd.first, deadEnd.second);
    ASSERT_TRUE(QDir().mkpath(home.path() + "/config"));
    QFile dirs(home.path() + "/config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // The user-dirs format wants the path in quotes and absolute. The close below flushes the line
    // to disk before anything looks for it.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + home.path().toUtf8() + "/Documents\"\n");
    dirs.close();
    recordFolder = home.path() + "/Record/";
    ASSERT_TRUE(QDir().mkpath(recordFolder));
    // Both the running process and the ini get the folder, each as the same file URL string.
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(recordFolder).toString());
    SetIni("Path/recordPath", QUrl::fromLocalFile(recordFolder).toString());
}

void PlaybackTabsFixture::TearDown()
{
    if (view)
        CloseAndWait();
    FrameFixture::TearDown();
    YK::Utility::Config::ClearOverrides();
}

MainView* PlaybackTabsFixture::OpenWith(int userId, const QString& token, const YK::Protocol::Device::Info& device)
{
    Open(userId, token);
    view->m_selectedDevice = device;
    return view;
}

void PlaybackTabsFixture::ChooseTab(int tab)
{
    view->m_previewTabs->SetCurrentIndex(tab);
}

int PlaybackTabsFixture::RightPage() const
{
    return view->m_rightStack->currentIndex();
}

AddDevHint* PlaybackTabsFixture::ShownToast(QWidget* page, const QString& text) const
{
    // Toasts that are no longer visible are passed over, so an earlier message with the same text
    // does not count.
    for (AddDevHint* toast : page->findChildren<AddDevHint*>()) {
        if (!toast->isVisible())
            continue;
        for (const QYkWidget::Text* label : toast->findChildren<QYkWidget::Text*>())
            if (label->GetText() == text)
                return toast;
    }
    return nullptr;
}

QString PlaybackTabsFixture::RecordedFile(const QString& pattern) const
{
    // QDir::Time sorts by modification time with the newest first, which is why first() is the
    // latest recording.
    const QFileInfoList files = QDir(recordFolder).entryInfoList({pattern}, QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

bool PlaybackTabsFixture::Wait(const std::function<bool()>& condition, int timeoutMs)
{
    // Events keep being processed while it polls, so the condition may depend on signals and
    // timers of this thread.
    return QTest::qWaitFor(condition, timeoutMs);
}
