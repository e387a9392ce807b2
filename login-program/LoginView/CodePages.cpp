// What the register and reset pages share: their page elements, the rule that enables their
// buttons as the fields fill, and the 60-second countdown of the get-code button.
#include "LoginView.h"

#include "CompositeWidget.h"
#include "PageParts.h"
#include "widgets/CheckBox.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Line.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// StartCountdown shows 60 itself, so the ticks begin at 59: tick 1 shows 59, tick 60 shows 0, and
// tick 61 finds -1 and ends the countdown.
constexpr int kCountdownFrom = 59;
int g_countdownTickMs = 1000;  // GUI thread only
}  // namespace

// Zero or a negative value restores one second. A running timer keeps its interval; the next
// StartCountdown takes the new one.
void LoginView::SetCountdownTickMs(int ms)
{
    g_countdownTickMs = ms > 0 ? ms : 1000;
}

// number is null on a form that takes a mail address, and the choice between the two fields rests
// on that alone.
QString LoginView::CodeForm::Account() const
{
    return number ? number->GetCode() + number->GetText() : mail->text();
}

// Leaves out what GetCode adds, so a form without a typed number counts as empty.
QString LoginView::CodeForm::AccountText() const
{
    return number ? number->GetText() : mail->text();
}

// const covers only the pointers; the fields behind them change, and their change signals run the
// same handlers as typing does.
void LoginView::CodeForm::Clear() const
{
    if (number)
        number->Clear();
    else
        mail->clear();
    code->clear();
    password->clear();
}

// Falls back to 0 when no language is stored.
int LoginView::PageLanguage() const
{
    return m_settings->value(QStringLiteral("AppLanguage/language"), 0).toInt();
}

// Hands back two objects: the page as the result and, through column, the layout that belongs to
// it.
QYkWidget::Widget* LoginView::NewCodePage(QYkWidget::VBLayout*& column)
{
    auto* page = new QYkWidget::Widget(this);
    AddMoveWidget(page);
    column = new QYkWidget::VBLayout(page);
    return page;
}

QYkWidget::TextInput* LoginView::NewTextField()
{
    auto* field = new QYkWidget::TextInput(this);
    field->SetColors(QYkWidget::TextInput::DefaultColors());
    field->setFixedHeight(30);
    // Keeps input methods off, so text cannot be composed through one in these fields.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    return field;
}

void LoginView::AddPasswordRow(CodeForm& form)
{
    form.password = NewTextField();
    form.password->SetPadding(8, 40);
    form.password->setPlaceholderText(tr("8-40位数字、字符、符号的组合"));
    // Refuses whitespace, while an empty field stays acceptable.
    form.password->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\s]*$")), form.password));
    form.password->setEchoMode(QLineEdit::Password);
    // The layout sits on the field itself, which places the eye box inside it.
    auto* row = new QYkWidget::HBLayout(form.password);
    row->addItem(new QYkWidget::VSItem(30));
    form.eye = new QYkWidget::CheckBox(QStringLiteral(":/UI/login_icon_pwhide_nor.png"),
                                       QStringLiteral(":/UI/login_icon_pwshow_nor.png"));
    row->addWidget(form.eye);
    row->addItem(new QYkWidget::HSItem(10));
}

void LoginView::AddCodeRow(CodeForm& form)
{
    form.code = NewTextField();
    form.code->SetPadding(8, 100);
    form.code->setPlaceholderText(tr("请输入验证码"));
    // Takes digits of which at least one is not 0. A leading 0 can still be typed, because a text
    // that may yet match counts as intermediate.
    form.code->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*[1-9][0-9]*$")), form.code));
    auto* row = new QYkWidget::HBLayout(form.code);
    row->addItem(new QYkWidget::VSItem(30));
    form.getCode = new QYkWidget::TButton(tr("获取验证码"));
    form.getCode->SetColors(QYkWidget::TButton::PresetColors());
    // Stays disabled until OnAccountChanged sees an account.
    form.getCode->SetDisabled(true, true);
    form.getCode->setFixedHeight(30);
    form.getCode->SetAutoWidth(true, 0);
    form.getCode->SetFontSize(14);
    row->addWidget(form.getCode);
    row->addItem(new QYkWidget::HSItem(10));
}

QYkWidget::Text* LoginView::NewHint(bool reset, int language)
{
    auto* hint = new QYkWidget::Text(reset ? QStringLiteral("  ") : QStringLiteral(" "));
    hint->SetFontSize(12);
    hint->SetColor(QColor(QStringLiteral("#F75353")));
    AddMoveWidget(hint);
    // Only the hint outside the reset page has a height that depends on the language: 16 for
    // language 2, otherwise 12.
    if (reset)
        hint->SetWordWrap(true, 315, 32);
    else
        hint->SetFixedHeight(language == 2 ? 16 : 12);
    return hint;
}

