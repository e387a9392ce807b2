/*
 * The constructor writes a shell script that, when run, leaves its record beside itself; the other
 * methods only look at files in that folder. WaitForStart comes before reading a record, and
 * Forget before the next run.
 */
#include "SiblingStub.h"

#include "IniReader.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace {
// The record is built in record.tmp and renamed at the end, so a waiting test never sees half of
// it.
constexpr const char* kScript = R"(#!/bin/sh
out="$(dirname "$0")/record"
mkdir -p "$out.tmp"
printf '%s\n' "$#" > "$out.tmp/argc"
for a in "$@"; do printf '[%s]\n' "$a"; done > "$out.tmp/argv"
env > "$out.tmp/env"
cp "$XDG_CONFIG_HOME/Quintavo/Vyr.ini" "$out.tmp/Vyr.ini" 2>/dev/null
mv "$out.tmp" "$out"
)";
}  // namespace

SiblingStub::SiblingStub(const QString& folder, const QString& name) : m_folder(folder)
{
    QDir().mkpath(folder);
    QFile script(folder + "/" + name);
    if (script.open(QIODevice::WriteOnly)) {
        script.write(kScript);
        // Closed before anyone runs it, as Linux refuses to execute a file still open for writing.
        script.close();
    }
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool SiblingStub::WaitForStart(int ms) const
{
    return QTest::qWaitFor([&] { return QFile::exists(m_folder + "/record/argv"); }, ms);
}

QString SiblingStub::Recorded(const QString& what) const
{
    QFile file(m_folder + "/record/" + what);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::optional<QString> SiblingStub::RecordedIni(const QString& key) const
{
    return ReadIniWithPython(m_folder + "/record/Vyr.ini", key);
}

void SiblingStub::Forget() const
{
    // A record left in place would satisfy WaitForStart at once, and mv would put the new one
    // inside it.
    QDir(m_folder + "/record").removeRecursively();
}

void SetStoreValue(const QString& key, const QVariant& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}
