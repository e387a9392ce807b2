/*
 * Offers the account service's blocking registration calls as slots. Each slot hands
 * AccountReply::Run the worker, its arguments, the request type, the finished signal, the messages
 * and a lambda that makes the call.
 */
#include "RegisterSystem.h"

#include "AccountReply.h"

using AccountReply::Utf8;
using YK::Protocol::Account;

RegisterSystem::RegisterSystem(QObject* parent) : QObject(parent)
{
    // sigNetworkError crosses threads, and a queued signal needs its argument type registered
    // under the name used in the signature.
    qRegisterMetaType<RegisterSystem::NetWorkType>("RegisterSystem::NetWorkType&");
    qRegisterMetaType<RegisterSystem::NetWorkType>("RegisterSystem::NetWorkType");
    m_thread.setObjectName("RegisterSystem");
    m_thread.start(QThread::InheritPriority);
    // The thread object is a member, not a child, so it does not move along and can still be
    // stopped from the creating thread.
    moveToThread(&m_thread);
}

RegisterSystem::~RegisterSystem()
{
    // quit takes effect once the running slot returns; wait keeps the members alive until then.
    m_thread.quit();
    m_thread.wait();
}

void RegisterSystem::GetMailValidCode(QString username, QString language)
{
    // The lambda holds the slot's arguments by reference, so it must not be used after Run
    // returns.
    AccountReply::Run(
        *this, {username, language}, MailValidCodeType, &RegisterSystem::mailGetValidCodeFinished,
        tr("邮箱号不能为空"), [&] { return Account::SendValidCodeReg(Utf8(username), Utf8(language)); },
        tr("邮箱号格式错误"), tr("邮箱号已经注册"));
}

void RegisterSystem::GetPhoneValidCode(QString username, QString language)
{
    AccountReply::Run(
        *this, {username, language}, PhoneValidCodeType, &RegisterSystem::phoneGetValidCodeFinished,
        tr("手机号不能为空"), [&] { return Account::SendValidCodeReg(Utf8(username), Utf8(language)); },
        tr("手机号格式错误"), tr("手机号已经注册"));
}

void RegisterSystem::mailReg(QString username, QString password, QString email, QString validCode, QString position)
{
    AccountReply::Run(
        *this, {username, password, email, validCode, position}, MailRegType, &RegisterSystem::mailRegFinished,
        "ERROR",
        [&] {
            return Account::EmailRegister(Utf8(username), Utf8(password), Utf8(email), Utf8(validCode), Utf8(position));
        },
        tr("邮箱号格式错误"), tr("邮箱号已经注册"));
}

void RegisterSystem::phoneReg(QString username, QString password, QString email, QString validCode, QString position)
{
    AccountReply::Run(
        *this, {username, password, email, validCode, position}, PhoneRegType, &RegisterSystem::phoneRegFinished,
        "ERROR",
        [&] {
            return Account::PhoneRegister(Utf8(username), Utf8(password), Utf8(email), Utf8(validCode), Utf8(position));
        },
        tr("手机号格式错误"), tr("手机号已经注册"));
}
