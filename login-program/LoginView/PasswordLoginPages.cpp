// The phone and e-mail log-in pages: one form each, typed and automatic log-in, the keys of a
// successful log-in and the hand-over to the main program.
#include "LoginView.h"

#include "CompositeWidget.h"
#include "PageParts.h"
#include "StoredPassword.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Line.h"
#include "widgets/SItem.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

QYkWidget::CheckBox* SelectBox()
{
    return new QYkWidget::CheckBox(QStringLiteral(":/UI/login_icon_unselect_nor.png"),
                                   QStringLiteral(":/UI/login_icon_select_nor.png"));
}

}  // namespace

void LoginView::initPhoneLoginPage()
{
    BuildPasswordPage(LoginKind::Phone);
}

void LoginView::initMailLoginPage()
{
    BuildPasswordPage(LoginKind::Mail);
}

// Runs once for each kind. The widgets stay locals while the form is laid out, and only near the
// end are those that later methods need put in the phone or mail members. Of number and address
// one stays null, so each use of them has to sit behind a test of phone.
void LoginView::BuildPasswordPage(LoginKind kind)
{
    const bool phone = kind == LoginKind::Phone;
    // Language 2 gets 315 px instead of 286 for the separators and the button, and taller rows for
    // the small texts. A missing setting counts as 0 and so takes the narrow form. The value is
    // read only while the page is built, so a later change of the setting doesn't resize it.
    const bool english = m_settings->value(QStringLiteral("AppLanguage/language"), 0).toInt() == 2;
    const int width = english ? 315 : 286;
    auto* form = new QYkWidget::VBLayout;

    auto* qrRow = new QYkWidget::HBLayout;
    auto* qrIcon = new QYkWidget::IButton(QStringLiteral(":/UI/login_icon_QRcode.png"));
    qrIcon->setFixedSize(38, 38);
    qrRow->addWidget(qrIcon);
    qrRow->addItem(phone ? static_cast<QSpacerItem*>(new QSpacerItem(0, 38, QSizePolicy::Expanding, QSizePolicy::Fixed))
                         : new QYkWidget::FSItem);
    form->addLayout(qrRow);

    auto* phoneTab = PageParts::Tab(tr("手机号登录"), phone ? 14 : 16);
    auto* mailTab = PageParts::Tab(tr("邮箱登录"), phone ? 16 : 14);
    form->addLayout(PageParts::TabRow(phoneTab, mailTab, phone, 40));
    form->addItem(new QYkWidget::VSItem(45));

    // Account input: country code and number, or the address.
    auto* noSpace = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\s]*$")), this);
    CompositeWidget* number = nullptr;
    QYkWidget::TextInput* address = nullptr;
    if (phone) {
        number = new CompositeWidget(this);
        number->setFixedHeight(30);
        number->SetPlaceholderText(tr("请输入手机号"));
        // Accepts digits with at least one that isn't zero, or an empty field through the second
        // branch: 0138 matches, 000 does not.
        number->SetValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("(^[0-9]*[1-9][0-9]*$)|^[\n]*$")), this));
        form->addWidget(number);
    } else {
        address = new QYkWidget::TextInput;
        address->setFixedHeight(30);
        address->setPlaceholderText(tr("请输入邮箱"));
        address->SetPadding(8, 0);
        // With input methods off, the address comes straight from the keyboard and not from a
        // composition window.
        address->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Refuses white space anywhere, so "a b" can't be entered. The same validator object also
        // serves the password field below; the view owns it, not either field.
        address->setValidator(noSpace);
        form->addWidget(address);
    }
    form->addWidget(PageParts::Separator(width));
    form->addItem(new QYkWidget::VSItem(10));

    auto* password = new QYkWidget::TextInput;
    if (phone)
        password->setFixedWidth(width);
    password->setFixedHeight(30);
    password->setPlaceholderText(tr("请输入密码"));
    password->setValidator(noSpace);
    password->setAttribute(Qt::WA_InputMethodEnabled, false);
    password->SetPadding(8, 40);
    password->setEchoMode(QLineEdit::Password);
    password->setMaxLength(40);
    // This layout is installed on the password field itself, which makes the eye box a child drawn
    // inside the field. The expanding spacer pushes it to the right end, 10 px from the edge.
    auto* eyeRow = new QYkWidget::HBLayout(password);
    eyeRow->addItem(new QSpacerItem(0, 30, QSizePolicy::Expanding, QSizePolicy::Fixed));
    auto* eye = new QYkWidget::CheckBox(QStringLiteral(":/UI/login_icon_pwshow_nor.png"),
                                        QStringLiteral(":/UI/login_icon_pwhide_nor.png"));
    eyeRow->addWidget(eye);
    eyeRow->addItem(new QYkWidget::HSItem(10));
    form->addWidget(password);
    form->addWidget(PageParts::Separator(width));
    form->addItem(new QYkWidget::VSItem(10));

    auto* optionsRow = new QYkWidget::HBLayout;
    auto* autoLoginBox = SelectBox();
    optionsRow->addWidget(autoLoginBox);
    optionsRow->addItem(new QYkWidget::SItem(10, 12));
    auto* autoLoginText = new QYkWidget::Text(tr("自动登录"));
    autoLoginText->SetFontSize(12);
    autoLoginText->SetColor(QColor(QStringLiteral("#0080ff")));
    autoLoginText->SetFixedHeight(english ? 16 : 14);
    optionsRow->addWidget(autoLoginText);
    optionsRow->addItem(new QSpacerItem(0, 12, QSizePolicy::Expanding, QSizePolicy::Fixed));
    auto* forgotLink = PageParts::LinkButton(tr("忘记密码"), 12);
    optionsRow->addWidget(forgotLink);
    form->addLayout(optionsRow);
    form->addItem(new QYkWidget::VSItem(8));

    // A single space stands for "no message"; BackFromQRCodePage puts the same text back.
    auto* hint = new QYkWidget::Text(QStringLiteral(" "));
    hint->SetFontSize(12);
    hint->SetFixedHeight(english ? 16 : 12);
    hint->SetColor(QColor(QStringLiteral("#F22929")));
    AddMoveWidget(hint);
    form->addWidget(hint);
    form->addItem(new QYkWidget::VSItem(27));

    auto* loginButton = new QYkWidget::TButton(tr("登录"));
    loginButton->setFixedSize(width, 48);
    loginButton->SetFontSize(16);
    // Nothing is filled in yet, so the button starts disabled. The Update...LoginButton method of
    // this kind decides anew on each change of a field or of the agreement box.
    loginButton->SetDisabled(true, false);
    form->addWidget(loginButton);
    form->addItem(new QYkWidget::VSItem(10));

    auto* agreementRow = new QYkWidget::HBLayout;
    agreementRow->addItem(new QYkWidget::HSItem(42));
    auto* agreementBox = SelectBox();
    agreementRow->addWidget(agreementBox);
    agreementRow->addItem(new QYkWidget::HSItem(10));
    auto* readText = new QYkWidget::Text(tr("阅读并通过"));
    readText->SetFontSize(14);
    readText->SetFixedHeight(20);
    agreementRow->addWidget(readText);
    auto* agreementLink = PageParts::LinkButton(tr("Vyrano使用协议"), 14);
    agreementRow->addWidget(agreementLink);
    agreementRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    form->addLayout(agreementRow);

    // The stack shows pages by index, and a stacked layout numbers them in the order they are
    // added. The init methods must therefore run in the order of PhoneLoginPage, MailLoginPage and
    // the other page constants, or the buttons would open the wrong page.
    m_loginStack->addWidget(BuildPageFrame(form));

    // The auto-login box follows the stored flag: "1" phone, "2" e-mail.
    const QString autoFlagKey = QStringLiteral("AutoFlag/autoFlag");
    // An alias for the view's own member, so the click handler below can still use it after this
    // function has returned, and the finish handlers read the same flag.
    bool& wish = phone ? m_phoneAutoLoginWish : m_mailAutoLoginWish;
    if (m_settings->contains(autoFlagKey)) {
        // Only the page whose number is stored takes the wish: with "2" the phone page compares 2
        // with 1 and stays clear, while the e-mail page ticks its box and sets m_autoLoginKind to
        // AutoMail.
        wish = m_settings->value(autoFlagKey).toInt() == (phone ? 1 : 2);
        autoLoginBox->SetChecked(wish);
        if (wish)
            m_autoLoginKind = phone ? AutoPhone : AutoMail;
    } else {
        // On a first start the page built first writes false. The page built second then finds the
        // key, reads it as 0, which is neither 1 nor 2, and leaves its box clear as well.
        m_settings->setValue(autoFlagKey, false);
    }

    // Names the end-to-end tests find the page's parts by.
    const QString prefix = phone ? QStringLiteral("phone") : QStringLiteral("mail");
    (phone ? static_cast<QWidget*>(number) : address)->setObjectName(prefix + "Account");
    password->setObjectName(prefix + "Password");
    autoLoginBox->setObjectName(prefix + "AutoLoginBox");
    agreementBox->setObjectName(prefix + "AgreementBox");
    loginButton->setObjectName(prefix + "LoginButton");
    hint->setObjectName(prefix + "Hint");

    if (phone) {
        m_phoneInput = number;
        m_phonePassword = password;
        m_phoneAutoLoginBox = autoLoginBox;
        m_phoneAgreementBox = agreementBox;
        m_phoneLoginButton = loginButton;
        m_phoneHint = hint;
        connect(number, &CompositeWidget::textChanged, this, &LoginView::UpdatePhoneLoginButton);
        connect(password, &QLineEdit::textChanged, this, &LoginView::UpdatePhoneLoginButton);
        // Joins a signal to a signal: ticking the box makes the number field announce a text
        // change, and that runs UpdatePhoneLoginButton through the connection above.
        connect(agreementBox, &QYkWidget::CheckBox::checkedChanged, number, &CompositeWidget::textChanged);
        connect(loginButton, &QAbstractButton::clicked, this, &LoginView::StartPhoneLogin);
        connect(password, &QLineEdit::returnPressed, this, &LoginView::StartPhoneLogin);
        connect(number, &CompositeWidget::returnPressed, password, [password] { password->setFocus(); });
        // The number field has a drop-down list; a mouse press reported by the window closes it.
        connect(this, &QYkWidget::Window::sigMousePress, number, &DropDownInput::HidePopup);
        connect(this, &LoginView::sigPhoneLogin, m_loginSystem.get(), &LoginSystem::PhoneLogin);
        connect(m_loginSystem.get(), &LoginSystem::phoneLoginFinished, this, &LoginView::OnPhoneLoginFinished);
    } else {
        m_mailInput = address;
        m_mailPassword = password;
        m_mailAutoLoginBox = autoLoginBox;
        m_mailAgreementBox = agreementBox;
        m_mailLoginButton = loginButton;
        m_mailHint = hint;
        connect(address, &QLineEdit::textChanged, this, &LoginView::UpdateMailLoginButton);
        connect(password, &QLineEdit::textChanged, this, &LoginView::UpdateMailLoginButton);
        connect(agreementBox, &QYkWidget::CheckBox::checkedChanged, this, &LoginView::UpdateMailLoginButton);
        connect(loginButton, &QAbstractButton::clicked, this, [this] { StartMailLogin(true); });
        connect(password, &QLineEdit::returnPressed, this, [this] { StartMailLogin(false); });
        connect(address, &QLineEdit::returnPressed, password, [password] { password->setFocus(); });
        connect(this, &LoginView::sigMailLogin, m_loginSystem.get(), &LoginSystem::MailLogin);
        connect(m_loginSystem.get(), &LoginSystem::mailLoginFinished, this, &LoginView::OnMailLoginFinished);
    }

    // The wish is flipped rather than read from the box, which works because SetChecked above
    // started both from the same value. Clearing it stores "0" at once. Setting it stores nothing
    // yet: the flag and the password are written together by StoreLoginKeys after a log-in has
    // succeeded.
    connect(autoLoginBox, &QAbstractButton::clicked, this, [this, &wish] {
        wish = !wish;
        if (!wish)
            m_settings->setValue(QStringLiteral("AutoFlag/autoFlag"), QStringLiteral("0"));
    });
    connect(eye, &QYkWidget::CheckBox::checkedChanged, password,
            [eye, password] { password->setEchoMode(eye->IsChecked() ? QLineEdit::Normal : QLineEdit::Password); });
    // Records where the user came from, so that BackFromQRCodePage can return to this page. Like
    // the other page switches here, it does nothing while a log-in request is running.
    connect(qrIcon, &QAbstractButton::clicked, this, [this, phone] {
        if (m_loginRequesting)
            return;
        m_qrReturnPage = phone ? PhoneLoginPage : MailLoginPage;
        m_loginStack->setCurrentIndex(QRLoginPage);
    });
    // Only the tab of the other page is connected; a click on the current page's own tab changes
    // nothing.
    connect(phone ? mailTab : phoneTab, &QAbstractButton::clicked, this, [this, phone] {
        if (!m_loginRequesting)
            m_loginStack->setCurrentIndex(phone ? MailLoginPage : PhoneLoginPage);
    });
    connect(forgotLink, &QAbstractButton::clicked, this, [this, phone] {
        if (!m_loginRequesting)
            m_loginStack->setCurrentIndex(phone ? PhoneResetPage : MailResetPage);
    });
    connect(agreementLink, &QAbstractButton::clicked, this, &LoginView::ShowAgreement);
}

