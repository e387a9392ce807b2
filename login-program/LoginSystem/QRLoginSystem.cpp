/*
 * Carries a QR log-in through its two requests on a worker thread. GetQRCode fetches a text and
 * keeps it in m_qrText; CheckQRCode sends that text back and reports whether the log-in is
 * confirmed, still pending, expired or failed. Nothing here repeats a check, so the receiver of
 * the signals has to ask again while the answer is pending. A confirmed check leaves the session
 * in m_account for the getters, which take no lock and need the worker to be idle.
 */
#include "QRLoginSystem.h"

#include "AccountReply.h"

#include <QDebug>

namespace {

// The pending states of a QR log-in (result 10022).
constexpr int kNewCode = 30001;
constexpr int kExpired = 30002;
constexpr int kWaiting = 30003;
constexpr int kScanned = 30004;

}  // namespace

QRLoginSystem::QRLoginSystem(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QRLoginSystem::NetWorkType>("QRLoginSystem::NetWorkType&");
    qRegisterMetaType<QRLoginSystem::NetWorkType>("QRLoginSystem::NetWorkType");
    m_thread.setObjectName("QRLoginSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

QRLoginSystem::~QRLoginSystem()
{
    // Without the wait the members would be destroyed under a request that is still running.
    m_thread.quit();
    m_thread.wait();
}

QString QRLoginSystem::GetAccessToken() const
{
    return QString::fromStdString(m_account.accessToken());
}

QString QRLoginSystem::GetPasswordEnc() const
{
    return QString::fromStdString(m_account.passwordEnc());
}

QString QRLoginSystem::GetUserId() const
{
    return QString::number(m_account.userID());
}

QString QRLoginSystem::GetUserName() const
{
    return QString::fromStdString(m_account.userName());
}

void QRLoginSystem::GetQRCode(QString mac)
{
    std::string qrText;
    const YK::Protocol::Account::Response response = m_account.QRLogin(AccountReply::Utf8(mac), qrText);
    // A new code can arrive as a pending reply, which a test for result 0 alone would miss.
    const bool newCode = response.result == YK::Protocol::Account::kQrPending && response.errorCode == kNewCode;
    if (response.result == 0 || newCode) {
        // A failed request does not get here, so the earlier text stays in place for CheckQRCode.
        m_qrText = QString::fromStdString(qrText);
        qDebug() << "GetQRCode success";
        emit getQRCodeFinished(true, m_qrText);
        return;
    }
    if (AccountReply::IsNoAnswer(response))
        emit sigNetworkError(QRCodeType);
    qDebug() << "GetQRCode failed";
    emit getQRCodeFinished(false, QString());
}

void QRLoginSystem::CheckQRCode(QString mac)
{
    std::string qrText = m_qrText.toStdString();  // a copy: what comes back is dropped
    // A confirmation without a token becomes a refusal in SessionReply and ends as a failed check.
    const YK::Protocol::Account::Response response =
        AccountReply::SessionReply(m_account.QRLogin(AccountReply::Utf8(mac), qrText), m_account);
    if (response.result == 0) {
        qDebug() << "CheckQRCode success";
        emit checkQRCodeFinished(true, true);
        return;
    }
    if (response.result == YK::Protocol::Account::kQrPending) {
        switch (response.errorCode) {
        case kExpired:
            qDebug() << "QRCODE_EXPIRED";
            emit qrCodeExpired();
            return;
        // Scanned but not confirmed counts as waiting: the request worked, the log-in has not
        // happened yet.
        case kWaiting:
        case kScanned:
            emit checkQRCodeFinished(true, false);
            return;
        default:
            break;  // a pending state without a name ends like a failed check
        }
    }
    // No answer sends the network error first and then the failed check as well.
    if (AccountReply::IsNoAnswer(response))
        emit sigNetworkError(QRCheckType);
    qDebug() << "CheckQRCode failed";
    emit checkQRCodeFinished(false, false);
}
