/*
 * Runs the window from start to hand-over: it creates the workers, builds the pages, picks the
 * first page from the settings, then either logs in with stored keys or fills in the last account.
 * Page code and handlers share m_settings, m_loginRequesting and m_autoLogining, and a request
 * sets its flags before its signal goes out. Network errors clear those flags, or re-arm the
 * country code request with a growing delay. A successful log-in ends in HandOverToMain, which
 * runs once, starts the main program and leaves this one. Timer events serve both the QR polling
 * and the code countdowns.
 */
#include "LoginView.h"

#include "CompositeWidget.h"
#include "StoredPassword.h"
#include "accounttexts/AccountTexts.h"
#include "appcommon/AppSettings.h"
#include "appcommon/HandOver.h"
#include "appcommon/SharedWord.h"
#include "utility/Base64.h"
#include "utility/Config.h"
#include "utility/Net.h"
#include "utility/NetworkAdapters.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"

#include <QDebug>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimerEvent>
#include <QUrl>
#include <QWebEngineView>

#include <atomic>

namespace {

// Atomic because SetLogging may be called from any thread, while HandOverToMain reads the value on
// the GUI thread.
std::atomic<bool> g_logging{false};

// The function-local static is built on first use, so a source can be set without depending on the
// initialisation order of globals.
std::function<QString()>& ClientIdSource()  // GUI thread only
{
    static std::function<QString()> source;
    return source;
}

// Upper limit of the doubling in OnLoginNetworkError: the waits are 3000, 6000, 12000, 24000 and
// from then on 30000 ms.
constexpr int kCountryCodeRetryMaxMs = 30000;

}  // namespace

void LoginView::SetLogging(bool on)
{
    g_logging = on;
}

void LoginView::SetClientIdSource(std::function<QString()> source)
{
    ClientIdSource() = std::move(source);
}

LoginView::LoginView(QWidget* parent) : QYkWidget::Window(QSize(903, 483), parent)
{
    // The workers have to exist before initLoginPage, which connects signals to the raw pointers
    // it gets from them.
    m_loginSystem = std::make_unique<LoginSystem>();
    m_registerSystem = std::make_unique<RegisterSystem>();
    m_resetSystem = std::make_unique<ResetSystem>();
    m_qrLoginSystem = std::make_unique<QRLoginSystem>();
    m_agreementUrl = QString::fromStdString(YK::Utility::Config::Text(
        "agreement.pageUrl", "http://agreement.quintavo.invalid/Agreement/index.php"));

    // Closing deletes the object, so the window must be created with new, not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Vyr登录"));
    setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    SetBackgroundColor(QStringLiteral("#ffffff"));
    SetFixedSize(903, 483);

    // Opened before LoadAgreement, which reads the language from it. The shared pointer takes over
    // the object that the released owner gave up.
    m_settings = QSharedPointer<QSettings>(AppSettings::Open().release());
    // The web engine sets environment variables when it first starts, so it starts before
    // the first request puts a worker thread to reading the environment.
    LoadAgreement();
    m_topStack = new QYkWidget::SLayout;
    AddLayout(m_topStack);
    initLoginPage();
    initRegisterPage();
    m_topStack->setCurrentIndex(LoginContainer);
    // Connected after the first index is set, so building the window does not trigger the clean-up
    // in OnTopStackChanged.
    connect(m_topStack, &QStackedLayout::currentChanged, this, &LoginView::OnTopStackChanged);

    if (!m_settings->contains(QStringLiteral("LoginOutType/type")))
        m_settings->setValue(QStringLiteral("LoginOutType/type"), 0);
    const int loginOutType = m_settings->value(QStringLiteral("LoginOutType/type"), 0).toInt();
    if (!m_settings->contains(QStringLiteral("AppLanguage/language")))
        m_settings->setValue(QStringLiteral("AppLanguage/language"), 0);
    // Until this line m_language holds its initial 0, also while the pages are being built.
    m_language = m_settings->value(QStringLiteral("AppLanguage/language"), 0).toInt();
    // Type 0 lets the language decide: language 2 opens the e-mail page, others the phone page. An
    // unknown type keeps the phone page that initLoginPage selected.
    switch (loginOutType) {
    case 0: m_loginStack->setCurrentIndex(m_language == 2 ? MailLoginPage : PhoneLoginPage); break;
    case 1: m_loginStack->setCurrentIndex(PhoneLoginPage); break;
    case 2: m_loginStack->setCurrentIndex(MailLoginPage); break;
    default: break;
    }

    // Each network failure arms the timer for one more request; without single shot it would keep
    // asking after the list had arrived.
    m_countryCodeRetry.setSingleShot(true);
    connect(&m_countryCodeRetry, &QTimer::timeout, this, &LoginView::sigGetCountryCode);
    emit sigGetCountryCode();
    // This comes after the page choice and can override it: with type 2 the e-mail page is
    // selected, but a stored loginType of 0 makes RestoreAccount go back to the phone page.
    if (m_autoLoginKind == AutoPhone || m_autoLoginKind == AutoMail)
        StartAutoLogin();
    else
        RestoreAccount();
}

