/*
 * Collects the account library's lines through a hook that stays in place as long as the object
 * lives, and searches them together with the Qt debug lines for secrets.
 */
#include "LogWatch.h"

#include "account/Account.h"

#include <gtest/gtest.h>

LogWatch::LogWatch()
{
    YK::Protocol::Account::SetLogoutFunc([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_libraryLines << QString::fromStdString(line);
    });
}

LogWatch::~LogWatch()
{
    YK::Protocol::Account::SetLogoutFunc({});
}

QStringList LogWatch::Lines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_debug.Lines() + m_libraryLines;
}

void LogWatch::ExpectNoSecrets(const QStringList& secrets) const
{
    const QStringList lines = Lines();
    for (const QString& secret : secrets) {
        // Every string contains the empty one, so an empty secret would fail on each line.
        if (secret.isEmpty())
            continue;
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(secret)) << "a secret in the line: " << line.toStdString();
    }
}
