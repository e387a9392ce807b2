/*
 * Carries out the account requests on a thread of its own and answers by signal. The object lives
 * on m_thread, so slots connected from GUI objects are queued into that thread's event loop and
 * may block there without freezing the window. Each request builds a fresh Account from the user
 * id and token, so nothing carries over from one call to the next.
 */
#include "AccountLoginSystem.h"

#include "account/Account.h"
#include "accounttexts/AccountTexts.h"

#include <QDebug>

#include <exception>

using YK::Protocol::Account;

AccountLoginSystem::AccountLoginSystem(QObject* parent) : QObject(parent)
{
    m_thread.setObjectName("AccountLoginSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

AccountLoginSystem::~AccountLoginSystem()
{
    // quit() takes effect only when the running slot returns to the event loop, so wait() can last
    // as long as one request. Without wait() the QThread member would be destroyed while still
    // running, which Qt treats as fatal.
    m_thread.quit();
    m_thread.wait();
}

bool AccountLoginSystem::IsValidPassword(const QString& password)
{
    return IsPasswordValid(password);
}

QString AccountLoginSystem::AccountErrorText(int errorCode)
{
    return AccountTexts::ErrorText(errorCode);
}

void AccountLoginSystem::VerifyToken(int userId, QString token)
{
    bool isInvalid = false;
    try {
        // Only the answer matters; the device list itself is not used.
        Account account(userId, token.toStdString());
        const Account::Response response = account.GetDeviceList();
        // Both conditions are needed: any other error code, such as one for a missing reply,
        // leaves the token counted as still good.
        isInvalid = response.result != 0 && response.errorCode == Account::kInvalidToken;
    } catch (const std::exception& e) {
        qDebug() << "token probe failed:" << e.what();
    } catch (...) {
        qDebug() << "token probe failed";
    }
    emit sigVerifyTokenFinish(isInvalid);
}

void AccountLoginSystem::UpdatePassword(int userId, QString token, QString oledPwd, QString newPwd)
{
    // The first check that fails decides.
    QString refusal;
    // The case of both fields empty comes first, because either single check would otherwise catch
    // it and name only one field.
    if (oledPwd.isEmpty() && newPwd.isEmpty())
        refusal = tr("新、旧密码不能为空");
    else if (oledPwd.isEmpty())
        refusal = tr("旧密码不能为空");
    else if (newPwd.isEmpty())
        refusal = tr("新密码不能为空");
    else if (token.isEmpty())
        refusal = tr("未知错误，请稍后重试");
    else if (oledPwd == newPwd)
        refusal = tr("新旧密码不能相同");
    else if (!IsValidPassword(newPwd))
        refusal = tr("密码由8~40位字母、数字或符号组成");
    if (!refusal.isEmpty()) {
        emit sigUpdatePasswordFinsih(false, refusal);
        return;
    }

    Account account(userId, token.toStdString());
    const Account::Response response = account.UpdatePassword(oledPwd.toStdString(), newPwd.toStdString());
    if (response.result == 0)
        emit sigUpdatePasswordFinsih(true, tr("修改成功"));
    else if (response.errorCode == Account::kNoReply)
        emit sigUpdatePasswordFinsih(false, tr("修改失败,请检查网络"));
    else
        emit sigUpdatePasswordFinsih(false, AccountErrorText(response.errorCode));
}