LoginView::~LoginView()
{
    if (m_sharedWord)
        m_sharedWord->Write(0);
    // Releasing the members by hand fixes the order and ends the workers while the window's child
    // widgets still exist; QWidget's destructor deletes those later.
    m_settings.reset();
    m_agreementView.reset();
    m_qrLoginSystem.reset();
    m_resetSystem.reset();
    m_registerSystem.reset();
    m_loginSystem.reset();
}

int LoginView::TopIndex() const
{
    return m_topStack->currentIndex();
}

int LoginView::LoginIndex() const
{
    return m_loginStack->currentIndex();
}

QString LoginView::ReadClientId()
{
    const auto& source = ClientIdSource();
    return source ? source() : QString::fromStdString(YK::Utility::NetworkAdapters::FirstMac());
}

bool LoginView::IsPasswordRuleMet(const QString& password)
{
    return IsPasswordValid(password);
}

void LoginView::StartAutoLogin()
{
    const QString userIdKey = QStringLiteral("AutoUserInfo/userID");
    const QString passwordKey = QStringLiteral("AutoUserInfo/password");
    // Without both keys there is nothing to send; the flag stays clear, so the next typed
    // log-in with the box ticked stores them.
    if (!m_settings->contains(userIdKey) || !m_settings->contains(passwordKey)) {
        RestoreAccount();
        return;
    }
    // From here an answer belongs to an automatic log-in; OnLoginNetworkError clears the flag when
    // the request fails.
    m_autoLogining = true;
    const QString storedUserId = m_settings->value(userIdKey).toString();
    const QByteArray storedPassword = m_settings->value(passwordKey).toString().toLatin1();
    if (m_autoLoginKind == AutoPhone) {
        qDebug() << "phone login";
        m_loginStack->setCurrentIndex(PhoneLoginPage);
        // The stored id holds the country code, a plus and the number: "86+123" puts "123" in the
        // field and sends "86123" as the user name. Without a plus, indexOf gives -1 and mid(0)
        // keeps the whole text.
        m_phoneInput->SetText(storedUserId.mid(storedUserId.indexOf(QLatin1Char('+')) + 1));
        m_phoneHint->SetText(tr("登录中"));
        // Decryption takes the account text from the field, so the field must be filled first.
        const QByteArray password = DecryptStoredPassword(storedPassword, m_phoneInput->GetText());
        QString userName = storedUserId;
        userName.remove(QLatin1Char('+'));
        // Set before the emit, because a directly connected slot runs inside it and must already
        // find the request marked as pending.
        m_loginRequesting = true;
        emit sigPhoneLogin(userName, QString::fromLatin1(password), false);
    } else {
        qDebug() << "mail login";
        m_loginStack->setCurrentIndex(MailLoginPage);
        m_mailInput->setText(storedUserId);
        m_mailHint->SetText(tr("登录中"));
        const QByteArray password = DecryptStoredPassword(storedPassword, m_mailInput->text());
        m_loginRequesting = true;
        emit sigMailLogin(storedUserId, QString::fromLatin1(password), false);
    }
}

// Without a stored log-in type neither page nor fields are touched, and a type other than 0 or 1
// is ignored. Changing the page clears passwords and hints but not accounts, so the name set
// afterwards stays.
void LoginView::RestoreAccount()
{
    if (!m_settings->contains(QStringLiteral("LoginType/loginType")))
        return;
    const QString userName = m_settings->value(QStringLiteral("LoginUserInfo/userName")).toString();
    switch (m_settings->value(QStringLiteral("LoginType/loginType")).toInt()) {
    case 0:
        m_loginStack->setCurrentIndex(PhoneLoginPage);
        m_phoneInput->SetText(userName);
        break;
    case 1:
        m_loginStack->setCurrentIndex(MailLoginPage);
        m_mailInput->setText(userName);
        break;
    default: break;
    }
}

QString LoginView::AgreementUrl(int language)
{
    QString code = QStringLiteral("cn");
    switch (language) {
    case 1: code = QStringLiteral("cht"); break;
    case 2: code = QStringLiteral("en"); break;
    case 3: code = QStringLiteral("ko"); break;
    default: break;
    }
    // QJsonObject sorts its keys, so language 2 gives {"appName":"vyr","lang":"en","type":"user"};
    // the line break added below is part of the encoded text. Language 0 and unknown values give
    // "cn".
    QJsonObject param;
    param.insert(QStringLiteral("appName"), QStringLiteral("vyr"));
    param.insert(QStringLiteral("lang"), code);
    param.insert(QStringLiteral("type"), QStringLiteral("user"));
    const std::string text = QJsonDocument(param).toJson(QJsonDocument::Compact).toStdString() + "\n";
    YK::Utility::Base64::Encoder encoder(text);
    const QString base = QString::fromStdString(
        YK::Utility::Config::Text("agreement.pageUrl", "http://agreement.quintavo.invalid/Agreement/index.php"));
    // The two-argument arg() replaces both places in one pass, so a percent sequence in the
    // configured address is not taken for a placeholder.
    return QStringLiteral("%1?param=%2").arg(base, QString::fromStdString(encoder.Result()));
}