// Works out the state from all three inputs each time, so it doesn't matter which of them changed
// or in what order. A password of 5 characters keeps the button disabled, one of 6 is enough once
// the number is there and the agreement is ticked.
void LoginView::UpdatePhoneLoginButton()
{
    const bool ready = !m_phoneInput->GetText().isEmpty() && m_phonePassword->text().size() >= 6 &&
                       m_phoneAgreementBox->IsChecked();
    m_phoneLoginButton->SetDisabled(!ready, true);
}

void LoginView::UpdateMailLoginButton()
{
    const bool ready =
        !m_mailInput->text().isEmpty() && m_mailPassword->text().size() >= 6 && m_mailAgreementBox->IsChecked();
    m_mailLoginButton->SetDisabled(!ready, true);
}

// Lets one request out at a time. m_loginRequesting goes up here and comes down in
// OnPhoneLoginFinished; the e-mail and QR pages look at the same flag, so they also hold still
// until the answer is in.
void LoginView::StartPhoneLogin()
{
    if (m_loginRequesting)
        return;
    if (m_phonePassword->text().isEmpty() || m_phoneInput->GetText().isEmpty()) {
        m_phoneHint->SetText(tr("请输入帐号或密码!"));
        return;
    }
    m_phoneHint->SetText(tr("登录中"));
    // The country code and the number are joined without a separator: a code of 86 and a number of
    // 138001 go out as 86138001.
    emit sigPhoneLogin(m_phoneInput->GetCode() + m_phoneInput->GetText(), m_phonePassword->text(), true);
    m_loginRequesting = true;
}

