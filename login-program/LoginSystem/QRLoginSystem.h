#pragma once
// The QR-code log-in of the login program: obtains a QR text from the account service and
// asks, request by request, whether the phone app has confirmed it. Requests arrive queued
// from the log-in window and run one at a time on the worker's own thread; the answers go
// back as signals. The account object keeps the session of the confirmed log-in.
#include "account/Account.h"

#include <QObject>
#include <QString>
#include <QThread>

class QRLoginSystem : public QObject {
    Q_OBJECT

public:
    // Which request found no network.
    enum NetWorkType { QRCodeType = 0, QRCheckType = 1 };
    Q_ENUM(NetWorkType)

    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit QRLoginSystem(QObject* parent = nullptr);
    // GUI thread. Ends the worker thread after the request it runs; queued requests are dropped.
    ~QRLoginSystem() override;

    // GUI thread, after checkQRCodeFinished(true, true) while no request runs: the session.
    QString GetAccessToken() const;
    // GUI thread, as GetAccessToken.
    QString GetPasswordEnc() const;
    // GUI thread, as GetAccessToken. The user id in decimal.
    QString GetUserId() const;
    // GUI thread, as GetAccessToken. After a QR log-in the user id in decimal.
    QString GetUserName() const;

public slots:
    // Worker thread (queued). mac: the client id. Asks for a new QR text; emits
    // getQRCodeFinished once, after sigNetworkError(0) when no answer came.
    void GetQRCode(QString mac);
    // Worker thread (queued). Asks about the current QR text: checkQRCodeFinished, or only
    // qrCodeExpired, or nothing for a pending state the service does not name.
    void CheckQRCode(QString mac);

signals:
    // key: "VYRLOGIN:" and the service's key, the text the QR image shows; empty on failure.
    void getQRCodeFinished(bool isSuc, QString key);
    // (true, true) confirmed; (true, false) still waiting; (false, false) the check failed.
    void checkQRCodeFinished(bool requestSuc, bool loginSuc);
    void qrCodeExpired();
    void sigNetworkError(QRLoginSystem::NetWorkType type);

private:
    QThread m_thread;
    // Used on the worker thread during a request, read by the accessors only while it is idle.
    YK::Protocol::Account m_account;
    // Worker thread only. The QR text of the last successful GetQRCode.
    QString m_qrText;
};
