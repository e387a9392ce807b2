/*
 * Builds the password form and takes one change from the button click to the answer. OnConfirm
 * reads the three inputs and either shows one error under a field or emits sigUpdatePassword and
 * covers the form with the busy strip. The owner passes the request on and returns the outcome to
 * onUpdatePasswordResult, which removes the strip and shows either the notice or the error. The
 * input, eye and error arrays share the Field index, so one value reaches all the parts of a row.
 */
#include "AccountSetPwdView.h"

#include "AddDevHint.h"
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

#include <QEvent>
#include <QTimer>

#include <utility>

namespace {
constexpr int kWidth = 700;
constexpr int kHeight = 520;
// The margin centres the form: 202 + 295 = 497, which leaves 203 of the 700 pixels on the right.
constexpr int kFormLeft = 202;
constexpr int kFormWidth = 295;
// Measured from the input's left edge: the eye starts 34 pixels before the right end of the
// 295-pixel input.
constexpr int kEyeX = 261;
// Used both for the notice's display time and for the delay before closing, so the two end
// together.
constexpr int kCloseDelayMs = 1500;
const QSize kInputSize(kFormWidth, 42);

QYkWidget::Text* MakeText(const QString& text, int px, const char* color, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(px);
    label->SetColor(QColor(color));
    label->SetNoAutoHeight(true);
    return label;
}
}  // namespace

AccountSetPwdView::AccountSetPwdView(QString userName, QWidget* parent) : Window(QSize(kWidth, kHeight), parent)
{
    const DialogParts::TitleStyle style{QStringLiteral(":/UI/top_btn_close.png"), 10, true, true,
                                        QStringLiteral("#F4F7F9")};
    QYkWidget::VBLayout* column = DialogParts::Frame(this, QSize(kWidth, kHeight), tr("修改密码"), 302, style, true);

    // The form is a column of fixed width, so the button centres under the inputs.
    auto* form = new QWidget(this);
    form->setFixedWidth(kFormWidth);
    auto* formColumn = new QYkWidget::VBLayout(form);
    auto* formRow = new QYkWidget::HBLayout();
    formRow->addItem(new QYkWidget::HSItem(kFormLeft));
    formRow->addWidget(form);
    formRow->addItem(new QYkWidget::FSItem());
    column->addLayout(formRow, 1);

    formColumn->addItem(new QYkWidget::VSItem(31));
    AddLabel(formColumn, MakeText(tr("用户名"), 14, "#333333", form), 18);
    formColumn->addItem(new QYkWidget::VSItem(10));
    auto* name = MakeText(userName, 14, "#333333", form);
    name->setObjectName(QStringLiteral("userName"));
    AddLabel(formColumn, name, 14);
    formColumn->addItem(new QYkWidget::VSItem(16));

    const QString lengthRule = tr("密码由8~40位字母、数字或符号组成!");
    const struct {
        Field field;
        QString label;
        QString placeholder;
        QString error;
        const char* name;
    } fields[] = {
        {OldPassword, tr("原密码"), tr("请输入原密码"), tr("原密码错误"), "oldPassword"},
        {NewPassword, tr("设置新密码"), tr("请输入新密码"), lengthRule, "newPassword"},
        {Confirmation, tr("确认新密码"), tr("请再次输入新密码"), lengthRule, "confirmation"},
    };
    // Builds the rows from top to bottom. A row takes 18 + 10 + 42 + 8 + 16 = 94 pixels, and 8
    // more separate it from the next; the last row goes without that gap. The error texts set here
    // are only initial values, since ShowError replaces the text before it shows a label.
    for (const auto& f : fields) {
        AddLabel(formColumn, MakeText(f.label, 14, "#333333", form), 18);
        formColumn->addItem(new QYkWidget::VSItem(10));
        QYkWidget::TextInput* input = CredentialForm::MakePasswordInput(form, kInputSize, f.placeholder);
        input->setObjectName(QLatin1String(f.name));
        m_inputs[f.field] = input;
        m_eyes[f.field] = CredentialForm::AddEye(input, kEyeX);
        m_eyes[f.field]->setObjectName(QLatin1String(f.name) + QStringLiteral("Eye"));
        CredentialForm::ConnectEye(m_eyes[f.field], input);
        AddLabel(formColumn, input, 42);
        formColumn->addItem(new QYkWidget::VSItem(8));
        m_errors[f.field] = MakeText(f.error, 12, "#F22929", form);
        m_errors[f.field]->setObjectName(QLatin1String(f.name) + QStringLiteral("Error"));
        m_errors[f.field]->hide();
        AddLabel(formColumn, m_errors[f.field], 16);
        if (f.field != Confirmation)
            formColumn->addItem(new QYkWidget::VSItem(8));
    }

    auto* confirm = new QYkWidget::TButton(tr("确认修改"), form);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setFixedSize(149, 36);
    confirm->SetRadius(18);
    auto* buttonBox = new QYkWidget::VBLayout();
    buttonBox->addItem(new QYkWidget::FSItem());
    AddCentredRow(buttonBox, confirm);
    buttonBox->addItem(new QYkWidget::FSItem());
    formColumn->addLayout(buttonBox, 1);
    formColumn->addItem(new QYkWidget::FSItem());

    m_busy = new LoadingWidget(QStringLiteral(":/UI/logging-in.png"), 49, this);
    m_busy->hide();
    // The strip is placed by hand because it belongs to no layout and has to lie over the form.
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);

    m_doneHint = new AddDevHint(this);
    m_doneHint->setObjectName(QStringLiteral("doneHint"));
    m_doneHint->SetText(tr("修改完成!"));
    m_doneHint->SetTextColor(QColor(QStringLiteral("#0080FF")));
    m_doneHint->SetBackgroundColor(QColor(QStringLiteral("#E5F2FF")));
    m_doneHint->SetDuration(kCloseDelayMs);
    m_doneHint->hide();
    // The notice knows its width only once its text is painted; it stays centred.
    m_doneHint->installEventFilter(this);

    connect(confirm, &QYkWidget::TButton::clicked, this, &AccountSetPwdView::OnConfirm);
}

