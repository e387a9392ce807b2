#pragma once
// The account operations of the main program after log-in: probing whether the access token
// still opens the account, and changing the account password. Each call blocks the worker
// thread for its request; calls queue there and run one at a time. Every message is a
// translation source of this class's context, shared with the account error texts.
#include <QObject>
#include <QString>
#include <QThread>

class AccountLoginSystem : public QObject {
    Q_OBJECT

public:
    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit AccountLoginSystem(QObject* parent = nullptr);
    // GUI thread. Ends the worker thread after the request it runs; queued calls are dropped.
    ~AccountLoginSystem() override;

    // Any thread. The password rule that a new account password must meet.
    static bool IsValidPassword(const QString& password);
    // Any thread. The translated user message for an error code of the account service.
    static QString AccountErrorText(int errorCode);

public slots:
    // Worker thread (queued). Probes the token with a device-list request; emits
    // sigVerifyTokenFinish once.
    void VerifyToken(int userId, QString token);
    // Worker thread (queued). Checks the passwords locally, then asks the service to change
    // the password; emits sigUpdatePasswordFinsih once.
    void UpdatePassword(int userId, QString token, QString oledPwd, QString newPwd);

signals:
    // True only when the service refused the token; a failed probe gives false.
    void sigVerifyTokenFinish(bool isInvalid);
    // The outcome and the message to show, also on success.
    void sigUpdatePasswordFinsih(bool isSuc, QString error);

private:
    QThread m_thread;
};
