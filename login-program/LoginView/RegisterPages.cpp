// The register container: the picture beside the register stack with the phone and e-mail
// register pages, their requests to the register worker and the success toast.
#include "LoginView.h"

#include "CompositeWidget.h"
#include "PageParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Image.h"
#include "widgets/Line.h"
#include "widgets/LoginTextHintWidget.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QDebug>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// Sets up the container around the two register pages. The toast is a child of the view and not of
// the container, because it has to show over the log-in page after the switch back.
void LoginView::initRegisterPage()
{
    auto* container = new QYkWidget::Widget(this);
    container->setObjectName(QStringLiteral("registerContainer"));
    m_registerToast = new LoginTextHintWidget(tr("注册成功!请登录~"), this);
    m_registerToast->setFixedSize(220, 48);
    auto* row = new QYkWidget::HBLayout(container);
    row->addWidget(NewLoginPicture());
    m_registerStack = new QYkWidget::SLayout;
    row->addLayout(m_registerStack);
    // The phone page is added first and the e-mail page second, which must agree with the values
    // of PhoneRegisterPage and MailRegisterPage.
    initPhoneRegisterPage();
    initMailRegisterPage();
    m_registerStack->setCurrentIndex(MailRegisterPage);
    m_topStack->addWidget(container);

    // Connected only after both pages exist. Adding the first page to an empty stack already
    // changes the current index, and OnRegisterPageChanged uses the fields of both forms.
    connect(m_registerStack, &QStackedLayout::currentChanged, this, &LoginView::OnRegisterPageChanged);
    connect(m_registerSystem.get(), &RegisterSystem::sigNetworkError, this, &LoginView::OnRegisterNetworkError);
}

void LoginView::initPhoneRegisterPage()
{
    // The countdown and the number field have to be set before BuildRegisterPage runs: it takes a
    // form with a number for the phone form and one without for the e-mail form.
    m_phoneRegForm.countdown = &m_phoneCountdown;
    m_phoneRegForm.number = new CompositeWidget(this);
    m_phoneRegForm.number->setFixedHeight(30);
    m_phoneRegForm.number->SetPlaceholderText(tr("请输入手机号"));
    m_phoneRegForm.number->SetValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(^[0-9]*[1-9][0-9]*$)|^[\n]*$")), m_phoneRegForm.number));
    BuildRegisterPage(m_phoneRegForm);

    CodeForm& form = m_phoneRegForm;
    // The country list comes from the log-in worker, not the register worker, and may arrive well
    // after the page was built. On failure the list is left as it was.
    connect(m_loginSystem.get(), &LoginSystem::getCountryCodeFinished, this,
            [this](bool isSuc, QStringList codeList, QStringList nameList) {
                if (isSuc)
                    m_phoneRegForm.number->SetComboList(codeList, nameList);
                else
                    qDebug() << "RegisterPagePhone: get country code failed";
            });
    connect(this, &LoginView::sigPhoneGetValidCode, m_registerSystem.get(), &RegisterSystem::GetPhoneValidCode);
    // Each button passes its own form to a shared method. The form is a member of the view, so the
    // handler needs nothing but this.
    connect(form.getCode, &QAbstractButton::clicked, this, [this] { RequestRegisterCode(m_phoneRegForm); });
    connect(m_registerSystem.get(), &RegisterSystem::phoneGetValidCodeFinished, this,
            [this](bool isSuc, QString error) { OnCodeSent(m_phoneRegForm, isSuc, error); });
    connect(this, &LoginView::sigPhoneReg, m_registerSystem.get(), &RegisterSystem::phoneReg);
    connect(form.submit, &QAbstractButton::clicked, this, [this] { RequestRegistration(m_phoneRegForm); });
    connect(m_registerSystem.get(), &RegisterSystem::phoneRegFinished, this,
            [this](bool isSuc, QString error) { OnRegistered(m_phoneRegForm, isSuc, error); });
}

// Mirrors the phone page, with form.mail set and form.number left null. The methods that take a
// CodeForm tell the two apart by that.
void LoginView::initMailRegisterPage()
{
    const int language = PageLanguage();
    m_mailRegForm.countdown = &m_mailCountdown;
    m_mailRegForm.mail = NewTextField();
    m_mailRegForm.mail->SetPadding(8, 8);
    m_mailRegForm.mail->setFixedWidth(language == 2 ? 315 : 286);
    m_mailRegForm.mail->setPlaceholderText(tr("请输入邮箱地址"));
    m_mailRegForm.mail->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\s]*$")), m_mailRegForm.mail));
    BuildRegisterPage(m_mailRegForm);

    CodeForm& form = m_mailRegForm;
    connect(this, &LoginView::sigMailGetValidCode, m_registerSystem.get(), &RegisterSystem::GetMailValidCode);
    connect(form.getCode, &QAbstractButton::clicked, this, [this] { RequestRegisterCode(m_mailRegForm); });
    connect(m_registerSystem.get(), &RegisterSystem::mailGetValidCodeFinished, this,
            [this](bool isSuc, QString error) { OnCodeSent(m_mailRegForm, isSuc, error); });
    connect(this, &LoginView::sigMailReg, m_registerSystem.get(), &RegisterSystem::mailReg);
    connect(form.submit, &QAbstractButton::clicked, this, [this] { RequestRegistration(m_mailRegForm); });
    connect(m_registerSystem.get(), &RegisterSystem::mailRegFinished, this,
            [this](bool isSuc, QString error) { OnRegistered(m_mailRegForm, isSuc, error); });
}

