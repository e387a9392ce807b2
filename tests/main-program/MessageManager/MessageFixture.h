#pragma once
// The device list tests' temporary home (HOME, so the documents folder, and the settings
// store in a fresh folder), and every debug line written meanwhile, so tests can read the
// workers' log and check that no secret reached it.
#include "DevListFixture.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class MessageFixture : public DevListFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // "<home>/Documents/Vyr/data/dataBase.db"
    QString DatabasePath() const;
    // The sqlite3 command line's output for sql on the database.
    QString Sqlite(const QString& sql) const;

    // Runs work on worker's thread after everything queued to it so far, and waits for it.
    static void RunOnWorker(QObject* worker, const std::function<void()>& work);
    // Processes events until condition holds; false after 10 s.
    static bool WaitUntil(const std::function<bool()>& condition);

    // Debug lines so far.
    static QStringList LogLines();
    static int CountLines(const QString& text);
    // Texts that no log line may hold; checked at the end of each test.
    QStringList m_secrets;
};
