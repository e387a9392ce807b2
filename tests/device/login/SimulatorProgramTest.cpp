// The standalone simulator, started as a program of its own, and a login that reaches it.
#include "login/LoginHelper.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace YK::Protocol::Device;

TEST(SimulatorProgram, StartsWithOneCommandAndAcceptsALogin)
{
    QProcess simulator;
    simulator.start(VYR_DEVICE_SIM, {"--id", "7654321", "--user", "admin", "--password", "pw-123", "--listen",
                                     "127.0.0.1:0", "--lifetime", "60"});
    ASSERT_TRUE(simulator.waitForStarted(5000));

    QString announced;
    while (!announced.contains("ready\n") && simulator.waitForReadyRead(5000))
        announced += QString::fromUtf8(simulator.readAllStandardOutput());
    const auto match = QRegularExpression(R"(device 127\.0\.0\.1:(\d+))").match(announced);
    ASSERT_TRUE(match.hasMatch()) << announced.toStdString();

    Info info;
    info.id = 7654321;
    info.ip = "127.0.0.1";
    info.port = match.captured(1).toInt();
    LoginHelper good(info, "admin", "pw-123", false);
    EXPECT_EQ(good.Login(), LoginHelper::LoginOk);
    LoginHelper bad(info, "admin", "pw-124", false);
    EXPECT_EQ(bad.Login(), LoginHelper::CredentialsRefused);

    simulator.terminate();
    ASSERT_TRUE(simulator.waitForFinished(5000));
    EXPECT_EQ(simulator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(simulator.exitCode(), 0);
}
