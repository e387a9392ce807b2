/*
 * Drives a main window in three ways: the sqlite3 program prepares and reads the store, mouse
 * clicks or emitted signals stand for the user, and getters read the window's own members. SetUp()
 * installs a log handler, points the clients at the fake services and replaces the save dialog;
 * TearDown() undoes the handler and the dialog, then searches the kept lines for secrets. A test
 * prepares the table, opens the page and then acts. The paging helpers return once the window has
 * reported its new list or the wait has failed.
 */
#include "MessagePageFixture.h"

#include "AlarmMessageView.h"
#include "AlarmPicShowView.h"
#include "DesktopSeams.h"
#include "IdSelectMenu.h"
#include "MessageListWidget.h"
#include "MessagePushWidget.h"
#include "NumHintWidget.h"
#include "PushThread.h"
#include "TextHintWidget.h"
#include "utility/Config.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/Text.h"

#include <QBuffer>
#include <QScrollArea>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_logLock;  // guards g_log
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// The handler can be called from any thread, hence the lock. It is released before the line is
// passed on, so a previous handler that logs again does not block on it.
void KeepLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        g_log << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// The store's own schema: the file other versions of the program read.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS messagetbl_%1 (alarmID int(64), id integer NOT NULL PRIMARY KEY AUTOINCREMENT,"
    " alarmType int, deviceID int(32), alarmtime datetime DEFAULT CURRENT_TIMESTAMP, isCheck int,"
    " picIP varchar(128) DEFAULT NULL, picPath varchar(128) DEFAULT NULL, isAI int, alarmTimeIms int(64),"
    " ossID int(64));";

}  // namespace

void MessagePageFixture::SetUp()
{
    SetPageFixture::SetUp();
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        g_log.clear();
    }
    g_previous = qInstallMessageHandler(&KeepLine);
    account.ConfigureClient();
    alarms.ConfigureClient();
    YK::Utility::Config::Override("pushsystem.retryFirstMs", "20");
    YK::Utility::Config::Override("pushsystem.retryMaxMs", "80");
    DesktopSeams::SetChooseSaveFile([this](QWidget*, const QString&, const QString& start, const QString&) {
        proposedNames << start;
        return QString();
    });
}

