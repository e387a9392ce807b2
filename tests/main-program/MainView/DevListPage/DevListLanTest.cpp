// Adding LAN devices end to end with real broadcasts, fenced in the two network namespaces
// the test creates: four fake devices answer on the device side, and this test program runs
// itself on the host side, where the window searches, adds and binds against the account
// service on the namespace's own loopback. The machine's adapters are never touched.
#include "DevListActionsFixture.h"

#include "AddDevView.h"
#include "JsonLinesProcess.h"
#include "LanNetwork.h"
#include "SearchDevItem.h"
#include "widgets/IButton.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdlib>

using Fakes::JsonLinesProcess;
using Fakes::LanNetwork;

namespace {

constexpr const char* kChildVariable = "VYR_DEVLIST_LAN_CHILD";
const std::vector<int> kIds{31000001, 31000002, 31000003, 31000004};

bool IsChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QString Answer(int id)
{
    return QString("VYRRESULT^100^AA:BB:%1^%2^x^y^1^2^3^5000^4^5^%1").arg(id).arg(LanNetwork::kDeviceAddress);
}

}  // namespace

TEST_F(DevListActionsFixture, LanDevicesFoundInNamespaceJoinGroupZeroAndAreBound)
{
    if (!IsChild()) {
        LanNetwork network;
        QString why;
        if (!network.Create(why)) {
            if (!network.failed())
                GTEST_SKIP() << why.toStdString();
            FAIL() << why.toStdString();
        }
        QStringList answers{"--on", "VYRSEARCH^100"};
        for (int id : kIds)
            answers << "--answer" << Answer(id);
        JsonLinesProcess devices;
        const QStringList deviceCommand = network.OnDeviceSide(VYR_LAN_DEVICE, answers);
        ASSERT_TRUE(devices.Start(deviceCommand.first(), deviceCommand.mid(1), LanNetwork::WithoutLoopbackGuard()))
            << devices.errors().toStdString();

        QProcessEnvironment environment = LanNetwork::WithoutLoopbackGuard();
        environment.insert(kChildVariable, "1");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform keeps its screen to the end; the window's side is judged by
        // its test result, and leaks are the business of the ordinary runs.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        const QStringList command = network.OnHostSide(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=DevListActionsFixture.LanDevicesFoundInNamespaceJoinGroupZeroAndAreBound"});
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(command.first(), command.mid(1));
        ASSERT_TRUE(child.waitForFinished(150000)) << "the window's side did not end";
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
        return;
    }

    // Inside the namespace the namespace is the fence: the search must reach the broadcasts.
    ::unsetenv("VYR_LOOPBACK_ONLY");
    OpenUser();
    AddDevView& dialog = OpenAddDialog();
    const auto polled = WatchStatePolls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Tiles().size() == 4; }, 2 * kWaitMs))
        << "tiles: " << dialog.Tiles().size() << ", page " << dialog.LanPageStack()->currentIndex();
    dialog.SelectAllBox()->click();
    service.ClearRequests();
    dialog.LanAddButton()->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return DevListTestData::AccountRequests(service, "device/bind") == 4; }, kWaitMs));
    std::vector<int> bound;
    for (const auto& seen : service.Requests())
        if (seen.suffix == "device/bind")
            bound.push_back(seen.body["deviceid"].asInt());
    EXPECT_EQ(bound, kIds);
    ASSERT_FALSE(polled->empty());
    EXPECT_EQ(polled->back(), kIds);
    const auto& groupZero = view->DevGroups()[0].devList;
    ASSERT_EQ(groupZero.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(groupZero[i].id, kIds[i]);
        EXPECT_EQ(groupZero[i].userName, "admin");
        EXPECT_EQ(groupZero[i].ip, LanNetwork::kDeviceAddress);
        EXPECT_EQ(groupZero[i].port, 5000);
    }
}
