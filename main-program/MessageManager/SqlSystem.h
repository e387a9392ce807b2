#pragma once
// The local store of one account's alarm messages: the table "messagetbl_<user id>" in the
// SQLite file "dataBase.db" under "<documents>/Vyr/data/", at most 200 rows, newest first.
// The message page reaches it only through queued signals; every slot opens the database
// and closes it again before it returns.
//
// The connection belongs to the worker thread: it is made there, under a name of this
// object's own, and removed when the thread ends, so several stores may live at once.
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>

class SqlSystem : public QObject {
    Q_OBJECT

public:
    // One stored message as the pages see it.
    struct Message {
        quint64 alarmID = 0;
        int type = 0;
        int deviceID = 0;
        QString time;  // the alarm time text
        bool isCheck = false;  // read by the user
        bool isAI = false;
        quint64 alarmTimeIms = 0;  // the alarm time in ms
        quint64 ossID = 0;
        QString picIP;
        QString picPath;
    };

    static constexpr int kPageSize = 40;
    static constexpr int kMaxMessages = 200;

    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be
    // null; the file, the account's table and its indexes are made first thing on that
    // thread. userId is 0 without an account.
    explicit SqlSystem(int userId, QObject* parent = nullptr);
    // GUI thread. Ends the worker thread once the calls queued before it have run; the
    // connection closes and goes with it.
    ~SqlSystem() override;

public slots:
    // Worker thread (queued). Page pageNum (from 1) of all messages, newest alarm time
    // first, then sigGetMessageListFinsih with the table's row count.
    void GetMessageList(int pageNum);
    // Worker thread (queued). The same, restricted to one device (rows and count).
    void SelectFromId(int deviceId, int pageNum);
    // Worker thread (queued). The distinct device ids, then sigGetMessageIdList.
    void GetMessageIdList();
    // Worker thread (queued). Stores one message; a full table gives up its row with the
    // smallest alarmTimeIms (then sigDelLocalFile names that row). sigSqlChange on success.
    void InsertMessage(qulonglong alarmID, int alarmType, int deviceID, QString time, int isCheck, QString picIp,
                       QString picPath, bool isAI, qulonglong alarmTimeIms, qulonglong ossID);
    // Worker thread (queued). Sets the read mark of the rows with that time text and
    // device, then sigSqlChange (also when no row matched).
    void UpDataList(QString time, bool isCheck, int deviceID);

signals:
    void sigGetMessageListFinsih(QList<Message>& messageList, int messageSum);
    void sigGetMessageIdList(QList<QString>& IdList);
    void sigSqlChange();
    // The device and alarm ids of an overwritten message, whose cached picture is stale.
    void sigDelLocalFile(int deviceID, qulonglong alarmID);

private:
    // Worker thread.
    void CreateStore();
    void CloseConnection();
    bool Open();
    // One page of the rows that condition (empty or " WHERE ...") selects, with its count.
    bool ReadPage(const QString& condition, const QVariantList& values, int pageNum, QList<Message>& page,
                  int& count);
    QString Table() const;

    QSqlDatabase m_database;  // worker thread only
    QThread m_thread;
    const int m_userId;
    const QString m_connectionName;
};

Q_DECLARE_METATYPE(SqlSystem::Message)
