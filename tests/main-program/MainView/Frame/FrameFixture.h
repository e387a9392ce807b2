#pragma once
// A main window with its own settings store, shared word and stand-in login program: a
// script that records its arguments, its environment and the settings file it finds.
#include "MainView.h"
#include "SiblingStub.h"
#include "appcommon/SharedWord.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown window for userId; owned by the fixture until it closes itself.
    MainView* Open(int userId, const QString& token = QString());
    // Closes the window and waits until it is deleted.
    void CloseAndWait();
    QString IniPath() const;
    std::optional<QString> Ini(const QString& key) const;
    void SetIni(const QString& key, const QVariant& value) const { SetStoreValue(key, value); }
    // Waits for the stand-in login program's record; false when it never started.
    bool WaitForLoginProgram() const { return loginProgram->WaitForStart(); }
    QString Recorded(const QString& name) const { return loginProgram->Recorded(name); }
    std::optional<QString> RecordedIni(const QString& key) const { return loginProgram->RecordedIni(key); }

    QTemporaryDir home;
    std::unique_ptr<SharedWord> word;
    std::unique_ptr<SiblingStub> loginProgram;
    QPointer<MainView> view;
    int exitCode = -1;

private:
    QByteArray m_oldConfigHome;
    QByteArray m_oldHome;
};
