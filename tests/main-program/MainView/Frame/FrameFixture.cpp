#include "FrameFixture.h"

#include "IniReader.h"
#include "appcommon/HandOver.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace {
// Records what the login program finds at its start, then makes the record appear at once.
constexpr const char* kStub = R"(#!/bin/sh
out="$(dirname "$0")/record"
mkdir -p "$out.tmp"
printf '%s\n' "$#" > "$out.tmp/argc"
for a in "$@"; do printf '[%s]\n' "$a"; done > "$out.tmp/argv"
env > "$out.tmp/env"
cp "$XDG_CONFIG_HOME/Quintavo/Vyr.ini" "$out.tmp/Vyr.ini" 2>/dev/null
mv "$out.tmp" "$out"
)";
}  // namespace

void FrameFixture::SetUp()
{
    ASSERT_TRUE(home.isValid());
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/config");
    QDir(home.path()).mkpath("bin");
    QFile stub(home.path() + "/bin/VyrLogin");
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(kStub);
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    HandOver::SetSiblingFolder(home.path() + "/bin");
    HandOver::SetExitSeam([this](int code) { exitCode = code; });
    word = std::make_unique<SharedWord>(home.path() + "/run");
    ASSERT_TRUE(word->Hold(0));
}

void FrameFixture::TearDown()
{
    delete view.data();
    HandOver::SetExitSeam({});
    HandOver::SetSiblingFolder({});
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

MainView* FrameFixture::Open(int userId, const QString& token)
{
    view = new MainView(userId, token);
    view->SetSharedWord(word.get());
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    word->Write(quint32(view->winId()));
    return view;
}

void FrameFixture::CloseAndWait()
{
    view->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10000));
}

QString FrameFixture::IniPath() const
{
    return home.path() + "/config/Quintavo/Vyr.ini";
}

std::optional<QString> FrameFixture::Ini(const QString& key) const
{
    return ReadIniWithPython(IniPath(), key);
}

void FrameFixture::SetIni(const QString& key, const QVariant& value) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}

bool FrameFixture::WaitForLoginProgram() const
{
    return QTest::qWaitFor([&] { return QFile::exists(home.path() + "/bin/record/argc"); }, 10000);
}

QString FrameFixture::Recorded(const QString& name) const
{
    QFile file(home.path() + "/bin/record/" + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::optional<QString> FrameFixture::RecordedIni(const QString& key) const
{
    return ReadIniWithPython(home.path() + "/bin/record/Vyr.ini", key);
}
