#pragma once
// How the login program's workers read the account library's replies: result 0 is success,
// result and error code both -1 mean the service never answered (no network), and every
// other reply is a refusal whose user message comes from its error code.
#include "account/Account.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <string>

namespace AccountReply {

using Response = YK::Protocol::Account::Response;

// Any thread. A text argument in the form the account library takes.
inline std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Any thread. No answer came from the service.
bool IsNoAnswer(const Response& response);

// Owner thread of account. The reply of a log-in that account made: a result 0 that left
// no session in account (no "data" in the reply, no token) becomes a refusal with the
// reply's error code, since it would hand an empty token to the main program.
Response SessionReply(Response response, const YK::Protocol::Account& account);

// Any thread. The shared account error text of the reply's error code, unchanged.
QString ErrorText(const Response& response);

// Any thread. malformed for the error code 21002, registered for 21003 when it is not empty,
// the shared account error text for any other code.
QString RefusalText(const Response& response, const QString& malformed, const QString& registered);

// Worker thread of worker. One request of the registration and reset workers: an empty
// argument is answered through finished with emptyMessage and nothing is sent; otherwise
// call sends the request, and its reply is answered through finished with (true, "") or
// (false, RefusalText), a missing answer through worker.sigNetworkError(type) alone.
template <class Worker>
void Run(Worker& worker, const QStringList& arguments, typename Worker::NetWorkType type,
         void (Worker::*finished)(bool, QString), const QString& emptyMessage, const std::function<Response()>& call,
         const QString& malformed, const QString& registered = QString())
{
    if (std::any_of(arguments.begin(), arguments.end(), [](const QString& a) { return a.isEmpty(); })) {
        emit (worker.*finished)(false, emptyMessage);
        return;
    }
    const Response response = call();
    if (response.result == 0)
        emit (worker.*finished)(true, QString());
    else if (IsNoAnswer(response))
        emit worker.sigNetworkError(type);
    else
        emit (worker.*finished)(false, RefusalText(response, malformed, registered));
}

}  // namespace AccountReply
