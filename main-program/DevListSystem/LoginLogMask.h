#pragma once
// The login library has one log function for the whole process, and the three login
// workers replace it before each of their logins while the others may be logging. So
// every worker's function masks the credentials of every login in progress, not only
// of its own, before a line reaches the debug log.
#include <QMutex>

#include <string>
#include <vector>

class LoginLogMask {
public:
    // Holds a login's user name and password in the mask while it lives.
    class Scope {
    public:
        // Any thread.
        Scope(const std::string& userName, const std::string& password);
        // Any thread.
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::vector<std::string> m_secrets;
    };

    // Any thread. The line with every text held by a Scope replaced by "***".
    static std::string Apply(std::string line);
    // Any thread. The workers' login log function: the line, masked, to the debug log.
    static void Write(const std::string& line);

private:
    static QMutex s_lock;                      // guards s_secrets
    static std::vector<std::string> s_secrets;  // longest first, repeats kept
};
