/*
 * Lays out a password form, checks what was typed and emits the request without carrying it out.
 * Pressing the button runs OnConfirm, which clears old errors and gives the texts to
 * PasswordChangeCheck; a failure goes under its field, a pass emits the signal for the mode and
 * starts the busy icon. The receiver must answer with ConfigFinish, since nothing else here stops
 * that icon. Three arrays indexed by Field hold the inputs, error texts and field groups, so they
 * must stay in step with that enum.
 */
#include "SetPwdView.h"

#include "CentredRow.h"
#include "CredentialForm.h"
#include "PasswordChangeCheck.h"
#include "DialogParts.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/LoadingWidget.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <utility>

using namespace DialogParts;

namespace {
constexpr int kWidth = 700;
constexpr int kChangeHeight = 549;
constexpr int kSetHeight = 452;
constexpr int kFormLeft = 202;
constexpr int kFormWidth = 295;
constexpr int kEyeX = 261;
const QSize kInputSize(kFormWidth, 42);

QYkWidget::Text* MakeText(const QString& text, int px, const char* color, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(px);
    label->SetColor(QColor(color));
    return label;
}

// The widget at the left of a row of fixed height.
void AddRow(QBoxLayout* column, QWidget* widget, int height)
{
    auto* row = new QYkWidget::HBLayout();
    row->addWidget(widget);
    row->addItem(new QYkWidget::VSItem(height));
    column->addLayout(row);
}
}  // namespace

SetPwdView::SetPwdView(QString userName, QWidget* parent, bool hasPassword)
    : Window(QSize(kWidth, hasPassword ? kChangeHeight : kSetHeight), parent), m_hasPassword(hasPassword)
{
    const QSize size(kWidth, hasPassword ? kChangeHeight : kSetHeight);
    const TitleStyle style{QStringLiteral(":/UI/top_btn_close.png"), 10, true, true, QStringLiteral("#F4F7F9")};
    QYkWidget::VBLayout* column = Frame(this, size, tr("修改设备密码"), 302, style, true);

    // The form is a column of fixed width, so the button centres under the inputs.
    auto* form = new QWidget(this);
    form->setFixedWidth(kFormWidth);
    auto* formColumn = new QYkWidget::VBLayout(form);
    auto* formRow = new QYkWidget::HBLayout();
    formRow->addItem(new QYkWidget::HSItem(kFormLeft));
    formRow->addWidget(form);
    formRow->addItem(new QYkWidget::FSItem());
    column->addLayout(formRow);

    formColumn->addItem(new QYkWidget::VSItem(31));
    m_inputs[UserName] = CredentialForm::MakeNameInput(form, kInputSize, tr("请输入用户名"));
    m_inputs[UserName]->setText(userName);
    AddField(formColumn, UserName, tr("用户名"), m_inputs[UserName], tr("用户名不能为空"));
    const QString lengthRule = tr("密码由8~40位字母、数字或符号组成!");
    // The three password fields share the same steps, while the name field above has no eye and
    // starts with the given name. Each error here is only a starting text, as ShowError replaces
    // it before showing the label.
    const struct {
        Field field;
        QString label;
        QString placeholder;
        QString error;
    } passwords[] = {
        {OldPassword, tr("原密码"), tr("请输入原密码"), tr("原密码错误")},
        {NewPassword, tr("设置新密码"), tr("请输入新密码"), lengthRule},
        {Confirmation, tr("确认新密码"), tr("请再次输入新密码"), lengthRule},
    };
    for (const auto& p : passwords) {
        QYkWidget::TextInput* input = CredentialForm::MakePasswordInput(form, kInputSize, p.placeholder);
        m_inputs[p.field] = input;
        QYkWidget::CheckBox* eye = CredentialForm::AddEye(input, kEyeX);
        // In set mode the old-password eye stays unconnected, because its whole field is hidden
        // below.
        if (p.field != OldPassword || hasPassword)
            CredentialForm::ConnectEye(eye, input);
        AddField(formColumn, p.field, p.label, input, p.error);
    }
    // The old-password field is made in both modes and only hidden here, so OnConfirm can read all
    // four inputs without testing for null.
    if (!hasPassword)
        m_fields[OldPassword]->hide();

    auto* confirm = new QYkWidget::TButton(tr("确认修改"), form);
    confirm->setFixedSize(149, 36);
    confirm->SetRadius(18);
    AddCentredRow(formColumn, confirm);
    formColumn->addItem(new QYkWidget::FSItem());

    m_busy = new LoadingWidget(QStringLiteral(":/UI/logging-in.png"), 49, this);
    m_busy->hide();
    // No layout is given the icon, so it is centred here once from the window's size.
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);

    connect(confirm, &QYkWidget::TButton::clicked, this, &SetPwdView::OnConfirm);
}

