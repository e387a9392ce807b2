#pragma once
// The password log-in of the login program and the country calling codes. Requests arrive
// queued from the log-in window and run one at a time on the worker's own thread, each
// blocking it until the account service has answered; the answers go back as signals.
// The account object keeps the session of the last successful log-in for the accessors.
#include "account/Account.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

class LoginSystem : public QObject {
    Q_OBJECT

public:
    // Which request found no network.
    enum NetWorkType { CountryCodeType = 0, PhoneLoginType = 1, MailLoginType = 2 };
    Q_ENUM(NetWorkType)

    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit LoginSystem(QObject* parent = nullptr);
    // GUI thread. Ends the worker thread after the request it runs; queued requests are dropped.
    ~LoginSystem() override;

    // GUI thread, after a successful log-in answer while no request runs: the session.
    QString GetAccessToken() const;
    // GUI thread, as GetAccessToken. The password in the form the service received it.
    QString GetPasswordEnc() const;
    // GUI thread, as GetAccessToken. The user id in decimal.
    QString GetUserId() const;
    // GUI thread, as GetAccessToken.
    QString GetUserName() const;

public slots:
    // Worker thread (queued). Emits getCountryCodeFinished once, after sigNetworkError(0)
    // when no answer came.
    void GetCountryCode();
    // Worker thread (queued). isEnc: password is the user's plain password; false: the encoded
    // password of an earlier log-in. Emits phoneLoginFinished once, or only sigNetworkError(1).
    void PhoneLogin(QString username, QString password, bool isEnc = true);
    // Worker thread (queued). As PhoneLogin, with mailLoginFinished and sigNetworkError(2).
    void MailLogin(QString username, QString password, bool isEnc = true);

signals:
    // codeList holds "+" and each code, nameList the names, index for index.
    void getCountryCodeFinished(bool isSuc, QStringList codeList, QStringList nameList);
    void loginStarted();
    // error: "ERROR" for an empty name or password, else the account error text; empty on success.
    void phoneLoginFinished(bool isSuc, QString error);
    void mailLoginFinished(bool isSuc, QString error);
    void sigNetworkError(LoginSystem::NetWorkType type);

private:
    using Finished = void (LoginSystem::*)(bool, QString);

    void Login(const QString& username, const QString& password, bool isEnc, NetWorkType type, Finished finished);

    QThread m_thread;
    // Used on the worker thread during a request, read by the accessors only while it is idle.
    YK::Protocol::Account m_account;
};
