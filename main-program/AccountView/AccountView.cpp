/*
 * Shows the account panel and links the password dialog to the account worker. A confirmed change
 * goes from the dialog to the panel, which adds the user id and token and emits sigUpdatePassword;
 * the lease counts that request and the worker runs it on its own thread. The answer goes back to
 * both the dialog and the lease. The lease has no parent and outlives the panel when a request is
 * pending, so the panel's destructor only releases it.
 */
#include "AccountView.h"

#include "AccountLoginSystem.h"
#include "AccountSetPwdView.h"
#include "CentredRow.h"
#include "appcommon/AppSettings.h"
#include "widgets/ButtonColors.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/ShadowRings.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <utility>

namespace {
// Sizes of the white card without its shadow. With 6 pixels of shadow on each side the widget is
// 274 x 298, or 312 x 298 in English.
constexpr int kWidth = 262;
constexpr int kEnglishWidth = 300;
constexpr int kHeight = 286;
constexpr int kEnglish = 2;
}  // namespace

// Owns the worker on the GUI thread and counts the requests it has not answered. Released by
// the panel, it deletes the worker once the last answer is in (at once when none is pending),
// so the worker's thread is only ever joined while idle.
class AccountView::WorkerLease : public QObject
{
public:
    explicit WorkerLease(AccountLoginSystem* worker) : m_worker(worker)
    {
        // The lease lives on the GUI thread and the signal comes from the worker's, so this lambda
        // is queued and the counter is touched by the GUI thread alone.
        connect(worker, &AccountLoginSystem::sigUpdatePasswordFinsih, this, [this] {
            --m_pending;
            DeleteWhenIdle();
        });
        // Whatever is still pending at exit is waited for there.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
    }
    // Deleting the worker joins its thread, which blocks for as long as a request is still
    // running.
    ~WorkerLease() override { delete m_worker; }

    void Requested() { ++m_pending; }
    void Release()
    {
        m_released = true;
        DeleteWhenIdle();
    }

private:
    // May delete the lease, so callers must not touch a member after it. For example, with one
    // request pending, Release() leaves the lease alive; the answer lowers the count to 0 and the
    // second call deletes it.
    void DeleteWhenIdle()
    {
        if (m_released && m_pending <= 0)
            delete this;
    }

    AccountLoginSystem* m_worker;
    int m_pending = 0;
    bool m_released = false;
};

