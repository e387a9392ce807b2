#pragma once
// A main window whose message centre reads a message store prepared with the sqlite3 command
// line, with the fake account and alarm services behind the push and picture requests and the
// save dialog answered by a seam. Every log line is kept, so tests check that no device
// password reached one.
#include "AccountService.h"
#include "AlarmService.h"
#include "SetPageFixture.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class AlarmMessageView;
class AlarmPicShowView;
class MessageListWidget;
class MessagePushWidget;
class PushThread;
class IdSelectMenu;

namespace QYkWidget {
class IButton;
class Text;
}  // namespace QYkWidget

class MessagePageFixture : public SetPageFixture {
public:
    // "2024-03-01 00:00:00" + row seconds: the time text of prepared row row.
    static QString TimeText(int row);

protected:
    void SetUp() override;
    void TearDown() override;

    static bool WaitUntil(const std::function<bool()>& condition, int ms = 10000);

    // --- the store, through the sqlite3 command line ---
    QString DatabasePath() const { return Documents() + "/Vyr/data/dataBase.db"; }
    QString Sqlite(const QString& sql) const;
    // The account's table in the store's schema with rows 1..count: alarm id i, device
    // deviceOf(i), alarm time 2024-03-01 00:00:00 + i s.
    void PrepareTable(int userId, int count, const std::function<int(int)>& deviceOf = {}) const;

    // --- the page ---
    // Opens the window and shows the message centre with its first answer.
    void OpenPage(int userId, const QString& token = QString());
    // Asks the store for the page on show and waits for the answer.
    void Reload();
    QString PageText() const;
    bool PageBarShown() const;
    bool PrevEnabled() const;
    bool NextEnabled() const;
    void ClickPrev();
    void ClickNext();
    int PageNum() const;
    int ColumnPage() const;
    QString EmptyText() const;
    QList<SqlSystem::Message> Rows() const;
    MessageListWidget* List() const;
    IdSelectMenu* OpenDeviceMenu() const;
    void Choose(int index) const;
    QString Filter() const;
    void ClickRow(int row) const;
    AlarmPicShowView* Viewer() const;
    bool Fetching() const;
    void Previous() const;
    void Save() const;
    void PutDevice(int deviceId, const std::string& username, const std::string& password) const;
    QString CacheFolder() const;
    QList<QString> IdList() const;
    quint64 CurrentAlarmId() const;
    int CurrentAlarmIndex() const;
    bool HasDevice(int deviceId) const;
    void ShowMessagePage() const;
    AlarmMessageView* SearchWindow() const;

    // --- pushed alarms ---
    MessagePushWidget* Popup(int place) const;
    PushThread* Feeder() const;
    // The id of the last pushed alarm the page took.
    qint64 LastAlarmId() const;
    QString BadgeText() const;
    bool BadgeShown() const;
    qint64 SubscribeTime() const;
    void SetDoNotDisturb(bool on) const;

    // The viewer's page after a failed fetch: neither the picture nor the loading animation
    // ("获取失败" shows over it for a moment).
    static bool FailurePageShown(const AlarmPicShowView* viewer);
    // The visible hints of a window, by text.
    static QStringList ShownHints(const QWidget* window);
    // A JPEG of one colour.
    static std::string SolidJpeg(Qt::GlobalColor color);

    Fakes::AccountService account;
    Fakes::AlarmService alarms;
    QStringList proposedNames;  // what the save dialogs proposed
    QStringList secrets;
};