bool LoginView::IsMailAddress(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9._%-]+@([a-zA-Z0-9.-]+\\.)+[a-zA-Z]{2,4}$"));
    return pattern.match(text).hasMatch();
}

void LoginView::StartMailLogin(bool checkFormat)
{
    if (m_loginRequesting)
        return;
    if (checkFormat && !IsMailAddress(m_mailInput->text())) {
        m_mailHint->SetText(tr("邮箱号格式错误!"));
        return;
    }
    m_mailHint->SetText(tr("登录中"));
    emit sigMailLogin(m_mailInput->text(), m_mailPassword->text(), true);
    m_loginRequesting = true;
}

// Runs for typed and automatic log-ins alike. The request flag is lowered first, on success and on
// failure, since otherwise the page would refuse the next attempt.
void LoginView::OnPhoneLoginFinished(bool isSuc, QString error)
{
    m_loginRequesting = false;
    if (!isSuc) {
        // Ends the automatic log-in. StoreLoginKeys keeps no password while this flag is set, so a
        // typed log-in after the failure can store its own again.
        m_autoLogining = false;
        m_phoneHint->SetText(tr("%1!").arg(error));
        return;
    }
    const QString number = m_phoneInput->GetText();
    // The stored user ID has a plus sign between code and number, as in 86+138001, unlike the
    // joined form sent with the request. Whoever reads AutoUserInfo/userID has to expect that
    // form.
    StoreLoginKeys(LoginKind::Phone, m_phoneAutoLoginWish, number, m_phoneInput->GetCode() + "+" + number);
    HandOverToMain(LoginKind::Phone, m_loginSystem->GetAccessToken(), m_loginSystem->GetUserId());
}