void MessagePageFixture::TearDown()
{
    // The base shuts down while the handler is still installed, so that what is logged on the way
    // out is checked too.
    SetPageFixture::TearDown();
    DesktopSeams::SetChooseSaveFile({});
    qInstallMessageHandler(g_previous);
    std::lock_guard<std::mutex> lock(g_logLock);
    for (const QString& line : g_log)
        for (const QString& secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << "a log line holds a secret: " << line.toStdString();
}

// Runs the event loop while it waits, so answers and queued signals are handled. The condition may
// be called many times and should only look, not act.
bool MessagePageFixture::WaitUntil(const std::function<bool()>& condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

// A failure is recorded and the output is returned all the same, so the test goes on.
QString MessagePageFixture::Sqlite(const QString& sql) const
{
    QProcess process;
    // The store may be writing: wait for its lock like any second reader would.
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), DatabasePath(), sql});
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString MessagePageFixture::TimeText(int row)
{
    return QDateTime(QDate(2024, 3, 1), QTime(0, 0)).addSecs(row).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void MessagePageFixture::PrepareTable(int userId, int count, const std::function<int(int)>& deviceOf) const
{
    QDir().mkpath(Documents() + "/Vyr/data");
    QString sql = QString::fromLatin1(kSchema).arg(userId);
    // Makes the call repeatable: a table used before starts again with exactly count rows, and
    // with none for 0.
    sql += QStringLiteral("DELETE FROM messagetbl_%1;").arg(userId);
    for (int i = 1; i <= count; ++i) {
        const int device = deviceOf ? deviceOf(i) : 1001;
        sql += QStringLiteral("INSERT INTO messagetbl_%1 (alarmID, alarmType, deviceID, alarmtime, isCheck, picIP,"
                              " picPath, isAI, alarmTimeIms, ossID) VALUES (%2, 2, %3, '%4', 0, 'oss-1', '', 0,"
                              " %5, 7);")
                   .arg(userId)
                   .arg(i)
                   .arg(device)
                   .arg(TimeText(i))
                   .arg(QDateTime(QDate(2024, 3, 1), QTime(0, 0)).addSecs(i).toMSecsSinceEpoch());
    }
    // One transaction, so that an open window reads either the old rows or the new ones and no
    // half-filled table.
    Sqlite(QStringLiteral("BEGIN;") + sql + QStringLiteral("COMMIT;"));
}

void MessagePageFixture::OpenPage(int userId, const QString& token)
{
    Open(userId, token);
    // Made before the page is shown to catch an early answer: wait() reports only signals that
    // arrive while it runs, so the second half of the check accepts one emitted before.
    QSignalSpy listed(view.data(), &MainView::messageListChanged);
    view->ShowMessagePage();
    ASSERT_TRUE(listed.wait(10000) || !listed.isEmpty());
    // The id list may come after the rows. An empty store leaves it empty, which the second
    // condition lets pass.
    ASSERT_TRUE(WaitUntil([&] { return !view->m_messageIdList.isEmpty() || Rows().isEmpty(); }));
}

void MessagePageFixture::Reload()
{
    QSignalSpy listed(view.data(), &MainView::messageListChanged);
    view->RequestMessageList();
    ASSERT_TRUE(listed.wait(10000));
}

QString MessagePageFixture::PageText() const
{
    return view->m_messagePageText->GetText();
}

bool MessagePageFixture::PageBarShown() const
{
    return view->m_messagePageBar->isVisible();
}

bool MessagePageFixture::PrevEnabled() const
{
    return view->m_messagePrevButton->isEnabled();
}

bool MessagePageFixture::NextEnabled() const
{
    return view->m_messageNextButton->isEnabled();
}

// A disabled button ignores the click, so no new list comes and the wait fails after ten seconds;
// call this only while PrevEnabled() is true.
void MessagePageFixture::ClickPrev()
{
    QSignalSpy listed(view.data(), &MainView::messageListChanged);
    QTest::mouseClick(view->m_messagePrevButton, Qt::LeftButton);
    ASSERT_TRUE(listed.wait(10000));
}

void MessagePageFixture::ClickNext()
{
    QSignalSpy listed(view.data(), &MainView::messageListChanged);
    QTest::mouseClick(view->m_messageNextButton, Qt::LeftButton);
    ASSERT_TRUE(listed.wait(10000));
}

int MessagePageFixture::PageNum() const
{
    return view->m_messagePageNum;
}

int MessagePageFixture::ColumnPage() const
{
    return view->m_messageColumnStack->currentIndex();
}

QString MessagePageFixture::EmptyText() const
{
    return view->m_messageEmptyText->GetText();
}

QList<SqlSystem::Message> MessagePageFixture::Rows() const
{
    return view->messageList();
}

MessageListWidget* MessagePageFixture::List() const
{
    return view->m_messageListWidget;
}

IdSelectMenu* MessagePageFixture::OpenDeviceMenu() const
{
    QTest::mouseClick(view->m_messageFilterButton, Qt::LeftButton);
    return view->m_messageIdMenu.data();
}

// Needs an open menu, as the pointer is used unchecked. The index counts the ids in IdList()
// order, followed by the entry for all.
void MessagePageFixture::Choose(int index) const
{
    emit view->m_messageIdMenu->sigSelectId(index);
}

QString MessagePageFixture::Filter() const
{
    return view->m_messageFilter;
}

// The row counts from 0 within the page on show, not within the store. Emitting the list's signal
// spares the test from finding the row on screen.
void MessagePageFixture::ClickRow(int row) const
{
    emit view->m_messageListWidget->sigShowAlarmPic(row);
}

AlarmPicShowView* MessagePageFixture::Viewer() const
{
    return view->m_alarmPicView.data();
}

bool MessagePageFixture::Fetching() const
{
    return view->m_isGettingAlarmPic;
}

void MessagePageFixture::Previous() const
{
    view->ShowPrevAlarmPic();
}

void MessagePageFixture::Save() const
{
    view->SaveAlarmPicAs();
}

// Without an entry here the page asks for pictures with the default account. An entry for the same
// id is replaced.
void MessagePageFixture::PutDevice(int deviceId, const std::string& username, const std::string& password) const
{
    YK::Protocol::Device::Info info;
    info.id = deviceId;
    info.userName = username;
    info.password = password;
    view->m_devIdMap.insert(deviceId, info);
}

QString MessagePageFixture::CacheFolder() const
{
    return view->m_alarmCachePath;
}

QList<QString> MessagePageFixture::IdList() const
{
    return view->m_messageIdList;
}

quint64 MessagePageFixture::CurrentAlarmId() const
{
    return view->m_curAlarmMsg.alarmID;
}

int MessagePageFixture::CurrentAlarmIndex() const
{
    return view->m_curAlarmIndex;
}

bool MessagePageFixture::HasDevice(int deviceId) const
{
    return view->m_devIdMap.contains(deviceId);
}

void MessagePageFixture::ShowMessagePage() const
{
    view->ShowMessagePage();
}

AlarmMessageView* MessagePageFixture::SearchWindow() const
{
    return view->m_alarmMessageView.data();
}

// Places count from 1, the list from 0: Popup(1) is the first entry.
MessagePushWidget* MessagePageFixture::Popup(int place) const
{
    return view->m_pushWidgets.at(place - 1).data();
}

PushThread* MessagePageFixture::Feeder() const
{
    return view->m_pushThread.data();
}

qint64 MessagePageFixture::LastAlarmId() const
{
    return view->m_lastAlarmId;
}

QString MessagePageFixture::BadgeText() const
{
    return view->m_unreadBadge->GetText();
}

bool MessagePageFixture::BadgeShown() const
{
    return view->m_unreadBadge->isVisible();
}

qint64 MessagePageFixture::SubscribeTime() const
{
    return view->m_subscribeTime;
}

void MessagePageFixture::SetDoNotDisturb(bool on) const
{
    view->m_notMessagesFlag = on;
}

// Children also count as not visible when the viewer itself is closed, so the answer means
// something only for an open viewer. A missing child gives false.
bool MessagePageFixture::FailurePageShown(const AlarmPicShowView* viewer)
{
    const auto* area = viewer->findChild<QScrollArea*>();
    const auto* loading = viewer->findChild<LoadingWidget*>();
    return area && loading && !area->isVisible() && !loading->isVisible();
}

QStringList MessagePageFixture::ShownHints(const QWidget* window)
{
    QStringList texts;
    for (const TextHintWidget* hint : window->findChildren<TextHintWidget*>())
        if (hint->isVisible())
            texts << hint->GetText();
    return texts;
}

// JPEG is lossy even at quality 95, so pixels should be compared with a margin, and files only
// against these same bytes.
std::string MessagePageFixture::SolidJpeg(Qt::GlobalColor color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes.toStdString();
}
