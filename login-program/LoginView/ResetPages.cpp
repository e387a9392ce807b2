// The two password reset pages of the log-in stack: an account, a new password and the code
// the service sends to the account, sent to the reset worker.
#include "LoginView.h"

#include "CompositeWidget.h"
#include "PageParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Line.h"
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

// Fills only what differs between the two pages and leaves the rest to BuildResetPage. Setting
// form.number is what marks the form as the phone one, so it must be done before that call.
void LoginView::initPhoneResetPage()
{
    const int language = PageLanguage();
    CodeForm& form = m_phoneResetForm;
    form.reset = true;
    form.countdown = &m_phoneCountdown;
    form.number = new CompositeWidget(this);
    form.number->setFixedSize(language == 2 ? 315 : 286, 30);
    form.number->SetPlaceholderText(tr("请输入手机号"));
    // Accepts digits with at least one that is not zero, or an empty field. "000" cannot be
    // accepted yet but can still be typed, because a later digit may complete it, as in "0001".
    // The validator is a child of the widget and is deleted with it.
    form.number->SetValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(^[0-9]*[1-9][0-9]*$)|^[\n]*")), form.number));
    form.number->LineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    BuildResetPage(form);
}

void LoginView::initMailResetPage()
{
    CodeForm& form = m_mailResetForm;
    form.reset = true;
    form.countdown = &m_mailCountdown;
    form.mail = NewTextField();
    form.mail->SetPadding(8, 8);
    form.mail->setPlaceholderText(tr("请输入邮箱"));
    // Refuses whitespace only. An empty field or "abc" without an @ still passes here.
    form.mail->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\s]*$")), form.mail));
    BuildResetPage(form);
}

// Builds either page from a form that has exactly one of number and mail set. The click handlers
// at the end keep a reference to form, so it must live as long as the window's connections; both
// callers pass a member of LoginView.
void LoginView::BuildResetPage(CodeForm& form)
{
    const bool phone = form.number != nullptr;
    const int language = PageLanguage();
    const int width = language == 2 ? 315 : 286;
    // NewCodePage sets column to the layout that the rest of the page is added to.
    QYkWidget::VBLayout* column = nullptr;
    QYkWidget::Widget* page = NewCodePage(column);
    page->setObjectName(phone ? QStringLiteral("phoneResetPage") : QStringLiteral("mailResetPage"));
    column->addWidget(phone ? NewTitleBar()
                            : NewTitleBar(QStringLiteral(":/UI/login_btn_windows.png"),
                                          QStringLiteral(":/UI/login_btn_close.png"), 20));
    column->addItem(new QYkWidget::VSItem(11));
    auto* title = new QYkWidget::Text(tr("重置密码"));
    title->SetNoAutoWidth(true);
    title->SetFontSize(16);
    AddMoveWidget(title);
    column->addWidget(title);
    column->addItem(new QYkWidget::VSItem(51));

    AddPasswordRow(form);
    AddCodeRow(form);
    form.hint = NewHint(true, language);
    auto* content = new QYkWidget::VBLayout;
    // The cast gives both branches of the conditional a common type, since neither input class
    // converts to the other.
    AddFieldRows(content, {phone ? static_cast<QWidget*>(form.number) : form.mail}, form, width);
    content->addItem(new QYkWidget::VSItem(28));
    form.submit = new QYkWidget::TButton(tr("完成"));
    form.submit->SetDisabled(true, true);
    form.submit->setFixedHeight(48);
    form.submit->SetFontSize(16);
    content->addWidget(form.submit);
    content->addItem(new QYkWidget::VSItem(16));
    form.back = new QYkWidget::TButton(tr("返回登录"));
    form.back->SetFlat(true, false);
    form.back->setFixedHeight(48);
    form.back->SetFontSize(16);
    content->addWidget(form.back);
    content->addItem(new QYkWidget::FSItem);

    column->addLayout(PageParts::SideMargins(content));
    // Pages are shown by index, as the back button does with PhoneLoginPage and MailLoginPage, so
    // the order in which pages are added to the stack has to agree with those constants.
    m_loginStack->addWidget(page);

    if (phone) {
        // The drop-down list is an ordinary child widget, not a popup window, so it does not close
        // by itself when the user presses elsewhere.
        connect(this, &QYkWidget::Window::sigMousePress, form.number, &DropDownInput::HidePopup);
        // A failed fetch leaves the rows and the selected code as they were.
        connect(m_loginSystem.get(), &LoginSystem::getCountryCodeFinished, this,
                [this](bool isSuc, QStringList codeList, QStringList nameList) {
                    if (isSuc)
                        m_phoneResetForm.number->SetComboList(codeList, nameList);
                    else
                        qDebug() << "LoginPageReset: get country code failed";
                });
    }
    ConnectFormFields(form);
    if (phone) {
        // The worker lives on its own thread, so these connections are queued: emitting returns at
        // once and the answers come back through the window's event loop, where touching widgets
        // is allowed.
        connect(this, &LoginView::sigPhoneGetResetValidCode, m_resetSystem.get(), &ResetSystem::GetPhoneResetValidCode);
        connect(m_resetSystem.get(), &ResetSystem::phoneGetResetValidCodeFinished, this,
                [this](bool isSuc, QString error) { OnCodeSent(m_phoneResetForm, isSuc, error); });
        connect(this, &LoginView::sigPhoneReset, m_resetSystem.get(), &ResetSystem::phoneReset);
        connect(m_resetSystem.get(), &ResetSystem::phoneResetFinished, this,
                [this](bool isSuc, QString error) { OnResetFinished(m_phoneResetForm, isSuc, error); });
    } else {
        connect(this, &LoginView::sigMailGetResetValidCode, m_resetSystem.get(), &ResetSystem::GetMailResetValidCode);
        connect(m_resetSystem.get(), &ResetSystem::mailGetResetValidCodeFinished, this,
                [this](bool isSuc, QString error) { OnCodeSent(m_mailResetForm, isSuc, error); });
        connect(this, &LoginView::sigMailReset, m_resetSystem.get(), &ResetSystem::mailReset);
        connect(m_resetSystem.get(), &ResetSystem::mailResetFinished, this,
                [this](bool isSuc, QString error) { OnResetFinished(m_mailResetForm, isSuc, error); });
    }
    connect(form.getCode, &QAbstractButton::clicked, this, [this, &form] { RequestResetCode(form); });
    connect(form.submit, &QAbstractButton::clicked, this, [this, &form] { RequestReset(form); });
    // Leaving is refused while a request is pending, so its answer does not land on a page the
    // user has already left.
    connect(form.back, &QAbstractButton::clicked, this, [this, phone] {
        if (!m_resetRequesting)
            m_loginStack->setCurrentIndex(phone ? PhoneLoginPage : MailLoginPage);
    });
}

