/*
 * Holds the password rule and the lookup of user messages for account error codes. The password
 * check sorts each character into a kind, stops at the first refused one and then counts the kinds
 * it met. The lookup does a binary search in a constant table whose order is verified while
 * compiling, and translates the text it finds at the time of the call. Nothing here keeps state
 * between calls, so a message follows whichever translator is installed at that moment.
 */
#include "accounttexts/AccountTexts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// The first three values index the seen array in IsPasswordValid, so they must stay 0 to 2;
// Refused returns before it could be used as an index.
enum class CharKind { Letter, Digit, Symbol, Refused };

CharKind KindOf(QChar c)
{
    const ushort u = c.unicode();
    // Letters and digits are tested first because they also lie between '!' and '~'; with the
    // symbol test in front, "abcdefg1" would count as one kind and be rejected. Accented letters,
    // full-width digits and surrogates fall through to Refused.
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return CharKind::Letter;
    if (u >= '0' && u <= '9')
        return CharKind::Digit;
    // Printable ASCII punctuation; "/" is not allowed in a password.
    if (u >= '!' && u <= '~' && u != '/')
        return CharKind::Symbol;
    return CharKind::Refused;
}

struct ErrorEntry {
    int code;
    // Both the text shown when no translation is found and the key by which the translator finds
    // one; changing a source, even its spelling, detaches its existing translations.
    const char* source;
};

// Sorted by code. Some sources are the service's own English and carry its spelling.
constexpr ErrorEntry kErrors[] = {
    {20001, QT_TRANSLATE_NOOP("AccountLoginSystem", "验证码错误")},
    {20002, QT_TRANSLATE_NOOP("AccountLoginSystem", "验证码过期")},
    {21001, QT_TRANSLATE_NOOP("AccountLoginSystem", "用户名格式错误")},
    {21002, QT_TRANSLATE_NOOP("AccountLoginSystem", "邮箱手机号格式错误")},
    {21003, QT_TRANSLATE_NOOP("AccountLoginSystem", "邮箱手机号已经注册")},
    {21004, QT_TRANSLATE_NOOP("AccountLoginSystem", "密码长度不是6-14位")},
    {21005, QT_TRANSLATE_NOOP("AccountLoginSystem", "账户不存在")},
    {21006, QT_TRANSLATE_NOOP("AccountLoginSystem", "用户名或者密码错误")},
    {21007, QT_TRANSLATE_NOOP("AccountLoginSystem", "原密码不正确")},
    {21008, QT_TRANSLATE_NOOP("AccountLoginSystem", "此用户未激活")},
    {21009, QT_TRANSLATE_NOOP("AccountLoginSystem", "此用户已激活")},
    {21010, QT_TRANSLATE_NOOP("AccountLoginSystem", "User did not set a mail.")},
    {21011, QT_TRANSLATE_NOOP("AccountLoginSystem", "Info is not exist.")},
    {21012, QT_TRANSLATE_NOOP("AccountLoginSystem", "Area has been set up.")},
    {21013, QT_TRANSLATE_NOOP("AccountLoginSystem", "Area has not been set up.")},
    {22001, QT_TRANSLATE_NOOP("AccountLoginSystem", "No such device.")},
    {22002, QT_TRANSLATE_NOOP("AccountLoginSystem", "Decive is too much.")},
    {23001, QT_TRANSLATE_NOOP("AccountLoginSystem", "Users have not open the cloud service.")},
    {23002, QT_TRANSLATE_NOOP("AccountLoginSystem", "No corresponding information was found.")},
    {23003, QT_TRANSLATE_NOOP("AccountLoginSystem", "The device has been bound to the cloud service.")},
    {23004, QT_TRANSLATE_NOOP("AccountLoginSystem", "the cloud service has been bound to the device.")},
    {23005, QT_TRANSLATE_NOOP("AccountLoginSystem", "Token is incorrect.")},
    {23006, QT_TRANSLATE_NOOP("AccountLoginSystem", "Token is overdue.")},
    {23007, QT_TRANSLATE_NOOP("AccountLoginSystem",
                              "The old service has not been bound to device, or the new servier has been bound to device.")},
    {24001, QT_TRANSLATE_NOOP("AccountLoginSystem", "User have no telephone service.")},
    {24002, QT_TRANSLATE_NOOP("AccountLoginSystem", "Service is overdue.")},
    {24003, QT_TRANSLATE_NOOP("AccountLoginSystem", "The service is not include telephone service.")},
    {24004, QT_TRANSLATE_NOOP("AccountLoginSystem", "The service has been closed or not in duration.")},
    {24005, QT_TRANSLATE_NOOP("AccountLoginSystem", "the service is over today.")},
    {24006, QT_TRANSLATE_NOOP("AccountLoginSystem", "Frequent operation.")},
    {24007, QT_TRANSLATE_NOOP("AccountLoginSystem", "Dualing failure.")},
    {25001, QT_TRANSLATE_NOOP("AccountLoginSystem", "List is empty.")},
    {25002, QT_TRANSLATE_NOOP("AccountLoginSystem", "The cloud service of device is exist.")},
    {25003, QT_TRANSLATE_NOOP("AccountLoginSystem", "The cloud service of device is not exist.")},
    {26001, QT_TRANSLATE_NOOP("AccountLoginSystem", "The list of goods is empty.")},
    {26002, QT_TRANSLATE_NOOP("AccountLoginSystem", "Lack of storage.")},
    {26003, QT_TRANSLATE_NOOP("AccountLoginSystem", "The payment method is not supported.")},
    {26004, QT_TRANSLATE_NOOP("AccountLoginSystem", "The renewal service does not conform to the origin.")},
    {27001, QT_TRANSLATE_NOOP("AccountLoginSystem", "No matching check code was found.")},
    {27002, QT_TRANSLATE_NOOP("AccountLoginSystem", "The redeem code has been used or expired.")},
    {28001, QT_TRANSLATE_NOOP("AccountLoginSystem", "No receiver was found.")},
    {28002, QT_TRANSLATE_NOOP("AccountLoginSystem", "The receiver have been received.")},
    {28003, QT_TRANSLATE_NOOP("AccountLoginSystem", "His devices not be shared.")},
    {28004, QT_TRANSLATE_NOOP("AccountLoginSystem", "No device is shared.")},
    {28005, QT_TRANSLATE_NOOP("AccountLoginSystem", "No matching infomation was found.")},
    {29999, QT_TRANSLATE_NOOP("AccountLoginSystem", "Other error.")},
};
// Equal neighbours fail as well as falling ones, so a code entered twice stops the build rather
// than hiding its second text.
constexpr bool SortedByCode()
{
    for (std::size_t i = 1; i < std::size(kErrors); ++i)
        if (kErrors[i - 1].code >= kErrors[i].code)
            return false;
    return true;
}
static_assert(SortedByCode(), "the error table is searched by halving");

