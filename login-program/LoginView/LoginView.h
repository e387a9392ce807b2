#pragma once
// The login program's only window: the log-in container (phone, e-mail and QR log-in, the two
// reset pages) and the register container in one top stack, the four workers, the automatic
// log-in with the stored keys, the user agreement and the hand-over to the main program.
// Pages are built by LoginView's init...Page methods; their widgets are members here.
// GUI thread only.
#include "widgets/Window.h"

#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QSharedPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "LoginSystem.h"
#include "QRLoginSystem.h"
#include "RegisterSystem.h"
#include "ResetSystem.h"

class CompositeWidget;
class LoadingWidget;
class LoginTextHintWidget;
class QValidator;
class RegionCompositeWidget;
class QWebEngineView;
class SharedWord;

namespace QYkWidget {
class CheckBox;
class IButton;
class Image;
class SLayout;
class TButton;
class Text;
class TextInput;
class VBLayout;
class Widget;
}  // namespace QYkWidget

class LoginView : public QYkWidget::Window {
    Q_OBJECT

public:
    // Log-in stack pages.
    enum LoginPage { PhoneLoginPage = 0, MailLoginPage = 1, QRLoginPage = 2, PhoneResetPage = 3, MailResetPage = 4 };
    // Top stack pages.
    enum TopPage { LoginContainer = 0, RegisterContainer = 1 };
    // The auto-login kind: none, phone, e-mail.
    enum AutoLoginKind { AutoPhone = 0, AutoMail = 1, AutoNone = 2 };
    // Register stack pages.
    enum RegisterPage { PhoneRegisterPage = 0, MailRegisterPage = 1 };
    // QR stack pages.
    enum QRPanel { QRLoading = 0, QRShown = 1, QRFault = 2 };

    // The widgets of a register or reset page: an account (number or e-mail address), a
    // password, a verification code sent to the account, and the buttons that send them.
    struct CodeForm {
        bool reset = false;
        CompositeWidget* number = nullptr;        // phone pages
        QYkWidget::TextInput* mail = nullptr;     // e-mail pages
        RegionCompositeWidget* region = nullptr;  // register pages
        QYkWidget::TextInput* password = nullptr;
        QYkWidget::CheckBox* eye = nullptr;
        QYkWidget::TextInput* code = nullptr;
        QYkWidget::TButton* getCode = nullptr;
        QYkWidget::Text* hint = nullptr;
        QYkWidget::TButton* submit = nullptr;
        QYkWidget::TButton* back = nullptr;
        QYkWidget::TButton* otherTab = nullptr;   // register pages: the other register page
        int timerId = 0;                          // the running countdown, 0 when none
        int* countdown = nullptr;                 // the window's phone or e-mail countdown value

        // The number with its country code's digits in front, or the address as typed.
        QString Account() const;
        // The number without its country code, or the address.
        QString AccountText() const;
        void Clear() const;
    };

    // GUI thread. The program creates it without a parent.
    explicit LoginView(QWidget* parent = nullptr);
    // GUI thread. Clears the shared word, then ends the workers in reverse order.
    ~LoginView() override;

    // GUI thread. The word the window takes back when asked, cleared at hand-over and close.
    void SetSharedWord(SharedWord* word) { m_sharedWord = word; }
    // Any thread, before the window exists. Whether the program writes its log; the main
    // program then writes one too.
    static void SetLogging(bool on);
    // GUI thread, before the window exists. Where the QR log-in's client id (the MAC text of the
    // first usable adapter) comes from; empty restores the adapter list.
    static void SetClientIdSource(std::function<QString()> source);
    // GUI thread, before the window exists. The get-code countdown's tick; 0 restores 1000 ms.
    // Tests stretch it to send every tick themselves.
    static void SetCountdownTickMs(int ms);
    // Any thread. The password rule of the register and reset pages.
    static bool IsPasswordRuleMet(const QString& password);
    // Any thread. Whether the e-mail page's log-in button accepts text as an address.
    static bool IsMailAddress(const QString& text);
    // Any thread. The agreement page's address for language (the "AppLanguage/language" value).
    static QString AgreementUrl(int language);

    // GUI thread. Opens the user agreement.
    void ShowAgreement();

