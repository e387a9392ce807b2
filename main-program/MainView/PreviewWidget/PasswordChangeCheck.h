#pragma once
// The order in which the password forms judge what was typed: the first rule that fails
// names the field to mark and the text to show. The texts are looked up in the asking form's
// translation context, so each form keeps its own wording. Any thread.
#include <QString>

#include <optional>

namespace PasswordChangeCheck {

enum class Field { UserName, OldPassword, NewPassword, Confirmation };

struct Input {
    std::optional<QString> userName;     // checked when the form asks for one
    std::optional<QString> oldPassword;  // checked when the form asks for one
    std::optional<QString> knownOldPassword;  // the old password must equal it when known
    QString newPassword;
    QString confirmation;
};

struct Failure {
    enum Rule { NoUserName, NoOldPassword, WrongOldPassword, NoConfirmation, Length, Mismatch, SameAsOld, Invalid };
    Rule rule;
    Field field;
    QString message;
};

// context: the form's class name, whose translations hold the texts.
std::optional<Failure> Check(const Input& input, const char* context);

}  // namespace PasswordChangeCheck
