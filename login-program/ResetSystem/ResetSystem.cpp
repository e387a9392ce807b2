/*
 * Offers the account service's blocking password reset calls as slots. The two code slots share
 * one service call and differ in request type, signal and messages; setting the password has a
 * separate call for mail and for phone.
 */
#include "ResetSystem.h"

#include "AccountReply.h"

using AccountReply::Utf8;
using YK::Protocol::Account;

ResetSystem::ResetSystem(QObject* parent) : QObject(parent)
{
    // Needed for sigNetworkError to be delivered from the worker thread to a receiver on another
    // one.
    qRegisterMetaType<ResetSystem::NetWorkType>("ResetSystem::NetWorkType&");
    qRegisterMetaType<ResetSystem::NetWorkType>("ResetSystem::NetWorkType");
    m_thread.setObjectName("ResetSystem");
    m_thread.start(QThread::InheritPriority);
    // From here on, signals emitted on other threads reach the slots through this thread's event
    // loop.
    moveToThread(&m_thread);
}

ResetSystem::~ResetSystem()
{
    // Waiting is required: a slot still running uses this object and its members.
    m_thread.quit();
    m_thread.wait();
}

void ResetSystem::GetMailResetValidCode(QString username, QString language)
{
    AccountReply::Run(*this, {username, language}, MailValidCodeType, &ResetSystem::mailGetResetValidCodeFinished,
                      tr("邮箱号不能为空"),
                      [&] { return Account::SendValidCodeReset(Utf8(username), Utf8(language)); },
                      tr("邮箱号格式错误"));
}

void ResetSystem::GetPhoneResetValidCode(QString username, QString language)
{
    AccountReply::Run(*this, {username, language}, PhoneValidCodeType, &ResetSystem::phoneGetResetValidCodeFinished,
                      tr("手机号不能为空"),
                      [&] { return Account::SendValidCodeReset(Utf8(username), Utf8(language)); },
                      tr("手机号格式错误"));
}

// All three arguments are strings, so the compiler cannot catch a swap. The order, account, code,
// password, must match sigMailReset and the service call.
void ResetSystem::mailReset(QString username, QString validCode, QString newPassword)
{
    AccountReply::Run(*this, {username, validCode, newPassword}, MailResetType, &ResetSystem::mailResetFinished,
                      "ERROR",
                      [&] { return Account::ResetPasswordWithEmail(Utf8(username), Utf8(validCode), Utf8(newPassword)); },
                      tr("邮箱号格式错误"));
}

void ResetSystem::phoneReset(QString username, QString validCode, QString newPassword)
{
    AccountReply::Run(*this, {username, validCode, newPassword}, PhoneResetType, &ResetSystem::phoneResetFinished,
                      "ERROR",
                      [&] { return Account::ResetPasswordWithPhone(Utf8(username), Utf8(validCode), Utf8(newPassword)); },
                      tr("手机号格式错误"));
}
