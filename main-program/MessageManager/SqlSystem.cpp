#include "SqlSystem.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace {

const char* const kColumns =
    "alarmID, alarmType, deviceID, alarmtime, isCheck, picIP, picPath, isAI, alarmTimeIms, ossID";

QString NewConnectionName()
{
    static std::atomic<int> counter{0};
    return QString("SqlSystem-%1").arg(++counter);
}

// Opens the database for one slot and closes it when the slot returns. Queries made after
// it are destroyed before it closes the database.
class OpenDatabase {
public:
    explicit OpenDatabase(QSqlDatabase& database)
        : m_database(database)
        , m_open(database.open())
    {
        if (!m_open)
            qDebug() << "open database failed";
    }
    ~OpenDatabase()
    {
        if (m_open)
            m_database.close();
    }
    OpenDatabase(const OpenDatabase&) = delete;
    OpenDatabase& operator=(const OpenDatabase&) = delete;

    explicit operator bool() const { return m_open; }

private:
    QSqlDatabase& m_database;
    const bool m_open;
};

bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

// Whether the file holds the account's table already.
bool HasTable(QSqlQuery& query, int userId)
{
    const bool found = Run(query, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                           {QString("messagetbl_%1").arg(userId)})
        && query.next();
    query.finish();
    return found;
}

// Makes the table (table is the quoted name) and, when that succeeds, its three indexes.
void CreateTable(QSqlQuery& query, const QString& table)
{
    if (!query.exec("CREATE TABLE " + table
                    + " (alarmID int(64), id integer NOT NULL PRIMARY KEY AUTOINCREMENT, alarmType int,"
                      " deviceID int(32), alarmtime datetime DEFAULT CURRENT_TIMESTAMP, isCheck int,"
                      " picIP varchar(128) DEFAULT NULL, picPath varchar(128) DEFAULT NULL, isAI int,"
                      " alarmTimeIms int(64), ossID int(64))")) {
        qDebug() << "create tbl failed:" << query.lastError().text();
        return;
    }
    // Index names are unique within the file, so only the first table made in it gets them;
    // the others are logged as failed.
    const struct {
        const char* sql;
        const char* done;
    } indexes[] = {
        {"CREATE INDEX alarmTimeIms ON %1 (alarmTimeIms)", "set alarmtime key suc"},
        {"CREATE INDEX alarmtime ON %1 (alarmtime)", "set alarmtime key suc"},
        {"CREATE INDEX deviceID ON %1 (deviceID)", "set id key suc"},
    };
    for (const auto& index : indexes) {
        if (query.exec(QString(index.sql).arg(table)))
            qDebug() << index.done;
        else
            qDebug() << "set key failed" << query.lastError().text();
    }
}

SqlSystem::Message MessageOf(const QSqlQuery& row)
{
    SqlSystem::Message message;
    message.alarmID = row.value(0).toULongLong();
    message.type = row.value(1).toInt();
    message.deviceID = row.value(2).toInt();
    message.time = row.value(3).toString();
    message.isCheck = row.value(4).toBool();
    message.picIP = row.value(5).toString();
    message.picPath = row.value(6).toString();
    message.isAI = row.value(7).toBool();
    message.alarmTimeIms = row.value(8).toULongLong();
    message.ossID = row.value(9).toULongLong();
    return message;
}

// 64-bit values go in as signed integers, so SQLite stores and orders them as numbers.
QVariant Int64(qulonglong value)
{
    return QVariant(static_cast<qlonglong>(value));
}

}  // namespace

