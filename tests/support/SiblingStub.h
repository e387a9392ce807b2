#pragma once
// A stand-in for the other program of a hand-over: a script in a folder that records its
// arguments, its environment and the settings file it finds at its start (the store under
// XDG_CONFIG_HOME, as both programs use it), then leaves the record in "<folder>/record".
#include <QString>
#include <QVariant>

#include <optional>

class SiblingStub {
public:
    // Writes the script "<folder>/<name>".
    SiblingStub(const QString& folder, const QString& name);

    // Waits until the script has run; false when it did not within ms.
    bool WaitForStart(int ms = 10000) const;
    // "argc" (the count and a line break), "argv" (each argument as "[text]" and a line break)
    // or "env" (env's output).
    QString Recorded(const QString& what) const;
    // A key of the settings file the script found, read by Python's configparser.
    std::optional<QString> RecordedIni(const QString& key) const;
    // Drops the record, for the next run.
    void Forget() const;

private:
    QString m_folder;
};

// Test thread. Writes key into the user-scope store "Quintavo"/"Vyr"; an invalid value removes it.
void SetStoreValue(const QString& key, const QVariant& value);
