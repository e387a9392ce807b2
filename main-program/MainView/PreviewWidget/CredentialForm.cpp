/*
 * Both kinds of input come from MakeInput, which sets the shared restrictions, and then get their
 * own padding and echo mode. A password field with an eye takes three calls in order:
 * MakePasswordInput, AddEye on the result, then ConnectEye with both.
 */
#include "CredentialForm.h"

#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TextInput.h"

#include <QRegExp>
#include <QRegExpValidator>

namespace CredentialForm {

namespace {

QYkWidget::TextInput* MakeInput(QWidget* dialog, const QSize& size, const QString& placeholder, int maxLength)
{
    auto* input = new QYkWidget::TextInput(dialog);
    input->setFixedSize(size);
    input->setPlaceholderText(placeholder);
    // The pattern also matches empty text, so a caller that needs a value must check for it. The
    // input owns the validator.
    input->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[^\\s]*$")), input));
    input->setAttribute(Qt::WA_InputMethodEnabled, false);
    input->setMaxLength(maxLength);
    return input;
}

}  // namespace

QYkWidget::TextInput* MakeNameInput(QWidget* dialog, const QSize& size, const QString& placeholder)
{
    QYkWidget::TextInput* input = MakeInput(dialog, size, placeholder, kMaxUserNameLength);
    input->SetPadding(8);
    return input;
}

QYkWidget::TextInput* MakePasswordInput(QWidget* dialog, const QSize& size, const QString& placeholder)
{
    QYkWidget::TextInput* input = MakeInput(dialog, size, placeholder, kMaxPasswordLength);
    input->SetPadding(8, 40);
    input->setEchoMode(QLineEdit::Password);
    // A line edit turns input methods back on with each echo mode.
    input->setAttribute(Qt::WA_InputMethodEnabled, false);
    return input;
}

QYkWidget::CheckBox* AddEye(QYkWidget::TextInput* input, int fromLeft)
{
    auto* eye = new QYkWidget::CheckBox(QStringLiteral(":/UI/common_btn_eye_open.png"),
                                        QStringLiteral(":/UI/common_btn_eye_close.png"), input);
    eye->setCursor(Qt::PointingHandCursor);
    // The layout is installed on the input itself, so the eye keeps its distance from the edge
    // when the input is resized.
    auto* row = new QYkWidget::HBLayout(input);
    if (fromLeft >= 0) {
        row->addItem(new QYkWidget::HSItem(fromLeft));
        row->addWidget(eye);
        row->addItem(new QYkWidget::FSItem());
    } else {
        row->addItem(new QYkWidget::FSItem());
        row->addWidget(eye);
        // The sign only selects the side: -10 becomes a spacer of 10 after the eye, while 0 counts
        // as the left edge.
        row->addItem(new QYkWidget::HSItem(-fromLeft));
    }
    return eye;
}

void ConnectEye(QYkWidget::CheckBox* eye, QYkWidget::TextInput* input)
{
    // The input is the context object, so the connection ends when the input is destroyed.
    QObject::connect(eye, &QYkWidget::CheckBox::checkedChanged, input, [eye, input] {
        input->setEchoMode(eye->IsChecked() ? QLineEdit::Normal : QLineEdit::Password);
        // Needed again because the line above changes the echo mode.
        input->setAttribute(Qt::WA_InputMethodEnabled, false);
    });
}

}  // namespace CredentialForm