SqlSystem::SqlSystem(int userId, QObject* parent)
    : QObject(parent)
    , m_userId(userId)
    , m_connectionName(NewConnectionName())
{
    qRegisterMetaType<QList<Message>>("QList<Message>&");
    qRegisterMetaType<QList<Message>>("QList<Message>");
    qRegisterMetaType<QList<QString>>("QList<QString>&");
    qRegisterMetaType<QList<QString>>("QList<QString>");
    m_thread.setObjectName("SqlSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
    // A connection may only be used by the thread that made it: it is made first thing
    // on the worker thread and removed there as the thread ends.
    connect(&m_thread, &QThread::finished, this, &SqlSystem::CloseConnection, Qt::DirectConnection);
    QMetaObject::invokeMethod(this, &SqlSystem::CreateStore, Qt::QueuedConnection);
}

SqlSystem::~SqlSystem()
{
    // Stored alarms may still wait in the queue, and nothing else holds them: the thread ends
    // behind them. A plain quit may end the loop between two batches of queued calls.
    QMetaObject::invokeMethod(this, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

QString SqlSystem::Table() const
{
    // Built from the integer alone; quoted so that a negative id is a name too.
    return QString("\"messagetbl_%1\"").arg(m_userId);
}

void SqlSystem::CreateStore()
{
    m_database = QSqlDatabase::addDatabase("QSQLITE", m_connectionName);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Vyr/data/";
    QDir().mkpath(folder);
    const QString path = folder + "dataBase.db";
    if (!QFile::exists(path)) {
        QFile(path).open(QIODevice::WriteOnly);
        m_database.setDatabaseName(path);
        if (!m_database.open()) {
            qDebug() << "open database failed";
            return;
        }
        m_database.close();
    }
    m_database.setDatabaseName(path);
    if (!m_database.open()) {
        qDebug() << "Error: Failed to connect database." << m_database.lastError().text();
        return;
    }
    {
        // Every start after the account's first finds its table: that is no failure, and its
        // indexes were made with it.
        QSqlQuery query(m_database);
        if (!HasTable(query, m_userId))
            CreateTable(query, Table());
    }
    m_database.close();
}

void SqlSystem::CloseConnection()
{
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool SqlSystem::ReadPage(const QString& condition, const QVariantList& values, int pageNum, QList<Message>& page,
                         int& count)
{
    const qlonglong offset = std::max<qlonglong>(0, (qlonglong(pageNum) - 1) * kPageSize);
    QSqlQuery rows(m_database);
    // The row id breaks ties of equal time texts, so pages neither repeat nor skip rows.
    if (!Run(rows,
             QString("SELECT %1 FROM %2%3 ORDER BY alarmtime DESC, id DESC LIMIT ? OFFSET ?")
                 .arg(kColumns, Table(), condition),
             values + QVariantList{kPageSize, offset}))
        return false;
    while (rows.next())
        page.append(MessageOf(rows));
    QSqlQuery total(m_database);
    if (!Run(total, QString("SELECT count(*) FROM %1%2").arg(Table(), condition), values) || !total.next())
        return false;
    count = total.value(0).toInt();
    return true;
}

void SqlSystem::GetMessageList(int pageNum)
{
    OpenDatabase open(m_database);
    if (!open)
        return;
    QList<Message> page;
    int count = 0;
    if (ReadPage(QString(), {}, pageNum, page, count))
        emit sigGetMessageListFinsih(page, count);
}

void SqlSystem::SelectFromId(int deviceId, int pageNum)
{
    OpenDatabase open(m_database);
    if (!open)
        return;
    QList<Message> page;
    int count = 0;
    if (ReadPage(" WHERE deviceID = ?", {deviceId}, pageNum, page, count))
        emit sigGetMessageListFinsih(page, count);
    else
        qDebug() << "query failed";
}

void SqlSystem::GetMessageIdList()
{
    OpenDatabase open(m_database);
    if (!open)
        return;
    QSqlQuery query(m_database);
    if (!Run(query, QString("SELECT DISTINCT deviceID FROM %1").arg(Table()), {})) {
        qDebug() << "query failed";
        return;
    }
    QList<QString> ids;
    while (query.next())
        ids.append(QString::number(query.value(0).toInt()));
    emit sigGetMessageIdList(ids);
}

void SqlSystem::InsertMessage(qulonglong alarmID, int alarmType, int deviceID, QString time, int isCheck,
                              QString picIp, QString picPath, bool isAI, qulonglong alarmTimeIms, qulonglong ossID)
{
    OpenDatabase open(m_database);
    if (!open)
        return;
    QSqlQuery count(m_database);
    if (!Run(count, QString("SELECT count(*) FROM %1").arg(Table()), {}) || !count.next()) {
        qDebug() << "query failed";
        return;
    }
    const int rows = count.value(0).toInt();
    count.finish();  // a read still open would hold its lock into the write and could deadlock another writer
    QVariantList values{Int64(alarmID), alarmType, deviceID, time, isCheck, picIp, picPath, isAI ? 1 : 0,
                        Int64(alarmTimeIms), Int64(ossID)};
    QString sql = QString("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(Table(), kColumns);
    bool overwrite = false;
    int oldDeviceID = 0;
    qulonglong oldAlarmID = 0;
    if (rows >= kMaxMessages) {
        // The oldest row gives way; its ids, read first, name the picture that goes with it.
        QSqlQuery oldest(m_database);
        if (!Run(oldest, QString("SELECT id, deviceID, alarmID FROM %1 ORDER BY alarmTimeIms ASC, id ASC LIMIT 1").arg(Table()),
                 {})
            || !oldest.next()) {
            qDebug() << "query failed";
            return;
        }
        values.append(oldest.value(0));
        oldDeviceID = oldest.value(1).toInt();
        oldAlarmID = oldest.value(2).toULongLong();
        oldest.finish();
        sql = QString("UPDATE %1 SET alarmID = ?, alarmType = ?, deviceID = ?, alarmtime = ?, isCheck = ?, picIP = ?,"
                      " picPath = ?, isAI = ?, alarmTimeIms = ?, ossID = ? WHERE id = ?")
                  .arg(Table());
        overwrite = true;
    }
    QSqlQuery write(m_database);
    if (!Run(write, sql, values)) {
        qDebug() << "query failed" << write.lastError().text();
        return;
    }
    if (overwrite)
        emit sigDelLocalFile(oldDeviceID, oldAlarmID);
    emit sigSqlChange();
}

void SqlSystem::UpDataList(QString time, bool isCheck, int deviceID)
{
    OpenDatabase open(m_database);
    if (!open)
        return;
    QSqlQuery query(m_database);
    if (!Run(query, QString("UPDATE %1 SET isCheck = ? WHERE alarmtime = ? AND deviceID = ?").arg(Table()),
             {isCheck ? 1 : 0, time, deviceID})) {
        qDebug() << "select failed";
        return;
    }
    emit sigSqlChange();
}