// Asks for a code for the account in the form. The answer arrives later, in OnCodeSent or
// OnResetNetworkError.
void LoginView::RequestResetCode(CodeForm& form)
{
    // One flag covers both pages and both kinds of request, so a pending code request also holds
    // back a reset, and the reverse.
    if (m_resetRequesting)
        return;
    form.code->setFocus(Qt::OtherFocusReason);
    form.hint->SetText(QStringLiteral(" "));
    // The service sends reset codes in one language only.
    if (form.number)
        emit sigPhoneGetResetValidCode(form.Account(), QStringLiteral("cn"));
    else
        emit sigMailGetResetValidCode(form.Account(), QStringLiteral("cn"));
    // Setting the flag after the emit works only because the slot is queued. With a direct call
    // the answer would clear the flag first, and this line would then lock the page.
    m_resetRequesting = true;
}

// Checks the password before anything is sent. A refused password returns before the flag is set,
// so the user can correct it and submit again at once.
void LoginView::RequestReset(CodeForm& form)
{
    if (m_resetRequesting)
        return;
    const QString password = form.password->text();
    if (!IsPasswordRuleMet(password)) {
        form.hint->SetText(tr("输入8-40位数字、字符、符号的组合"));
        return;
    }
    if (form.number)
        emit sigPhoneReset(form.Account(), form.code->text(), password);
    else
        emit sigMailReset(form.Account(), form.code->text(), password);
    m_resetRequesting = true;
}

// Clears the flag on success and failure alike, which makes the buttons and the way back work
// again. The page stays open after a success. A failure shows the error with an exclamation mark
// added, so "abc" becomes "abc!".
void LoginView::OnResetFinished(CodeForm& form, bool isSuc, const QString& error)
{
    m_resetRequesting = false;
    form.hint->SetText(isSuc ? tr("重置成功!") : tr("%1!").arg(error));
}

// The signal carries no form, so the request type selects the page whose hint is written. The flag
// is cleared before the switch, whatever the type. A new type needs its own case here, or its
// failure would unlock the page without a message.
void LoginView::OnResetNetworkError(ResetSystem::NetWorkType type)
{
    m_resetRequesting = false;
    switch (type) {
    case ResetSystem::MailValidCodeType: m_mailResetForm.hint->SetText(tr("获取验证码失败，请检查网络!")); break;
    case ResetSystem::PhoneValidCodeType: m_phoneResetForm.hint->SetText(tr("获取验证码失败，请检查网络!")); break;
    case ResetSystem::MailResetType: m_mailResetForm.hint->SetText(tr("重置密码失败，请检查网络!")); break;
    case ResetSystem::PhoneResetType: m_phoneResetForm.hint->SetText(tr("重置密码失败，请检查网络!")); break;
    }
}
