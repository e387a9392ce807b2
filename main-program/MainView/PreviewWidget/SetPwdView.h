#pragma once

#include "widgets/Window.h"

#include <array>

class LoadingWidget;
class QBoxLayout;

namespace QYkWidget {
class Text;
class TextInput;
}  // namespace QYkWidget

// Sets a password on a device that has none (set mode) or changes the password of a device that
// has one (change mode). It checks the input, emits it and runs its busy icon until the opener
// reports the outcome through ConfigFinish. GUI thread only.
class SetPwdView : public QYkWidget::Window
{
    Q_OBJECT

public:
    // hasPassword true is change mode: the form also asks for the old password.
    SetPwdView(QString userName, QWidget* parent, bool hasPassword);

    // The device's current password, which the old-password field must match.
    void SetOldPassword(QString password);

public slots:
    // Ends the busy state; success closes the window, failure says so under the confirmation.
    void ConfigFinish(bool isSuc);

signals:
    void sigSetPwd(QString username, QString password);
    void sigChangePwd(QString oldPaaaword, QString username, QString password);

private:
    // The fields in the order of the form.
    enum Field { UserName, OldPassword, NewPassword, Confirmation, FieldCount };

    void AddField(QBoxLayout* column, Field field, const QString& label, QYkWidget::TextInput* input,
                  const QString& error);
    void OnConfirm();
    void ShowError(Field field, const QString& message);
    void HideErrors();

    bool m_hasPassword;
    QString m_oldPassword;
    std::array<QYkWidget::TextInput*, FieldCount> m_inputs{};
    std::array<QYkWidget::Text*, FieldCount> m_errors{};
    // Each field's label, input and error rows, so that set mode can hide the old password.
    std::array<QWidget*, FieldCount> m_fields{};
    LoadingWidget* m_busy;
};
