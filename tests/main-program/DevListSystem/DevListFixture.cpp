/*
 * Gives each test a fresh home folder and settings store and puts the environment back afterwards.
 * The usual path is Loaded to create a system, setDevList to change it, Drain to wait for the
 * save, then Stored or a second Loaded to see what reached the store. The store helpers take
 * g_devListLock, so a caller must not already hold it.
 */
#include "DevListFixture.h"

#include "NicknameMap.h"
#include "WorkerHandOver.h"
#include "utility/Config.h"

#include <QProcess>
#include <QSettings>

#include <mutex>

using YK::Protocol::Device::Info;

void DevListFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_home = m_dir.path();
    m_oldHome = qgetenv("HOME");
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home + "/.config").toUtf8());
    // Set besides the variables, so the store follows the new folder even if Qt has already worked
    // out its default path in this process.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home + "/.config");
    // The nickname table is global, so entries of an earlier test would otherwise show up in this
    // one.
    std::lock_guard<std::mutex> lock(g_devListLock);
    g_nicknameMap.clear();
}

void DevListFixture::TearDown()
{
    YK::Utility::Config::ClearOverrides();
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

void DevListFixture::Drain(DevListSystem& system)
{
    // An empty job is enough: the worker runs its queue in order, so once this one is done the
    // earlier ones are too.
    RunOnWorker(system, [] {});
}

void DevListFixture::RunOnWorker(DevListSystem& system, const std::function<void()>& work)
{
    WorkerHandOver::Run(&system, work);
}

std::unique_ptr<DevListSystem> DevListFixture::Loaded(bool noAccount, int userId)
{
    auto system = std::make_unique<DevListSystem>();
    system->LoadDevList(noAccount, userId);
    // Waits for the save that loading queues, so it cannot later overwrite something the test
    // stores itself.
    Drain(*system);
    return system;
}

QVariant DevListFixture::Stored(int userId, const QString& name)
{
    std::lock_guard<std::mutex> guard(g_devListLock);
    // Opened anew for each access and closed on return, before the lock is released.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    return settings.value(QString("devices/%1/%2").arg(userId).arg(name));
}

bool DevListFixture::IsStored(int userId, const QString& name)
{
    std::lock_guard<std::mutex> guard(g_devListLock);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    return settings.contains(QString("devices/%1/%2").arg(userId).arg(name));
}

void DevListFixture::Store(int userId, const QString& name, const QVariant& value)
{
    std::lock_guard<std::mutex> guard(g_devListLock);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    settings.setValue(QString("devices/%1/%2").arg(userId).arg(name), value);
}

Info DevListFixture::Device(int id, const std::string& ip, const std::string& user, const std::string& password,
                            const std::string& nickname)
{
    Info info;
    info.id = id;
    info.ip = ip;
    info.userName = user;
    info.password = password;
    info.nickname = nickname;
    return info;
}

DevListSystem::Group DevListFixture::MakeGroup(const QString& name, bool expand, const QList<Info>& devices)
{
    return DevListSystem::Group{name, expand, devices};
}

QByteArray DevListFixture::Run(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    process.write(input);
    // Signals the end of the input; a tool that reads until then would not finish otherwise.
    process.closeWriteChannel();
    process.waitForFinished();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}