// The context is written out as a literal in each macro because lupdate reads the source text; it
// must stay equal to kContext, which the lookup uses.
constexpr const char* kUnknownError = QT_TRANSLATE_NOOP("AccountLoginSystem", "Unknown error");

}  // namespace

bool IsPasswordValid(const QString& text)
{
    // The length is checked first, so an empty text ends here and the loop sees at most 40 units.
    if (text.size() < 8 || text.size() > 40)
        return false;
    bool seen[3] = {false, false, false};
    for (const QChar c : text) {
        const CharKind kind = KindOf(c);
        if (kind == CharKind::Refused)
            return false;
        seen[static_cast<int>(kind)] = true;
    }
    // "abcdefg1" has letters and a digit, two kinds, and passes; "abcdefgh" has one and fails,
    // while "abc/1234" was already refused at the slash.
    return std::count(std::begin(seen), std::end(seen), true) >= 2;
}

namespace AccountTexts {

QString ErrorText(int errorCode)
{
    // Finds the first entry whose code is not below errorCode, which need not be the same code:
    // 21014 lands on the entry for 22001, and 30000 on the end of the table.
    const auto it = std::lower_bound(std::begin(kErrors), std::end(kErrors), errorCode,
                                     [](const ErrorEntry& entry, int code) { return entry.code < code; });
    // The end test must come first, since the end may not be dereferenced; the comparison then
    // turns a near miss such as 21014 into the unknown text.
    const char* source = (it != std::end(kErrors) && it->code == errorCode) ? it->source : kUnknownError;
    return QCoreApplication::translate(kContext, source);
}

}  // namespace AccountTexts