// Puts the password after the fields in first, then the code and the hint; the order of the calls
// is the order on the page.
void LoginView::AddFieldRows(QYkWidget::VBLayout* content, const QList<QWidget*>& first, const CodeForm& form,
                             int width)
{
    for (QWidget* field : first + QList<QWidget*>{form.password}) {
        content->addWidget(field);
        content->addWidget(PageParts::Separator(width));
        content->addItem(new QYkWidget::VSItem(10));
    }
    content->addWidget(form.code);
    content->addWidget(PageParts::Separator(width));
    content->addItem(new QYkWidget::VSItem(8));
    content->addWidget(form.hint);
}

// The handlers keep a reference to form, so it must outlive these connections and cannot be a
// temporary. The account, code, password and eye fields must exist already; submit and getCode are
// needed as soon as a handler runs.
void LoginView::ConnectFormFields(CodeForm& form)
{
    if (form.number)
        connect(form.number, &CompositeWidget::textChanged, this, [this, &form] { OnAccountChanged(form); });
    else
        connect(form.mail, &QLineEdit::textChanged, this, [this, &form] { OnAccountChanged(form); });
    for (QLineEdit* field : {static_cast<QLineEdit*>(form.code), static_cast<QLineEdit*>(form.password)})
        connect(field, &QLineEdit::textChanged, this, [this, &form] { OnCodeOrPasswordChanged(form); });
    connect(form.eye, &QYkWidget::CheckBox::checkedChanged, form.password, [&form] {
        form.password->setEchoMode(form.eye->IsChecked() ? QLineEdit::Normal : QLineEdit::Password);
    });
}

void LoginView::OnAccountChanged(CodeForm& form)
{
    // While the countdown runs the get-code button is its own.
    if (form.timerId != 0)
        return;
    if (form.AccountText().isEmpty()) {
        form.submit->SetDisabled(true, true);
        form.getCode->SetDisabled(true, true);
        return;
    }
    form.getCode->SetDisabled(false, true);
    // No else is needed: emptying the code or the password has already disabled submit through
    // OnCodeOrPasswordChanged.
    if (!form.code->text().isEmpty() && !form.password->text().isEmpty())
        form.submit->SetDisabled(false, true);
}

void LoginView::OnCodeOrPasswordChanged(CodeForm& form)
{
    const bool ready =
        !form.AccountText().isEmpty() && !form.code->text().isEmpty() && !form.password->text().isEmpty();
    form.submit->SetDisabled(!ready, true);
}

void LoginView::StartCountdown(CodeForm& form)
{
    // Shown at once, because the first tick comes a whole interval later. The counter itself is
    // expected at 59, where TickCountdown and StopCountdown leave it when they finish.
    form.getCode->setText(tr("%1s重新获取").arg(kCountdownFrom + 1));
    if (form.reset) {
        form.getCode->SetDisabled(true, true);
    } else {
        form.getCode->setEnabled(false);
        form.getCode->SetFlat(false, true);
    }
    // Keeps one timer per form: the id of an earlier one is overwritten below, and nothing could
    // stop that timer afterwards.
    if (form.timerId != 0)
        killTimer(form.timerId);
    form.timerId = startTimer(g_countdownTickMs, Qt::CoarseTimer);
    form.hint->SetText(tr("验证码发送成功，请注意接收!"));
}

// Returns true only if id is this form's timer; otherwise nothing changes. Since a timerId of 0
// means no countdown, an id of 0 must not match it.
bool LoginView::TickCountdown(CodeForm& form, int id)
{
    if (id == 0 || id != form.timerId)
        return false;
    int& value = *form.countdown;
    // At -1 this text is replaced again before the call returns.
    form.getCode->setText(tr("%1s重新获取").arg(value));
    if (value == -1) {
        killTimer(form.timerId);
        // The 0 lets OnAccountChanged control the get-code button again.
        form.timerId = 0;
        form.getCode->SetDisabled(false, true);
        form.getCode->setText(tr("获取验证码"));
        value = kCountdownFrom;
    } else {
        --value;
    }
    return true;
}

// May be called with no timer running. It resets the text and the counter but not the button's
// enabled state, which the normal end in TickCountdown does switch on.
void LoginView::StopCountdown(CodeForm& form)
{
    if (form.timerId != 0) {
        killTimer(form.timerId);
        form.timerId = 0;
    }
    form.getCode->setText(tr("获取验证码"));
    *form.countdown = kCountdownFrom;
}

// The request flag of this form's page is cleared on success and failure alike. A failure starts
// no countdown and only shows its text in the hint.
void LoginView::OnCodeSent(CodeForm& form, bool isSuc, const QString& error)
{
    (form.reset ? m_resetRequesting : m_registerRequesting) = false;
    if (isSuc)
        StartCountdown(form);
    else
        form.hint->SetText(tr("%1!").arg(error));
}