void LoginView::OnMailLoginFinished(bool isSuc, QString error)
{
    m_loginRequesting = false;
    if (!isSuc) {
        m_autoLogining = false;
        m_mailHint->SetText(QStringLiteral("%1!").arg(error));
        return;
    }
    const QString address = m_mailInput->text();
    // For e-mail the address serves both as the account and as the stored user ID.
    StoreLoginKeys(LoginKind::Mail, m_mailAutoLoginWish, address, address);
    HandOverToMain(LoginKind::Mail, m_loginSystem->GetAccessToken(), m_loginSystem->GetUserId());
}

// Writes what the next start reads back. The last four keys are updated by each successful phone
// or e-mail log-in; the automatic log-in keys only under the condition below.
void LoginView::StoreLoginKeys(LoginKind kind, bool wished, const QString& account, const QString& storedUserId)
{
    const bool phone = kind == LoginKind::Phone;
    // An automatic log-in was made from the stored keys, so writing them again is skipped. Without
    // the wish the old keys are left as they are; unticking the box has already set the flag to
    // "0".
    if (wished && !m_autoLogining) {
        // The account goes into the encryption together with the password, so reading the password
        // back takes the same account text, for a phone the number without its country code.
        const QByteArray stored = EncryptStoredPassword(m_loginSystem->GetPasswordEnc(), account);
        m_settings->setValue(QStringLiteral("AutoFlag/autoFlag"), phone ? QStringLiteral("1") : QStringLiteral("2"));
        m_settings->setValue(QStringLiteral("AutoUserInfo/userID"), storedUserId);
        m_settings->setValue(QStringLiteral("AutoUserInfo/password"), stored);
    }
    m_settings->setValue(QStringLiteral("LoginUserInfo/userName"), account);
    m_settings->setValue(QStringLiteral("LoginUserInfo/QRuserName"), account);
    // The type is 0 for phone and 1 for e-mail, whereas the automatic log-in flag above counts
    // them as 1 and 2.
    m_settings->setValue(QStringLiteral("LoginType/loginType"), phone ? 0 : 1);
    m_settings->setValue(QStringLiteral("LoginOutType/type"), 0);
}
