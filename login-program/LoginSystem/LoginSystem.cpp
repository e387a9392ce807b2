/*
 * Runs account requests on a worker thread and reports them by signal. The constructor starts the
 * thread and moves the object there, so a slot invoked through a queued connection blocks the
 * worker and not its caller. PhoneLogin and MailLogin share Login, which learns from a member
 * pointer which finished signal to emit. Success leaves the session in m_account, where the
 * getters read it without a lock; they must therefore wait until no request is running.
 */
#include "LoginSystem.h"

#include "AccountReply.h"

#include <QDebug>

LoginSystem::LoginSystem(QObject* parent) : QObject(parent)
{
    // Queued signals look up their argument types by registered name, so the enum has to be known
    // before one is sent.
    qRegisterMetaType<LoginSystem::NetWorkType>("LoginSystem::NetWorkType&");
    qRegisterMetaType<LoginSystem::NetWorkType>("LoginSystem::NetWorkType");
    m_thread.setObjectName("LoginSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

LoginSystem::~LoginSystem()
{
    // The wait matters: a QThread must not be destroyed while running, and a request may still be
    // using m_account.
    m_thread.quit();
    m_thread.wait();
}

QString LoginSystem::GetAccessToken() const
{
    return QString::fromStdString(m_account.accessToken());
}

QString LoginSystem::GetPasswordEnc() const
{
    return QString::fromStdString(m_account.passwordEnc());
}

QString LoginSystem::GetUserId() const
{
    return QString::number(m_account.userID());
}

QString LoginSystem::GetUserName() const
{
    return QString::fromStdString(m_account.userName());
}

void LoginSystem::GetCountryCode()
{
    const YK::Protocol::Account::Response response = YK::Protocol::Account::GetCountryCode();
    if (response.result != 0) {
        // No answer gives two signals here, the network error first; Login sends only the network
        // error.
        if (AccountReply::IsNoAnswer(response))
            emit sigNetworkError(CountryCodeType);
        emit getCountryCodeFinished(false, QStringList(), QStringList());
        return;
    }
    QStringList codeList;
    QStringList nameList;
    for (const YK::Protocol::Account::CountryCode& entry : YK::Protocol::Account::countryCode()) {
        // A code of 86 becomes +86. Both lists grow together, so one index fits both.
        codeList << "+" + QString::fromStdString(entry.code);
        nameList << QString::fromStdString(entry.name);
    }
    emit getCountryCodeFinished(true, codeList, nameList);
}

void LoginSystem::PhoneLogin(QString username, QString password, bool isEnc)
{
    Login(username, password, isEnc, PhoneLoginType, &LoginSystem::phoneLoginFinished);
}

void LoginSystem::MailLogin(QString username, QString password, bool isEnc)
{
    Login(username, password, isEnc, MailLoginType, &LoginSystem::mailLoginFinished);
}

void LoginSystem::Login(const QString& username, const QString& password, bool isEnc, NetWorkType type,
                        Finished finished)
{
    if (username.isEmpty() || password.isEmpty()) {
        emit (this->*finished)(false, "ERROR");
        return;
    }
    const bool phone = type == PhoneLoginType;
    if (phone)
        emit loginStarted();
    // SessionReply turns a result 0 without a token into a refusal, so the success below comes
    // with a session.
    const YK::Protocol::Account::Response response = AccountReply::SessionReply(
        m_account.Login(AccountReply::Utf8(username), AccountReply::Utf8(password), isEnc), m_account);
    if (response.result != 0) {
        if (phone)
            qDebug() << "Login failed" << response.result;
        if (AccountReply::IsNoAnswer(response))
            emit sigNetworkError(type);
        else
            emit (this->*finished)(false, AccountReply::ErrorText(response));
        return;
    }
    qDebug() << "Login success";
    emit (this->*finished)(true, QString());
}
