/*
 * Links the page's requests to the store and appends each answer to a list, or counts it, in
 * arrival order. The page is the context of the lambdas, so they run on its thread.
 */
#include "MessagePage.h"

void MessagePage::Connect(SqlSystem& store)
{
    connect(this, &MessagePage::sigGetMessageList, &store, &SqlSystem::GetMessageList);
    connect(this, &MessagePage::sigSelectFromId, &store, &SqlSystem::SelectFromId);
    connect(this, &MessagePage::sigGetMessageIdList, &store, &SqlSystem::GetMessageIdList);
    connect(this, &MessagePage::sigInsertMessage, &store, &SqlSystem::InsertMessage);
    connect(this, &MessagePage::sigChangeCheckState, &store, &SqlSystem::UpDataList);
    connect(&store, &SqlSystem::sigGetMessageListFinsih, this,
            [this](QList<SqlSystem::Message>& messages, int sum) { pages.append(Page{messages, sum}); });
    connect(&store, &SqlSystem::sigGetMessageIdList, this, [this](QList<QString>& ids) { idLists.append(ids); });
    connect(&store, &SqlSystem::sigSqlChange, this, [this] { ++changes; });
    connect(&store, &SqlSystem::sigDelLocalFile, this,
            [this](int deviceID, qulonglong alarmID) { deleted.append(qMakePair(deviceID, alarmID)); });
}

// The picture path and ossID follow from alarmID, so a test can work them out: alarm 7 gets
// "/pic/7.jpg" and 70. The alarm is stored as type 1, unchecked and not AI.
void MessagePage::Insert(qulonglong alarmID, int deviceID, const QString& time, qulonglong alarmTimeIms)
{
    emit sigInsertMessage(alarmID, 1, deviceID, time, 0, "oss-1", "/pic/" + QString::number(alarmID) + ".jpg", false,
                          alarmTimeIms, alarmID * 10);
}
