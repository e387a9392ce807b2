/*
 * Sorts the account library's replies into success, refusal and no answer, and picks the user's
 * message for a refusal, with nothing kept between calls.
 */
#include "AccountReply.h"

#include "accounttexts/AccountTexts.h"

namespace AccountReply {
namespace {

constexpr int kMalformedAccount = 21002;
constexpr int kAlreadyRegistered = 21003;

}  // namespace

bool IsNoAnswer(const Response& response)
{
    using YK::Protocol::Account;
    // Only the pair counts: a result of -1 with another error code is still a refusal with its own
    // message.
    return response.result == Account::kNoReply && response.errorCode == Account::kNoReply;
}

Response SessionReply(Response response, const YK::Protocol::Account& account)
{
    // The error code stays as it came, so ErrorText still works from what the service sent.
    if (response.result == 0 && (response.dataMissing || account.accessToken().empty()))
        response.result = YK::Protocol::Account::kRefused;
    return response;
}

QString ErrorText(const Response& response)
{
    return AccountTexts::ErrorText(response.errorCode);
}

QString RefusalText(const Response& response, const QString& malformed, const QString& registered)
{
    if (response.errorCode == kMalformedAccount)
        return malformed;
    if (response.errorCode == kAlreadyRegistered && !registered.isEmpty())
        return registered;
    return ErrorText(response);
}

}  // namespace AccountReply