// Lays out either page from a form that already holds its account field, and fills in the rest of
// the form: tab, region, password, code, hint, submit and back. These must exist before
// ConnectFormFields is called at the end.
void LoginView::BuildRegisterPage(CodeForm& form)
{
    const bool phone = form.number != nullptr;
    const int language = PageLanguage();
    const int width = language == 2 ? 315 : 286;
    // NewCodePage hands back two things, the page as its result and the page's column through this
    // variable.
    QYkWidget::VBLayout* column = nullptr;
    QYkWidget::Widget* page = NewCodePage(column);
    page->setObjectName(phone ? QStringLiteral("phoneRegisterPage") : QStringLiteral("mailRegisterPage"));
    column->addWidget(NewTitleBar());

    auto* content = new QYkWidget::VBLayout;
    content->addItem(new QYkWidget::VSItem(30));
    auto* phoneTab = PageParts::Tab(tr("手机注册"), phone ? 14 : 16);
    auto* mailTab = PageParts::Tab(tr("邮箱注册"), phone ? 16 : 14);
    // Only the tab leading to the other page is kept, since it is the only one that gets a
    // handler.
    form.otherTab = phone ? mailTab : phoneTab;
    content->addLayout(PageParts::TabRow(phoneTab, mailTab, phone, language == 2 ? 20 : 40));
    content->addItem(new QYkWidget::VSItem(53));

    form.region = new RegionCompositeWidget(this);
    form.region->setFixedHeight(30);
    // The first entry, mainland China, must stay first: RequestRegisterCode and
    // RequestRegistration look only at whether the index is 0. The order of the others makes no
    // difference to the requests.
    form.region->SetComboList({tr("中国大陆"), tr("亚洲"), tr("非洲"), tr("欧洲"), tr("北美洲"), tr("大洋洲"), tr("南美洲")});
    AddPasswordRow(form);
    form.password->setFixedWidth(width);
    AddCodeRow(form);
    form.hint = NewHint(false, language);
    QWidget* account = phone ? static_cast<QWidget*>(form.number) : form.mail;
    AddFieldRows(content, {form.region, account}, form, width);
    content->addItem(new QYkWidget::VSItem(20));

    form.submit = new QYkWidget::TButton(tr("注册"));
    form.submit->setEnabled(false);
    form.submit->SetDisabled(true, true);
    if (phone)
        form.submit->setFixedSize(width, 48);
    else
        form.submit->setFixedHeight(48);
    form.submit->SetFontSize(16);
    content->addWidget(form.submit);
    content->addItem(new QYkWidget::VSItem(20));
    form.back = PageParts::LinkButton(tr("返回登录"), 14);
    auto* backRow = new QYkWidget::HBLayout;
    backRow->addItem(new QYkWidget::VSItem(14));
    backRow->addWidget(form.back);
    content->addLayout(backRow);
    content->addItem(new QYkWidget::FSItem);

    column->addLayout(PageParts::SideMargins(content));
    column->addItem(new QYkWidget::FSItem);
    m_registerStack->addWidget(page);

    // The drop-down lists close on a mouse press reported by the window. The e-mail form has only
    // the region list, the phone form the number list as well.
    connect(this, &QYkWidget::Window::sigMousePress, form.region, &DropDownInput::HidePopup);
    if (phone)
        connect(this, &QYkWidget::Window::sigMousePress, form.number, &DropDownInput::HidePopup);
    ConnectFormFields(form);
    // Changing the page empties both forms through OnRegisterPageChanged, so it is refused during
    // a request: OnRegistered still reads the account from the form when the answer comes.
    connect(form.otherTab, &QAbstractButton::clicked, this, [this, phone] {
        if (!m_registerRequesting)
            m_registerStack->setCurrentIndex(phone ? MailRegisterPage : PhoneRegisterPage);
    });
    // Held back during a request for the same reason, as leaving the container empties the pages
    // too.
    connect(form.back, &QAbstractButton::clicked, this, [this] {
        if (!m_registerRequesting)
            m_topStack->setCurrentIndex(LoginContainer);
    });
}

int LoginView::RegisterIndex() const
{
    return m_registerStack->currentIndex();
}