void LoginView::LoadAgreement()
{
    // Every call makes a new view and drops this window's hold on the previous one; a caller that
    // kept the pointer from AgreementView() still has the old view.
    m_agreementView = QSharedPointer<QWebEngineView>::create();
    m_agreementView->setWindowModality(Qt::ApplicationModal);
    m_agreementView->setWindowFlags(m_agreementView->windowFlags() | Qt::Dialog);
    m_agreementView->setWindowTitle(tr("Vyrano使用协议"));
    const QUrl url(AgreementUrl(m_settings->value(QStringLiteral("AppLanguage/language"), 0).toInt()));
    // The web engine does its own networking, outside the clients' loopback guard.
    if (YK::Utility::Net::DestinationAllowed(url.host().toStdString()))
        m_agreementView->load(url);
    else
        qDebug() << "agreement page: destination not allowed";
    m_agreementView->hide();
}

void LoginView::ShowAgreement()
{
    // Loading again reads the language afresh, so a changed setting shows. If the destination is
    // refused, the view opens without the page.
    LoadAgreement();
    m_agreementView->show();
}

void LoginView::OnTopStackChanged()
{
    if (m_phoneInput)
        m_phoneInput->HidePopup();
    if (m_phonePassword)
        m_phonePassword->clear();
    if (m_mailPassword)
        m_mailPassword->clear();
    ClearRegisterPages();
}

void LoginView::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    // The poll timer fires once: it is killed and its id zeroed before the check is sent, so a
    // slow answer cannot overlap with another poll.
    if (id == m_qrPollTimerId && id != 0) {
        killTimer(m_qrPollTimerId);
        m_qrPollTimerId = 0;
        emit sigCheckQRCode(m_macText);
        return;
    }
    for (CodeForm* form : {&m_phoneRegForm, &m_mailRegForm, &m_phoneResetForm, &m_mailResetForm})
        if (TickCountdown(*form, id))
            return;
}

void LoginView::OnLoginNetworkError(LoginSystem::NetWorkType type)
{
    switch (type) {
    case LoginSystem::CountryCodeType:
        // The timer starts with the current delay before the doubling, so the first retry waits
        // 3000 ms and not 6000.
        m_countryCodeRetry.start(m_countryCodeRetryMs);
        m_countryCodeRetryMs = qMin(2 * m_countryCodeRetryMs, kCountryCodeRetryMaxMs);
        break;
    case LoginSystem::PhoneLoginType:
        m_loginRequesting = false;
        m_autoLogining = false;
        m_phoneHint->SetText(tr("登录失败,请检查网络!"));
        break;
    case LoginSystem::MailLoginType:
        m_loginRequesting = false;
        m_autoLogining = false;
        m_mailHint->SetText(tr("登录失败,请检查网络!"));
        break;
    }
}

void LoginView::OnGetCountryCodeFinished(bool isSuc, QStringList codeList, QStringList nameList)
{
    if (!isSuc) {
        qDebug() << "get Country code failed";
        return;
    }
    // A delivered list puts the delay back to its start value, so a later failure begins with
    // short waits again.
    m_countryCodeRetryMs = 3000;
    m_phoneInput->SetComboList(codeList, nameList);
}

// The order matters: settings are written out before the main program starts, and m_settings is
// released just before the exit, so nothing after that may use it. A second call returns at once,
// which keeps two answers from starting two main programs.
void LoginView::HandOverToMain(LoginKind kind, const QString& token, const QString& userId)
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    // Stops a waiting poll, so no further QR check goes out during the hand-over.
    if (m_qrPollTimerId != 0) {
        killTimer(m_qrPollTimerId);
        m_qrPollTimerId = 0;
    }
    // Type 0 makes the next start choose its page by language, unless RestoreAccount finds a
    // stored log-in type.
    if (kind == LoginKind::QR)
        m_settings->setValue(QStringLiteral("LoginOutType/type"), 0);
    // The main program reads the store as soon as it starts.
    m_settings->sync();
    const QStringList args = {QStringLiteral("-M"), QStringLiteral("L"), QStringLiteral("-UI"), userId,
                              QStringLiteral("-LOG"), g_logging ? QStringLiteral("1") : QStringLiteral("0")};
    qDebug() << "login succeeded, starting the main program with" << args;
    if (kind == LoginKind::Mail)
        m_mailHint->SetText(QStringLiteral("登录成功"));
    if (m_sharedWord)
        m_sharedWord->Write(0);
    QProcessEnvironment env = HandOver::SiblingEnvironment();
    // The token travels in the child's environment and not in args, which are written to the log
    // above.
    env.insert(QStringLiteral("VYR_ACCESS_TOKEN"), token);
    HandOver::StartSibling(QStringLiteral("Vyr"), args, env);
    if (kind == LoginKind::Phone)
        m_phoneHint->SetText(QStringLiteral("登录成功"));
    m_settings.reset();
    HandOver::Exit(0);
}
