// The password rule and the account error texts, the latter also through the English
// translation that the build compiled into the resources.
#include "accounttexts/AccountTexts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <climits>

namespace {

// One row of the password table. The name is there only to identify the row when its expectation
// fails.
struct PasswordCase {
    const char* name;
    QString text;
    bool valid;
};

// Reads the unit as Latin-1, where one byte is one character, so the length is that of the unit
// times the count: "a1" repeated 20 times has 40 characters.
QString Repeat(const char* unit, int times)
{
    return QString::fromLatin1(unit).repeated(times);
}

// The rows pin down the rule: 8 to 40 characters, at least two of the kinds letter, digit and
// symbol, and only printable ASCII without space and slash. The symbol edges are ! to . then : to
// @, [ to ` and { to ~. The first range ends at the dot because the slash comes next. A row
// refused for one character is long enough and mixed, so that character alone decides: the emoji
// row has 7 + 2 = 9 units.
const PasswordCase kPasswords[] = {
    {"seven letters and digits", "abcd123", false},
    {"eight letters and digits", "abcd1234", true},
    {"forty letters and digits", Repeat("a1", 20), true},
    {"forty-one letters and digits", Repeat("a1", 20) + "a", false},
    {"eight letters only", "abcdefgh", false},
    {"eight digits only", "12345678", false},
    {"eight symbols only", "!#$%&*()", false},
    {"seven letters and a digit", "abcdefg1", true},
    {"seven letters and an exclamation mark", "abcdefg!", true},
    {"digits and symbols", "1234!@#$", true},
    {"edge symbols of every range", "a!.:@[`{~", true},
    {"slash at the start", "/abcd1234", false},
    {"slash inside", "abcd/1234", false},
    {"slash at the end", "abcd1234/", false},
    {"space inside", "abcd 1234", false},
    {"tab inside", "abcd\t1234", false},
    {"DEL inside", QString("abcd1234") + QChar(0x7f), false},
    {"accented letter", QString::fromUtf8("abcdé1234"), false},
    {"Chinese letters", QString::fromUtf8("密码abcd1234"), false},
    {"empty", "", false},
    // A character outside the BMP is two UTF-16 units and still refused.
    {"emoji", QString::fromUtf8("abcd123\xF0\x9F\x98\x80"), false},
};

TEST(PasswordRule, Table)
{
    // EXPECT lets the loop go on after a failure, so one run shows each row that breaks the rule.
    for (const PasswordCase& c : kPasswords)
        EXPECT_EQ(IsPasswordValid(c.text), c.valid) << c.name;
}

// The 46 codes with their Chinese source and the English translation the resources hold.
struct ErrorRow {
    int code;
    // UTF-8 text that serves both as the expected untranslated message and as the key by which Qt
    // finds the translation. Changing it in the code without updating the translation file loses
    // the English text.
    const char* source;
    const char* english;  // null: the source is English already
};

// The texts are compared character for character, spelling included, so a change of wording has to
// be made here and in the code under test together.
const ErrorRow kErrorTable[] = {
    {20001, "验证码错误", "Wrong verification code"},
    {20002, "验证码过期", "Verification code expired"},
    {21001, "用户名格式错误", "User name format is wrong"},
    {21002, "邮箱手机号格式错误", "Email and mobile phone number format error"},
    {21003, "邮箱手机号已经注册", "Email and mobile phone number have been registered"},
    {21004, "密码长度不是6-14位", "Password length should be 6-14 characters"},
    {21005, "账户不存在", "Account does not exist"},
    {21006, "用户名或者密码错误", "Username or password is wrong"},
    {21007, "原密码不正确", "Original password error"},
    {21008, "此用户未激活", "User is not activated"},
    {21009, "此用户已激活", "User has been activated"},
    {21010, "User did not set a mail.", nullptr},
    {21011, "Info is not exist.", nullptr},
    {21012, "Area has been set up.", nullptr},
    {21013, "Area has not been set up.", nullptr},
    {22001, "No such device.", nullptr},
    {22002, "Decive is too much.", nullptr},
    {23001, "Users have not open the cloud service.", nullptr},
    {23002, "No corresponding information was found.", nullptr},
    {23003, "The device has been bound to the cloud service.", nullptr},
    {23004, "the cloud service has been bound to the device.", nullptr},
    {23005, "Token is incorrect.", nullptr},
    {23006, "Token is overdue.", nullptr},
    {23007, "The old service has not been bound to device, or the new servier has been bound to device.", nullptr},
    {24001, "User have no telephone service.", nullptr},
    {24002, "Service is overdue.", nullptr},
    {24003, "The service is not include telephone service.", nullptr},
    {24004, "The service has been closed or not in duration.", nullptr},
    {24005, "the service is over today.", nullptr},
    {24006, "Frequent operation.", nullptr},
    {24007, "Dualing failure.", nullptr},
    {25001, "List is empty.", nullptr},
    {25002, "The cloud service of device is exist.", nullptr},
    {25003, "The cloud service of device is not exist.", nullptr},
    {26001, "The list of goods is empty.", nullptr},
    {26002, "Lack of storage.", nullptr},
    {26003, "The payment method is not supported.", nullptr},
    {26004, "The renewal service does not conform to the origin.", nullptr},
    {27001, "No matching check code was found.", nullptr},
    {27002, "The redeem code has been used or expired.", nullptr},
    {28001, "No receiver was found.", nullptr},
    {28002, "The receiver have been received.", nullptr},
    {28003, "His devices not be shared.", nullptr},
    {28004, "No device is shared.", nullptr},
    {28005, "No matching infomation was found.", nullptr},
    {29999, "Other error.", nullptr},
};

// Codes just outside the known ranges, such as 20000 and 20003 around 20001 to 20002, or 21014
// after 21013, show that a gap is not filled by a neighbour. INT_MIN and INT_MAX check that
// extreme values reach the same fallback.
const int kOtherCodes[] = {0, -1, 1, 401, 20000, 20003, 21000, 21014, 29998, 30000, INT_MIN, INT_MAX};

TEST(AccountErrorText, TableHoldsFortySixCodes)
{
    // Both loops below run over this table, so a row dropped by accident would otherwise just
    // shrink what they check.
    EXPECT_EQ(std::size(kErrorTable), 46u);
}

TEST(AccountErrorText, SourceTextsWithoutTranslator)
{
    // With no translator installed Qt returns the source text itself. This test therefore depends
    // on the English one removing its translator again.
    for (const ErrorRow& row : kErrorTable)
        EXPECT_EQ(AccountTexts::ErrorText(row.code), QString::fromUtf8(row.source)) << row.code;
    for (int code : kOtherCodes)
        EXPECT_EQ(AccountTexts::ErrorText(code), "Unknown error") << code;
}

TEST(AccountErrorText, EnglishFromTheCompiledResource)
{
    QTranslator translator;
    // The path starts with a colon, so the file comes from the resources linked into the program
    // and not from disk.
    ASSERT_TRUE(translator.load(":/Language/en.qm")) << "the build did not compile the English translation";
    // Qt keeps only a pointer to the translator, which must stay alive while it is installed. The
    // call also needs an existing QCoreApplication and returns false without one.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Code 21005 must now give "Account does not exist". Code 29999 has a null translation here
    // and must still give "Other error.", since its source is already English.
    for (const ErrorRow& row : kErrorTable)
        EXPECT_EQ(AccountTexts::ErrorText(row.code), QString::fromUtf8(row.english ? row.english : row.source))
            << row.code;
    // The fallback text has to stay the same with the translator installed.
    for (int code : kOtherCodes)
        EXPECT_EQ(AccountTexts::ErrorText(code), "Unknown error") << code;
    // The Chinese sources really went through the translator, not around it.
    EXPECT_EQ(translator.translate(AccountTexts::kContext, "账户不存在"), "Account does not exist");
    // Installed translators apply to the whole application, so leaving this one in place would
    // change the texts seen by tests that run later.
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