AccountView::AccountView(int userId, QString userName, QString accessToken, QWidget* parent)
    : QWidget(parent),
      m_worker(new AccountLoginSystem()),
      m_lease(new WorkerLease(m_worker)),
      m_accessToken(std::move(accessToken)),
      m_userId(userId),
      m_userName(std::move(userName))
{
    // The shared pointer takes over the settings object that Open() returned.
    m_settings = QSharedPointer<QSettings>(AppSettings::Open().release());
    setAttribute(Qt::WA_DeleteOnClose);
    int width = kWidth;
    // Without a stored language m_language stays 0 and the panel keeps the normal width.
    if (m_settings->contains(QStringLiteral("AppLanguage/language"))) {
        m_language = m_settings->value(QStringLiteral("AppLanguage/language")).toInt();
        if (m_language == kEnglish)
            width = kEnglishWidth;
    }
    setFixedSize(width + 2 * m_shadowWidth, kHeight + 2 * m_shadowWidth);

    auto* column = new QYkWidget::VBLayout(this);
    column->addItem(new QYkWidget::VSItem(10));
    m_closeButton = new QYkWidget::IButton(QStringLiteral(":/UI/top_btn_close.png"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* closeRow = new QYkWidget::HBLayout();
    closeRow->addItem(new QYkWidget::FSItem());
    closeRow->addWidget(m_closeButton);
    closeRow->addItem(new QYkWidget::HSItem(20));
    column->addLayout(closeRow);

    auto* avatar = new QYkWidget::Image(this);
    avatar->setFixedSize(70, 70);
    avatar->SetImage(QStringLiteral(":/UI/icon_defaultavatar.png"));
    AddCentredRow(column, avatar);
    column->addItem(new QYkWidget::VSItem(11));
    auto* name = new QYkWidget::Text(m_userName, this);
    name->setObjectName(QStringLiteral("userName"));
    name->SetColor(QColor(QStringLiteral("#5E5E5E")));
    name->SetFontSize(14);
    AddCentredRow(column, name);

    column->addItem(new QYkWidget::VSItem(46));
    m_setPwdButton = new QYkWidget::TButton(tr("修改密码"), this);
    m_setPwdButton->setObjectName(QStringLiteral("setPasswordButton"));
    m_setPwdButton->setFixedSize(202, 36);
    m_setPwdButton->SetRadius(4);
    AddCentredRow(column, m_setPwdButton);
    column->addItem(new QYkWidget::VSItem(16));
    m_logoutButton = new QYkWidget::TButton(tr("退出登录"), this);
    m_logoutButton->setObjectName(QStringLiteral("logoutButton"));
    m_logoutButton->setFixedSize(202, 36);
    m_logoutButton->SetRadius(4);
    m_logoutButton->SetFlat(true, false);
    AddCentredRow(column, m_logoutButton);
    column->addItem(new QYkWidget::VSItem(30));

    connect(m_closeButton, &QYkWidget::IButton::clicked, this, &QWidget::close);
    connect(m_logoutButton, &QYkWidget::TButton::clicked, this, &AccountView::sigLogout);
    // Connected before the worker's slot, and run directly, so a request is counted before it is
    // queued. The count therefore can't miss a request whose answer is already on its way.
    connect(this, &AccountView::sigUpdatePassword, m_lease, &WorkerLease::Requested);
    connect(this, &AccountView::sigUpdatePassword, m_worker, &AccountLoginSystem::UpdatePassword);
    connect(m_setPwdButton, &QYkWidget::TButton::clicked, this, &AccountView::OpenPasswordDialog);
}

AccountView::~AccountView()
{
    // The dialog goes before the lease is released, because with nothing pending the release
    // deletes the worker at once.
    m_setPwdView.reset();
    m_settings.reset();
    // The pointer is null if the application's exit has already deleted the lease, and the worker
    // with it.
    if (m_lease)
        m_lease->Release();
}

void AccountView::OpenPasswordDialog()
{
    // A visible dialog is only brought to the front, which keeps what the user has typed. A closed
    // one is merely hidden, so it is replaced below by a new, empty form.
    if (m_setPwdView && !m_setPwdView->isHidden()) {
        m_setPwdView->raise();
        return;
    }
    // Deleting the old dialog also removes its connections, so the worker's answers no longer
    // reach it.
    m_setPwdView.reset();
    m_setPwdView = QSharedPointer<AccountSetPwdView>::create(m_userName);
    // Modality and flags are set before show(): a change of modality has no effect on a visible
    // window, and setWindowFlags() hides one.
    m_setPwdView->setWindowModality(Qt::ApplicationModal);
    m_setPwdView->setWindowFlags(m_setPwdView->windowFlags() | Qt::Dialog);
    if (QWidget* window = parentWidget()) {
        // The dialog has no parent, so it is centred by hand over the panel's parent. A parent of
        // 1000 x 700 gives (150, 90), which is then mapped to screen coordinates.
        const QPoint middle((window->width() - m_setPwdView->width()) / 2,
                            (window->height() - m_setPwdView->height()) / 2);
        m_setPwdView->move(window->mapToGlobal(middle));
    }
    m_setPwdView->show();
    m_setPwdView->raise();

    AccountSetPwdView* dialog = m_setPwdView.data();
    // Without a parent link the dialog wouldn't follow the panel, so the panel's closing has to
    // close it explicitly.
    connect(this, &AccountView::closed, dialog, &QWidget::close);
    connect(dialog, &AccountSetPwdView::sigUpdatePassword, this,
            [this](const QString& oldPwd, const QString& newPwd) {
                emit sigUpdatePassword(m_userId, m_accessToken, oldPwd, newPwd);
            });
    connect(m_worker, &AccountLoginSystem::sigUpdatePasswordFinsih, dialog,
            &AccountSetPwdView::onUpdatePasswordResult);
}

void AccountView::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so the main window, whose press closes the panel, never hears it.
    event->accept();
}

void AccountView::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    // The rings are painted first, and the white card then covers the area inside the shadow
    // margin.
    QYkWidget::PaintShadowRings(painter, size(), m_shadowWidth, m_radius);
    painter.setBrush(QColor(QStringLiteral("#ffffff")));
    painter.drawRoundedRect(QRect(m_shadowWidth, m_shadowWidth, width() - 2 * m_shadowWidth,
                                  height() - 2 * m_shadowWidth),
                            m_radius, m_radius);
}

void AccountView::closeEvent(QCloseEvent* event)
{
    // Sent while the panel is still whole; WA_DeleteOnClose deletes it only after this handler has
    // accepted the close.
    emit closed();
    QWidget::closeEvent(event);
}
