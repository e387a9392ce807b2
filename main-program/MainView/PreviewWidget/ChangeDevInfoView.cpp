/*
 * Builds the dialog from top to bottom: the error text with the device id, the two inputs, then
 * the buttons. Confirming emits both texts and closes the window; cancelling only closes it, so
 * the signal is the opener's sole sign that new credentials were entered.
 */
#include "ChangeDevInfoView.h"

#include "CentredRow.h"
#include "CredentialForm.h"
#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

namespace {
const QSize kSize(362, 382);
const QSize kInputSize(282, 42);
// Two buttons and the 46 pixel gap between them take 118 + 46 + 118 = 282 pixels, the width of the
// inputs above.
const QSize kButtonSize(118, 36);

QYkWidget::Text* MakeText(const QString& text, int px, const char* color, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(px);
    label->SetColor(QColor(color));
    return label;
}
}  // namespace

ChangeDevInfoView::ChangeDevInfoView(int devId, QWidget* parent) : Window(kSize, parent)
{
    const TitleStyle style{QStringLiteral(":/UI/top_btn_close.png"), 10, false, true, QStringLiteral("#ffffff")};
    QYkWidget::VBLayout* column = Frame(this, kSize, QString(), 20, style, true);

    AddGap(column, 17);
    AddCentredRow(column, MakeText(tr("用户或密码错误"), 16, "#5E5E5E", this));
    AddCentredRow(column, MakeText(tr("(ID:%1)").arg(devId), 12, "#4C84FF", this));

    AddGap(column, 20);
    m_userName = CredentialForm::MakeNameInput(this, kInputSize, tr("请输入用户名"));
    // Only a starting value; the user can overwrite it.
    m_userName->setText(QStringLiteral("admin"));
    AddCentredRow(column, m_userName);

    AddGap(column, 16);
    m_password = CredentialForm::MakePasswordInput(this, kInputSize, tr("请输入密码"));
    // The eye sits 10 pixels from the right edge, inside the 40 pixels the password input keeps
    // free of text.
    CredentialForm::ConnectEye(CredentialForm::AddEye(m_password, -10), m_password);
    AddCentredRow(column, m_password);

    AddGap(column, 70);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    cancel->setFixedSize(kButtonSize);
    ok->setFixedSize(kButtonSize);
    auto* buttons = new QYkWidget::HBLayout();
    buttons->addItem(new QYkWidget::FSItem());
    buttons->addWidget(cancel);
    buttons->addItem(new QYkWidget::HSItem(46));
    buttons->addWidget(ok);
    buttons->addItem(new QYkWidget::FSItem());
    column->addLayout(buttons);
    column->addItem(new QYkWidget::FSItem());

    connect(cancel, &QYkWidget::TButton::clicked, this, &QWidget::close);
    connect(ok, &QYkWidget::TButton::clicked, this, [this] {
        // Emitted before close(), so a directly connected receiver has handled the texts before
        // the window closes.
        emit sigChangeDevInfo(m_userName->text(), m_password->text());
        close();
    });
}
