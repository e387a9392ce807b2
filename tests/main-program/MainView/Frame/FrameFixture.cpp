/*
 * Builds the surroundings of a main window test: environment, settings path, sibling folder, exit
 * seam and shared word are all redirected before Open creates the window. TearDown deletes the
 * window first and then puts back the process-wide values, which would otherwise leak into the
 * next test.
 */
#include "FrameFixture.h"

#include "IniReader.h"
#include "appcommon/HandOver.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

void FrameFixture::SetUp()
{
    ASSERT_TRUE(home.isValid());
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    // The window makes its save folders under the documents folder: the temporary home's.
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/config");
    loginProgram = std::make_unique<SiblingStub>(home.path() + "/bin", "VyrLogin");
    HandOver::SetSiblingFolder(home.path() + "/bin");
    HandOver::SetExitSeam([this](int code) { exitCode = code; });
    word = std::make_unique<SharedWord>(home.path() + "/run");
    ASSERT_TRUE(word->Hold(0));
}

void FrameFixture::TearDown()
{
    // Null if the window has already deleted itself, which delete accepts.
    delete view.data();
    HandOver::SetExitSeam({});
    HandOver::SetSiblingFolder({});
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    qputenv("HOME", m_oldHome);
}

MainView* FrameFixture::Open(int userId, const QString& token)
{
    view = new MainView(userId, token);
    view->SetSharedWord(word.get());
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    // From here the word carries the window's id, so a test can tell when the window changes it.
    word->Write(quint32(view->winId()));
    return view;
}

void FrameFixture::CloseAndWait()
{
    view->close();
    // Deletion comes through the event loop, hence the wait on the QPointer.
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

