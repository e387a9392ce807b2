/*
 * Keeps a process-wide list of the texts that must not reach the log. A Scope adds its login's
 * credentials and takes them out again when it ends, and Write passes each line through Apply.
 */
#include "LoginLogMask.h"

#include <QDebug>
#include <QMutexLocker>
#include <QString>

#include <algorithm>

QMutex LoginLogMask::s_lock;
std::vector<std::string> LoginLogMask::s_secrets;

namespace {

const std::string kMask = "***";

}  // namespace

LoginLogMask::Scope::Scope(const std::string& userName, const std::string& password)
{
    // An empty text would match at every position of a line, so it is not held.
    for (const std::string* text : {&userName, &password}) {
        if (!text->empty())
            m_secrets.push_back(*text);
    }
    QMutexLocker lock(&s_lock);
    for (const auto& secret : m_secrets) {
        // Longer texts first, so a password that contains the user name is masked whole.
        const auto at = std::find_if(s_secrets.begin(), s_secrets.end(),
                                     [&](const std::string& held) { return held.size() < secret.size(); });
        s_secrets.insert(at, secret);
    }
}

LoginLogMask::Scope::~Scope()
{
    QMutexLocker lock(&s_lock);
    // One copy is erased per entry, so another login with the same user name stays masked.
    for (const auto& secret : m_secrets)
        s_secrets.erase(std::find(s_secrets.begin(), s_secrets.end(), secret));
}

std::string LoginLogMask::Apply(std::string line)
{
    QMutexLocker lock(&s_lock);
    for (const auto& secret : s_secrets) {
        // The search resumes behind the mask, so a secret of asterisks cannot match its own
        // replacement for ever.
        for (auto at = line.find(secret); at != std::string::npos; at = line.find(secret, at + kMask.size()))
            line.replace(at, secret.size(), kMask);
    }
    return line;
}

void LoginLogMask::Write(const std::string& line)
{
    qDebug().noquote() << "Login msg:" << QString::fromStdString(Apply(line));
}