// Asks the worker for a verification code. The cursor moves to the code field at once, and the old
// message goes away before a new one can be set.
void LoginView::RequestRegisterCode(CodeForm& form)
{
    if (m_registerRequesting)
        return;
    form.code->setFocus(Qt::OtherFocusReason);
    form.hint->SetText(QStringLiteral(" "));
    // The region picks the language of the request: index 0 gives "cn", each other index "en".
    const QString language = form.region->currentIndex() != 0 ? QStringLiteral("en") : QStringLiteral("cn");
    if (form.number) {
        emit sigPhoneGetValidCode(form.Account(), language);
    } else {
        const QString address = form.mail->text();
        // The format hint returns before the request flag is raised, so the user can correct the
        // address and ask again.
        if (!address.isEmpty() && !IsMailAddress(address)) {
            form.hint->SetText(tr("邮箱号格式错误!"));
            return;
        }
        emit sigMailGetValidCode(address, language);
    }
    m_registerRequesting = true;
}

// Checks the password rule before anything is sent; a password that fails it leaves the request
// flag down. The flag is shared by both forms and by code requests, so only one of these runs at a
// time.
void LoginView::RequestRegistration(CodeForm& form)
{
    if (m_registerRequesting)
        return;
    const QString password = form.password->text();
    if (!IsPasswordRuleMet(password)) {
        form.hint->SetText(form.number ? tr("输入8-40位数字、字符、符号的组合") : tr("8-40位数字、字符、符号的组合"));
        form.hint->SetFixedHeight(32);
        return;
    }
    // Uses another pair than the code request: index 0 is again "cn", but the other regions are
    // all sent as "am".
    const QString position = form.region->currentIndex() != 0 ? QStringLiteral("am") : QStringLiteral("cn");
    const QString account = form.Account();
    // The account is sent twice, as the first and the third argument, in both signals.
    if (form.number)
        emit sigPhoneReg(account, password, account, form.code->text(), position);
    else
        emit sigMailReg(account, password, account, form.code->text(), position);
    m_registerRequesting = true;
}

// Finishes a registration by leading the user to the matching log-in page with the account filled
// in, so only the password is left to type. On failure the page and its fields stay as they are,
// with the error in the hint.
void LoginView::OnRegistered(CodeForm& form, bool isSuc, const QString& error)
{
    m_registerRequesting = false;
    if (!isSuc) {
        form.hint->SetText(tr("%1!").arg(error));
        return;
    }
    // Leaving the register container empties its pages, so the account is taken first.
    const QString account = form.AccountText();
    form.hint->SetText(tr("注册成功!"));
    if (form.number)
        m_phoneInput->SetText(account);
    m_topStack->setCurrentIndex(LoginContainer);
    m_loginStack->setCurrentIndex(form.number ? PhoneLoginPage : MailLoginPage);
    // Changing this text runs UpdateMailLoginButton; the log-in button still needs a password and
    // the ticked agreement.
    if (form.mail)
        m_mailInput->setText(account);
    // Comes last, so that the toast is raised above the log-in page that has just become current.
    ShowRegisterToast();
}

// The place is worked out on each call from the current window size: with a window 800 wide and a
// toast of 220 the left edge is (800 - 220) / 2 = 290.
void LoginView::ShowRegisterToast()
{
    m_registerToast->SetDuration(3000);
    m_registerToast->move((width() - m_registerToast->width()) / 2, (height() - m_registerToast->height()) / 2);
    m_registerToast->raise();
    m_registerToast->ShowHint();
}

// Empties both forms, not just the one being left, so neither page opens with old input. The
// countdowns are not stopped here: one started by a code request runs on across a change of tab.
void LoginView::OnRegisterPageChanged()
{
    m_phoneRegForm.number->HidePopup();
    m_phoneRegForm.hint->SetText(QStringLiteral(" "));
    m_mailRegForm.hint->SetText(QStringLiteral(" "));
    m_phoneRegForm.region->HidePopup();
    m_mailRegForm.region->HidePopup();
    m_mailRegForm.Clear();
    m_phoneRegForm.Clear();
}

// The full reset of both pages. Unlike OnRegisterPageChanged it also stops the countdowns, and
// does so before the fields are cleared.
void LoginView::ClearRegisterPages()
{
    // The list holds pointers, so the loop works on the members themselves and not on copies.
    for (CodeForm* form : {&m_phoneRegForm, &m_mailRegForm}) {
        StopCountdown(*form);
        form->region->HidePopup();
        form->Clear();
        form->hint->SetText(QStringLiteral(" "));
    }
    // Stands outside the loop because the e-mail form has no number field and its pointer is null.
    m_phoneRegForm.number->HidePopup();
}

// The request is over without an answer, so the flag comes down first and the buttons work again.
// The message goes to the form the request came from, told by the type and not by the page in
// view. A type not listed in the switch would only lower the flag.
void LoginView::OnRegisterNetworkError(RegisterSystem::NetWorkType type)
{
    m_registerRequesting = false;
    switch (type) {
    case RegisterSystem::MailValidCodeType: m_mailRegForm.hint->SetText(tr("获取验证码失败，请检查网络!")); break;
    case RegisterSystem::PhoneValidCodeType: m_phoneRegForm.hint->SetText(tr("获取验证码失败，请检查网络!")); break;
    case RegisterSystem::MailRegType: m_mailRegForm.hint->SetText(tr("注册失败，请检查网络!")); break;
    case RegisterSystem::PhoneRegType: m_phoneRegForm.hint->SetText(tr("注册失败，请检查网络!")); break;
    }
}
