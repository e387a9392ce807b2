#pragma once
// A temporary home for the device list tests: HOME (and so the documents folder) and the
// user-scope settings store point into a fresh folder, and the nickname table is empty.
#include "DevListSystem.h"
#include "WorkerHandOver.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class DevListFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits until the worker has run everything queued to it so far (the saves).
    static void Drain(DevListSystem& system);
    // Runs work on the worker thread after everything queued so far, and waits for it.
    static void RunOnWorker(DevListSystem& system, const std::function<void()>& work);
    // A system loaded for userId whose first save has run.
    static std::unique_ptr<DevListSystem> Loaded(bool noAccount, int userId);

    // A stored value read through a store object of the test's own.
    static QVariant Stored(int userId, const QString& name);
    static bool IsStored(int userId, const QString& name);
    static void Store(int userId, const QString& name, const QVariant& value);

    static YK::Protocol::Device::Info Device(int id, const std::string& ip = {}, const std::string& user = {},
                                             const std::string& password = {}, const std::string& nickname = {});
    static DevListSystem::Group MakeGroup(const QString& name, bool expand,
                                          const QList<YK::Protocol::Device::Info>& devices);

    // Runs a command line tool; fails the test when it does not exit with 0.
    static QByteArray Run(const QString& program, const QStringList& args, const QByteArray& input = {});

    QString m_home;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfigHome;
};
