#pragma once
// The registration worker of the login program: asks the account service to send
// registration verification codes and to register accounts. Requests arrive queued from the
// log-in window and run one at a time on the worker's own thread, each blocking it until the
// service has answered; each is answered by one finished signal, or by sigNetworkError alone
// when no answer came. Messages are translated in this class's context; other refusals carry
// the shared account error text unchanged.
#include "account/Account.h"

#include <QObject>
#include <QString>
#include <QThread>

class RegisterSystem : public QObject {
    Q_OBJECT

public:
    // Which request found no network.
    enum NetWorkType { MailValidCodeType = 0, PhoneValidCodeType = 1, MailRegType = 2, PhoneRegType = 3 };
    Q_ENUM(NetWorkType)

    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit RegisterSystem(QObject* parent = nullptr);
    // GUI thread. Ends the worker thread after the request it runs; queued requests are dropped.
    ~RegisterSystem() override;

public slots:
    // Worker thread (queued). Sends a registration code to an e-mail address in language.
    void GetMailValidCode(QString username, QString language);
    // Worker thread (queued). Sends a registration code to "code+number" in language.
    void GetPhoneValidCode(QString username, QString language);
    // Worker thread (queued). Registers an account by e-mail address.
    void mailReg(QString username, QString password, QString email, QString validCode, QString position);
    // Worker thread (queued). Registers an account by phone number.
    void phoneReg(QString username, QString password, QString email, QString validCode, QString position);

signals:
    void sigNetworkError(RegisterSystem::NetWorkType type);
    void mailGetValidCodeFinished(bool isSuc, QString error);
    void phoneGetValidCodeFinished(bool isSuc, QString error);
    void mailRegFinished(bool isSuc, QString error);
    void phoneRegFinished(bool isSuc, QString error);

private:
    QThread m_thread;
    // The worker sends only requests without a session; it keeps the frame of every worker.
    YK::Protocol::Account m_account;
};
