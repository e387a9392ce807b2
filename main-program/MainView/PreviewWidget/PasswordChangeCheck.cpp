/*
 * Tests the rules in a fixed order and returns the first failure with its rule, field and
 * translated text, or nullopt when all pass. Rules on the user name or old password are skipped
 * when the input leaves those out.
 */
#include "PasswordChangeCheck.h"

#include "CredentialForm.h"
#include "accounttexts/AccountTexts.h"

#include <QCoreApplication>

namespace PasswordChangeCheck {

namespace {
constexpr int kMinPasswordLength = 8;
}  // namespace

std::optional<Failure> Check(const Input& input, const char* context)
{
    const auto fail = [context](Failure::Rule rule, Field field, const char* text) {
        return Failure{rule, field, QCoreApplication::translate(context, text)};
    };
    const char* const lengthRule = "密码由8~40位字母、数字或符号组成!";
    const QString& fresh = input.newPassword;

    if (input.userName && input.userName->isEmpty())
        return fail(Failure::NoUserName, Field::UserName, "用户名不能为空!");
    if (input.oldPassword && input.oldPassword->isEmpty())
        return fail(Failure::NoOldPassword, Field::OldPassword, "原密码不能为空!");
    // Compared only when the known password was supplied too.
    if (input.oldPassword && input.knownOldPassword && *input.oldPassword != *input.knownOldPassword)
        return fail(Failure::WrongOldPassword, Field::OldPassword, "原密码错误!");
    // An empty new password is also reported here, against the confirmation field, before its
    // length is tested.
    if (fresh.isEmpty() || input.confirmation.isEmpty())
        return fail(Failure::NoConfirmation, Field::Confirmation, "请输入确认密码!");
    // Both limits are allowed: 8 and 40 pass, 7 and 41 fail.
    if (fresh.size() < kMinPasswordLength || fresh.size() > CredentialForm::kMaxPasswordLength)
        return fail(Failure::Length, Field::NewPassword, lengthRule);
    if (input.confirmation != fresh)
        return fail(Failure::Mismatch, Field::Confirmation, "两次输入的密码不一致!");
    if (input.oldPassword && fresh == *input.oldPassword)
        return fail(Failure::SameAsOld, Field::NewPassword, "新密码不能与原密码相同!");
    // The confirmation equals the new password by now, so this tests both.
    if (!IsPasswordValid(input.confirmation))
        return fail(Failure::Invalid, Field::NewPassword, lengthRule);
    return std::nullopt;
}

}  // namespace PasswordChangeCheck
