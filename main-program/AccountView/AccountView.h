#pragma once

#include <QPointer>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class AccountLoginSystem;
class AccountSetPwdView;

namespace QYkWidget {
class IButton;
class TButton;
}  // namespace QYkWidget

// The account panel that drops down under the top bar's user button: the avatar, the user
// name, "修改密码" (one password dialog at a time) and "退出登录". It is a child of the main
// window and deletes itself on close. Its own account worker carries the password change; a
// change still under way when the panel goes keeps the worker alive until its answer, so
// closing never waits on the account service. GUI thread only.
class AccountView : public QWidget
{
    Q_OBJECT

public:
    AccountView(int userId, QString userName, QString accessToken, QWidget* parent);
    ~AccountView() override;

    // The open password dialog, or null.
    AccountSetPwdView* PasswordDialog() const { return m_setPwdView.data(); }
    // The panel's worker, which may outlive the panel while a request runs.
    AccountLoginSystem* Worker() const { return m_worker; }

signals:
    void closed();
    void sigLogout();
    void sigUpdatePassword(int userId, QString token, QString oldPwd, QString newPwd);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenPasswordDialog();

    class WorkerLease;

    AccountLoginSystem* m_worker;
    QPointer<WorkerLease> m_lease;
    const QString m_accessToken;
    const int m_userId;
    const QString m_userName;
    QYkWidget::IButton* m_closeButton = nullptr;
    QYkWidget::TButton* m_logoutButton = nullptr;
    QYkWidget::TButton* m_setPwdButton = nullptr;
    QSharedPointer<QSettings> m_settings;
    QSharedPointer<AccountSetPwdView> m_setPwdView;
    const int m_shadowWidth = 6;
    const int m_radius = 8;
    int m_language = 0;
};
