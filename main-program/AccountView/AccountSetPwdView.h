#pragma once

#include "widgets/Window.h"

#include <array>

class AddDevHint;
class LoadingWidget;
class QBoxLayout;

namespace QYkWidget {
class CheckBox;
class Text;
class TextInput;
}  // namespace QYkWidget

// The account's "修改密码" window: old password, new password and its confirmation, checked
// here before the request leaves; a busy strip until the answer, then "修改完成!" and closing,
// or the answer's message. Closing only hides it; its opener deletes it. GUI thread only.
class AccountSetPwdView : public QYkWidget::Window
{
    Q_OBJECT

public:
    // Without a parent the dialog is a window of its own.
    explicit AccountSetPwdView(QString userName, QWidget* parent = nullptr);

public slots:
    // The account worker's answer; on success the dialog closes itself 1500 ms later.
    void onUpdatePasswordResult(bool isSuc, QString error);

signals:
    // newPwd is the confirmation's text, equal to the new password's.
    void sigUpdatePassword(QString oldPwd, QString newPwd);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Field { OldPassword, NewPassword, Confirmation, FieldCount };

    void AddLabel(QBoxLayout* column, QWidget* label, int height);
    void OnConfirm();
    void ShowError(Field field, const QString& message);
    void HideErrors();
    void PlaceDoneHint();

    std::array<QYkWidget::TextInput*, FieldCount> m_inputs{};
    std::array<QYkWidget::Text*, FieldCount> m_errors{};
    std::array<QYkWidget::CheckBox*, FieldCount> m_eyes{};
    LoadingWidget* m_busy;
    AddDevHint* m_doneHint;
};