void SetPwdView::AddField(QBoxLayout* column, Field field, const QString& label, QYkWidget::TextInput* input,
                          const QString& error)
{
    auto* labelText = MakeText(label, 14, "#333333", input->parentWidget());
    auto* errorText = MakeText(error, 12, "#F22929", input->parentWidget());
    // The list is indexed by Field, so a new enum value needs its name at the same position.
    static const char* const names[FieldCount] = {"userNameError", "oldPasswordError", "newPasswordError",
                                                  "confirmationError"};
    errorText->setObjectName(QLatin1String(names[field]));
    errorText->hide();
    m_errors[field] = errorText;

    auto* fieldWidget = new QWidget(input->parentWidget());
    auto* fieldColumn = new QYkWidget::VBLayout(fieldWidget);
    AddRow(fieldColumn, labelText, 18);
    fieldColumn->addItem(new QYkWidget::VSItem(10));
    AddRow(fieldColumn, input, 42);
    fieldColumn->addItem(new QYkWidget::VSItem(8));
    AddRow(fieldColumn, errorText, 16);
    fieldColumn->addItem(new QYkWidget::VSItem(8));
    column->addWidget(fieldWidget);
    m_fields[field] = fieldWidget;
}

// OnConfirm passes this value to the check in change mode only. It has to be set before the user
// confirms, because until then the known password handed over is an empty string.
void SetPwdView::SetOldPassword(QString password)
{
    m_oldPassword = std::move(password);
}

void SetPwdView::HideErrors()
{
    for (QYkWidget::Text* error : m_errors)
        error->hide();
}

void SetPwdView::ShowError(Field field, const QString& message)
{
    m_errors[field]->SetText(message);
    m_errors[field]->show();
}

void SetPwdView::OnConfirm()
{
    HideErrors();
    const QString userName = m_inputs[UserName]->text();
    const QString oldPassword = m_inputs[OldPassword]->text();
    const QString newPassword = m_inputs[NewPassword]->text();
    const QString confirmation = m_inputs[Confirmation]->text();
    using PasswordChangeCheck::Field;
    // Both old passwords stay nullopt in set mode, which keeps "there is none to check" apart from
    // an old password that the user left empty.
    PasswordChangeCheck::Input input{userName, std::nullopt, std::nullopt, newPassword, confirmation};
    if (m_hasPassword) {
        input.oldPassword = oldPassword;
        input.knownOldPassword = m_oldPassword;
    }
    if (const auto failure = PasswordChangeCheck::Check(input, metaObject()->className())) {
        // Inside this function Field means the checker's enum, while the bare names such as
        // UserName are still the form's own. The two are mapped by name and not by number, so
        // their orders may differ; whatever is not one of the first three goes to Confirmation.
        const Field field = failure->field;
        return ShowError(field == Field::UserName      ? UserName
                         : field == Field::OldPassword ? OldPassword
                         : field == Field::NewPassword ? NewPassword
                                                       : Confirmation,
                         failure->message);
    }

    // Both signals carry the confirmation text as the new password. All their arguments are
    // QString, so the compiler will not notice a swapped order: old password, name, new password
    // in change mode; name, new password in set mode.
    if (m_hasPassword)
        emit sigChangePwd(oldPassword, userName, confirmation);
    else
        emit sigSetPwd(userName, confirmation);
    m_busy->Start();
    m_busy->show();
    m_busy->raise();
}

// The busy icon ends on either outcome. After a failure the form stays open with its texts, so the
// user can correct them and confirm again.
void SetPwdView::ConfigFinish(bool isSuc)
{
    HideErrors();
    m_busy->Stop();
    m_busy->hide();
    if (isSuc)
        close();
    else
        ShowError(Confirmation, tr("设置失败!"));
}
