#pragma once
// The message page's side of the alarm message store: its request signals, connected the
// way the page connects them, and every answer, received queued on the test thread.
#include "SqlSystem.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class MessagePage : public QObject {
    Q_OBJECT

public:
    struct Page {
        QList<SqlSystem::Message> messages;
        int sum = 0;
    };

    // Test thread.
    void Connect(SqlSystem& store);
    // Test thread. Stores a message with the fields tests do not care about filled in.
    void Insert(qulonglong alarmID, int deviceID, const QString& time, qulonglong alarmTimeIms);

    QList<Page> pages;
    QList<QList<QString>> idLists;
    int changes = 0;
    QList<QPair<int, qulonglong>> deleted;

signals:
    void sigGetMessageList(int pageNum);
    void sigSelectFromId(int deviceId, int pageNum);
    void sigGetMessageIdList();
    void sigInsertMessage(qulonglong alarmID, int alarmType, int deviceID, QString time, int isCheck, QString picIp,
                          QString picPath, bool isAI, qulonglong alarmTimeIms, qulonglong ossID);
    void sigChangeCheckState(QString time, bool isCheck, int deviceID);
};