void AccountSetPwdView::AddLabel(QBoxLayout* column, QWidget* label, int height)
{
    auto* row = new QYkWidget::HBLayout();
    row->addWidget(label);
    // The spacer holds the row at its height even while the label is hidden, so an error that
    // appears or vanishes doesn't shift the inputs below it.
    row->addItem(new QYkWidget::VSItem(height));
    column->addLayout(row);
}

void AccountSetPwdView::HideErrors()
{
    for (QYkWidget::Text* error : m_errors)
        error->hide();
}

void AccountSetPwdView::ShowError(Field field, const QString& message)
{
    m_errors[field]->SetText(message);
    m_errors[field]->show();
}

void AccountSetPwdView::OnConfirm()
{
    // Errors of the previous attempt go first, so at most one message is visible after each click.
    HideErrors();
    const QString oldPassword = m_inputs[OldPassword]->text();
    const QString newPassword = m_inputs[NewPassword]->text();
    const QString confirmation = m_inputs[Confirmation]->text();
    using PasswordChangeCheck::Failure;
    using PasswordChangeCheck::Field;
    if (const auto failure = PasswordChangeCheck::Check({std::nullopt, oldPassword, std::nullopt, newPassword, confirmation},
                                                        metaObject()->className())) {
        // This form tells of a missing new password or confirmation under the old password.
        const Field field = failure->rule == Failure::NoConfirmation ? Field::OldPassword : failure->field;
        // Two enums meet here. The using-declaration makes Field mean the checker's enum inside
        // this function, while the unqualified names are this class's own enumerators, which index
        // the arrays. The mapping is written out so that neither enum depends on the other's
        // order.
        return ShowError(field == Field::OldPassword ? OldPassword
                         : field == Field::NewPassword ? NewPassword
                                                       : Confirmation,
                         failure->message);
    }

    // The check has passed, so the confirmation equals the new password. The worker's answer
    // returns through this thread's event loop, so it can't reach onUpdatePasswordResult before
    // the strip has been started below.
    emit sigUpdatePassword(oldPassword, confirmation);
    m_busy->Start();
    m_busy->show();
    m_busy->raise();
}

void AccountSetPwdView::onUpdatePasswordResult(bool isSuc, QString error)
{
    HideErrors();
    m_busy->Stop();
    m_busy->hide();
    // A refusal by the service appears under the last field, whichever password it concerns. The
    // inputs keep their text, so the user can correct it and confirm again.
    if (!isSuc)
        return ShowError(Confirmation, error);
    PlaceDoneHint();
    m_doneHint->ShowHint();
    // The timer is bound to this dialog, so it is dropped if the owner deletes the dialog before
    // the delay ends.
    QTimer::singleShot(kCloseDelayMs, this, &QWidget::close);
}

void AccountSetPwdView::PlaceDoneHint()
{
    // Centres the notice for its present width: at 124 pixels wide it starts at (700 - 124) / 2 =
    // 288.
    m_doneHint->move((width() - m_doneHint->width()) / 2, 50);
}

bool AccountSetPwdView::eventFilter(QObject* watched, QEvent* event)
{
    // Moving the notice doesn't resize it, so this can't trigger itself again. The event is still
    // passed on, and the notice handles its own resize as usual.
    if (watched == m_doneHint && event->type() == QEvent::Resize)
        PlaceDoneHint();
    return Window::eventFilter(watched, event);
}
