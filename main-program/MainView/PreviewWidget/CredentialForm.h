#pragma once
// Parts of the device credential dialogs: user name and password inputs that take no white
// space and no composed text, and the eye that shows a password in clear.
// GUI thread only.
#include <QSize>
#include <QString>

class QWidget;

namespace QYkWidget {
class CheckBox;
class TextInput;
}  // namespace QYkWidget

namespace CredentialForm {

constexpr int kMaxUserNameLength = 31;
constexpr int kMaxPasswordLength = 40;

// Padding 8 on both sides, at most 31 characters.
QYkWidget::TextInput* MakeNameInput(QWidget* dialog, const QSize& size, const QString& placeholder);
// Password echo, padding 8 left and 40 right (room for the eye), at most 40 characters.
QYkWidget::TextInput* MakePasswordInput(QWidget* dialog, const QSize& size, const QString& placeholder);

// An eye inside the input: fromLeft pixels from its left edge, or, with a negative value,
// -fromLeft pixels from its right edge. Not connected yet.
QYkWidget::CheckBox* AddEye(QYkWidget::TextInput* input, int fromLeft);
// While checked the input shows its text in clear.
void ConnectEye(QYkWidget::CheckBox* eye, QYkWidget::TextInput* input);

}  // namespace CredentialForm