    // For the pages and tests.
    int TopIndex() const;
    int LoginIndex() const;
    QString ClientId() const { return m_macText; }
    bool IsAutoLoggingIn() const { return m_autoLogining; }
    QSharedPointer<QWebEngineView> AgreementView() const { return m_agreementView; }
    CompositeWidget* PhoneInput() const { return m_phoneInput; }
    QYkWidget::TextInput* PhonePassword() const { return m_phonePassword; }
    QYkWidget::CheckBox* PhoneAutoLoginBox() const { return m_phoneAutoLoginBox; }
    QYkWidget::CheckBox* PhoneAgreementBox() const { return m_phoneAgreementBox; }
    QYkWidget::TButton* PhoneLoginButton() const { return m_phoneLoginButton; }
    QYkWidget::Text* PhoneHint() const { return m_phoneHint; }
    QYkWidget::TextInput* MailInput() const { return m_mailInput; }
    QYkWidget::TextInput* MailPassword() const { return m_mailPassword; }
    QYkWidget::CheckBox* MailAutoLoginBox() const { return m_mailAutoLoginBox; }
    QYkWidget::CheckBox* MailAgreementBox() const { return m_mailAgreementBox; }
    QYkWidget::TButton* MailLoginButton() const { return m_mailLoginButton; }
    QYkWidget::Text* MailHint() const { return m_mailHint; }
    int CountryCodeRetryMs() const { return m_countryCodeRetryMs; }
    int QRPanelIndex() const;
    QPixmap QRPixmap() const { return m_qrPixmap; }
    QYkWidget::TButton* QRRefreshButton() const { return m_qrRefreshButton; }
    QYkWidget::IButton* QRBackButton() const { return m_qrBackButton; }
    int QRPollTimerId() const { return m_qrPollTimerId; }
    int QRPollCount() const { return m_qrPollCount; }
    int RegisterIndex() const;
    const CodeForm& PhoneRegisterForm() const { return m_phoneRegForm; }
    const CodeForm& MailRegisterForm() const { return m_mailRegForm; }
    const CodeForm& PhoneResetForm() const { return m_phoneResetForm; }
    const CodeForm& MailResetForm() const { return m_mailResetForm; }
    LoginTextHintWidget* RegisterToast() const { return m_registerToast; }

signals:
    void sigGetCountryCode();
    void sigPhoneLogin(QString username, QString password, bool isEnc = true);
    void sigMailLogin(QString username, QString password, bool isEnc = true);
    void sigGetQRCode(QString mac);
    void sigCheckQRCode(QString mac);
    void sigMailGetValidCode(QString username, QString language);
    void sigMailReg(QString username, QString password, QString email, QString validCode, QString position);
    void sigPhoneGetValidCode(QString username, QString language);
    void sigPhoneReg(QString username, QString password, QString email, QString validCode, QString position);
    void sigPhoneGetResetValidCode(QString username, QString language);
    void sigPhoneReset(QString username, QString validCode, QString newPassword);
    void sigMailGetResetValidCode(QString username, QString language);
    void sigMailReset(QString username, QString validCode, QString newPassword);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    enum class LoginKind { Phone, Mail, QR };

    // Builders, in build order.
    void initLoginPage();
    void initPhoneLoginPage();
    void initMailLoginPage();
    void initQRCodePage();
    void initPhoneResetPage();
    void initMailResetPage();
    void initRegisterPage();
    void initPhoneRegisterPage();
    void initMailRegisterPage();

    // The MAC text of the first usable adapter, or the test's.
    static QString ReadClientId();
    // The phone or e-mail page: frame, form and reactions.
    void BuildPasswordPage(LoginKind kind);
    // The frame both password pages share: the page with its title bar, the form column
    // between the side margins, and the bottom bar with the register link.
    QYkWidget::Widget* BuildPageFrame(QLayout* form);
    // The picture left of the log-in and register stacks.
    QWidget* NewLoginPicture();
    // A page's title bar: no title, minimise and close; close closes the window.
    QWidget* NewTitleBar(const QString& minImage = QStringLiteral(":/UI/login_minimizes_nor.png"),
                         const QString& closeImage = QStringLiteral(":/UI/login_close_nor.png"), int gap = 15);
    // The grey bar at a log-in page's foot with the register link.
    QWidget* NewRegisterBar(QWidget* page);
    void StartAutoLogin();
    void RestoreAccount();
    void LoadAgreement();

    // QR page.
    void OnGetQRCodeFinished(bool isSuc, QString key);
    void OnCheckQRCodeFinished(bool requestSuc, bool loginSuc);
    void OnQRCodeExpired();
    void OnQRNetworkError(QRLoginSystem::NetWorkType type);
    void ResetQRPollCount();
    void RefreshQRCode();
    void BackFromQRCodePage();
    void ShowQRFault();
    void StartQRPoll();

