#pragma once
// The password reset worker of the login program: asks the account service to send reset
// verification codes and to set new passwords. Requests arrive queued from the log-in window
// and run one at a time on the worker's own thread, each blocking it until the service has
// answered; each is answered by one finished signal, or by sigNetworkError alone when no
// answer came. Messages are translated in this class's context; other refusals, "already
// registered" included, carry the shared account error text unchanged.
#include "account/Account.h"

#include <QObject>
#include <QString>
#include <QThread>

class ResetSystem : public QObject {
    Q_OBJECT

public:
    // Which request found no network.
    enum NetWorkType { MailValidCodeType = 0, PhoneValidCodeType = 1, MailResetType = 2, PhoneResetType = 3 };
    Q_ENUM(NetWorkType)

    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit ResetSystem(QObject* parent = nullptr);
    // GUI thread. Ends the worker thread after the request it runs; queued requests are dropped.
    ~ResetSystem() override;

public slots:
    // Worker thread (queued). Sends a reset code to an e-mail address in language.
    void GetMailResetValidCode(QString username, QString language);
    // Worker thread (queued). Sends a reset code to "code+number" in language.
    void GetPhoneResetValidCode(QString username, QString language);
    // Worker thread (queued). Sets a new password for an e-mail account.
    void mailReset(QString username, QString validCode, QString newPassword);
    // Worker thread (queued). Sets a new password for a phone account.
    void phoneReset(QString username, QString validCode, QString newPassword);

signals:
    void sigNetworkError(ResetSystem::NetWorkType type);
    void mailGetResetValidCodeFinished(bool isSuc, QString error);
    void phoneGetResetValidCodeFinished(bool isSuc, QString error);
    void mailResetFinished(bool isSuc, QString error);
    void phoneResetFinished(bool isSuc, QString error);

private:
    QThread m_thread;
    // The worker sends only requests without a session; it keeps the frame of every worker.
    YK::Protocol::Account m_account;
};