    // Elements of the register and reset pages.
    int PageLanguage() const;
    QYkWidget::Widget* NewCodePage(QYkWidget::VBLayout*& column);
    QYkWidget::TextInput* NewTextField();
    void AddPasswordRow(CodeForm& form);
    void AddCodeRow(CodeForm& form);
    QYkWidget::Text* NewHint(bool reset, int language);
    // The field rows under each other, each over a separator: first (and the rows between),
    // the password, the code with the hint under it.
    void AddFieldRows(QYkWidget::VBLayout* content, const QList<QWidget*>& first, const CodeForm& form, int width);
    // The button-state rule: a change of the account, of the code or of the password.
    void OnAccountChanged(CodeForm& form);
    void OnCodeOrPasswordChanged(CodeForm& form);
    // The answer to a get-code request: the countdown, or the worker's message.
    void OnCodeSent(CodeForm& form, bool isSuc, const QString& error);
    void StartCountdown(CodeForm& form);
    void StopCountdown(CodeForm& form);
    // One tick of form's countdown; false when id is not its timer.
    bool TickCountdown(CodeForm& form, int id);
    // The connections every register and reset page makes for its fields.
    void ConnectFormFields(CodeForm& form);
    void ShowRegisterToast();
    void OnRegisterPageChanged();
    void OnRegisterNetworkError(RegisterSystem::NetWorkType type);
    void OnResetNetworkError(ResetSystem::NetWorkType type);
    void ClearRegisterPages();
    // The register pages' requests and results.
    void RequestRegisterCode(CodeForm& form);
    void RequestRegistration(CodeForm& form);
    void BuildRegisterPage(CodeForm& form);
    void OnRegistered(CodeForm& form, bool isSuc, const QString& error);
    // The reset pages' requests and results.
    void BuildResetPage(CodeForm& form);
    void RequestResetCode(CodeForm& form);
    void RequestReset(CodeForm& form);
    void OnResetFinished(CodeForm& form, bool isSuc, const QString& error);

    void OnTopStackChanged();
    void ResetValidCodeButtons(int index);
    void OnLoginNetworkError(LoginSystem::NetWorkType type);
    void OnGetCountryCodeFinished(bool isSuc, QStringList codeList, QStringList nameList);
    void OnPhoneLoginFinished(bool isSuc, QString error);
    void OnMailLoginFinished(bool isSuc, QString error);
    void StartPhoneLogin();
    void StartMailLogin(bool checkFormat);
    void UpdatePhoneLoginButton();
    void UpdateMailLoginButton();
    void OpenRegister();
    // Keys of a successful typed or automatic password log-in, in their order.
    void StoreLoginKeys(LoginKind kind, bool wished, const QString& account, const QString& storedUserId);
    void HandOverToMain(LoginKind kind, const QString& token, const QString& userId);

    // Workers, in build order; destroyed in reverse.
    std::unique_ptr<LoginSystem> m_loginSystem;
    std::unique_ptr<RegisterSystem> m_registerSystem;
    std::unique_ptr<ResetSystem> m_resetSystem;
    std::unique_ptr<QRLoginSystem> m_qrLoginSystem;

    SharedWord* m_sharedWord = nullptr;
    QSharedPointer<QSettings> m_settings;
    QYkWidget::SLayout* m_topStack = nullptr;
    QYkWidget::SLayout* m_loginStack = nullptr;
    QYkWidget::SLayout* m_registerStack = nullptr;
    int m_language = 0;
    int m_phoneCountdown = 59;
    int m_mailCountdown = 59;
    bool m_loginRequesting = false;
    bool m_resetRequesting = false;
    bool m_registerRequesting = false;
    QSharedPointer<QWebEngineView> m_agreementView;
    QString m_agreementUrl;
    QString m_macText;
    bool m_autoLogining = false;
    int m_autoLoginKind = AutoNone;
    int m_qrReturnPage = PhoneLoginPage;
    bool m_phoneAutoLoginWish = false;
    bool m_mailAutoLoginWish = false;
    int m_qrPollTimerId = 0;
    int m_qrPollCount = 0;
    CodeForm m_phoneRegForm;
    CodeForm m_mailRegForm;
    CodeForm m_phoneResetForm;
    CodeForm m_mailResetForm;
    LoginTextHintWidget* m_registerToast = nullptr;
    // Country codes without network are asked again after this, doubling up to 30 s.
    int m_countryCodeRetryMs = 3000;
    QTimer m_countryCodeRetry;

    // Phone log-in page.
    CompositeWidget* m_phoneInput = nullptr;
    QYkWidget::TextInput* m_phonePassword = nullptr;
    QYkWidget::CheckBox* m_phoneAutoLoginBox = nullptr;
    QYkWidget::CheckBox* m_phoneAgreementBox = nullptr;
    QYkWidget::TButton* m_phoneLoginButton = nullptr;
    QYkWidget::Text* m_phoneHint = nullptr;

    // E-mail log-in page.
    QYkWidget::TextInput* m_mailInput = nullptr;
    QYkWidget::TextInput* m_mailPassword = nullptr;
    QYkWidget::CheckBox* m_mailAutoLoginBox = nullptr;
    QYkWidget::CheckBox* m_mailAgreementBox = nullptr;
    QYkWidget::TButton* m_mailLoginButton = nullptr;
    QYkWidget::Text* m_mailHint = nullptr;

    // QR page.
    QYkWidget::SLayout* m_qrStack = nullptr;
    LoadingWidget* m_qrLoading = nullptr;
    QYkWidget::Image* m_qrImage = nullptr;
    QPixmap m_qrPixmap;
    QYkWidget::TButton* m_qrRefreshButton = nullptr;
    QYkWidget::IButton* m_qrBackButton = nullptr;
    // Set once the process has been handed over; nothing may start a second hand-over.
    bool m_handedOver = false;
};
