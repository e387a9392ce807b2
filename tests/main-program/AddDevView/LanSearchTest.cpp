// The LAN search with real broadcasts, fenced in two network namespaces that each test
// creates and deletes: vyr-search-probe runs the worker on the host side (without the
// loopback guard: the namespaces are the fence), vyr-lan-device plays the devices and the
// access point on the device side. The machine's own adapters are never touched.
#include "JsonLinesProcess.h"
#include "LanNetwork.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Fakes::JsonLinesProcess;
using Fakes::LanNetwork;

namespace {

// Runs searches in a separate probe program and compares the event lines it prints with the
// datagrams that fake device programs log. The fixture creates the network first, then starts both
// kinds of program inside it and owns them. A test has its devices started before it sends the
// probe a start command, and then waits for a known line of output. The waits return line indexes,
// which later checks use to leave out what was printed earlier.
constexpr int kDeadlineMs = 20000;
// A search broadcasts these two texts in this order; the access point is asked with the second one
// only.
const QString kWord1 = "VYRSEARCH^100";
const QString kWord2 = "VYRGROUPSEARCH^100^1";

// The hardware address can be chosen so that two answers with the same id can be told apart.
QString Answer(int id, const QString& mac = "AA:BB")
{
    return QString("VYRRESULT^100^%1^10.77.0.2^x^y^1^2^3^5000^4^5^%2").arg(mac).arg(id);
}

// Keeps the order of the line, so comparing the result with a list checks the sorting too.
std::vector<int> Ids(const QJsonObject& line)
{
    std::vector<int> ids;
    for (const auto& device : line["devices"].toArray())
        ids.push_back(device.toObject()["id"].toInt());
    return ids;
}

// Looks only at lines already read and does not wait, so wait for the expected output before
// counting with it.
std::vector<QJsonObject> Events(const JsonLinesProcess& process, const QString& event)
{
    std::vector<QJsonObject> found;
    for (const auto& line : process.lines()) {
        if (line["event"].toString() == event)
            found.push_back(line);
    }
    return found;
}

// Reads a program's lines until it has printed count lines of event; false at the deadline.
bool WaitForCount(JsonLinesProcess& process, const QString& event, std::size_t count)
{
    // The count lives outside the predicate and grows from line to line. The event name is
    // compared first, so lines of other events leave it alone.
    std::size_t seen = 0;
    const auto counted = [&](const QJsonObject& line) { return line["event"].toString() == event && ++seen >= count; };
    return process.WaitFor(counted, kDeadlineMs) >= 0;
}

// A line without a worker field reads as worker 0 and so matches the default. The lambda copies
// its arguments because it is used after this function has returned.
JsonLinesProcess::Match Is(const QString& event, int worker = 0)
{
    return [=](const QJsonObject& line) { return line["event"].toString() == event && line["worker"].toInt() == worker; };
}

class LanSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        // No network skips the test, unless failed() reports an error, which fails it. Both macros
        // return from here, and gtest then does not run the test body.
        if (!m_network.Create(why)) {
            if (!m_network.failed())
                GTEST_SKIP() << why.toStdString();
            FAIL() << why.toStdString();
        }
    }

    // A fake device on the device side.
    JsonLinesProcess& StartDevice(const QStringList& arguments)
    {
        // Held by pointer so that the reference returned here stays valid when a test starts a
        // second device and the vector grows.
        m_devices.push_back(std::make_unique<JsonLinesProcess>());
        auto& device = *m_devices.back();
        const QStringList command = m_network.OnDeviceSide(VYR_LAN_DEVICE, arguments);
        EXPECT_TRUE(device.Start(command.first(), command.mid(1), LanNetwork::WithoutLoopbackGuard()))
            << device.errors().toStdString();
        return device;
    }

    // The probe on the host side, with settings (key=value) and its environment.
    JsonLinesProcess& StartProbe(const QStringList& settings, int workers = 1,
                                 const QProcessEnvironment& environment = LanNetwork::WithoutLoopbackGuard())
    {
        // Each setting becomes its own --set pair. Workers are numbered from 0 in the commands
        // sent later, so two workers are "start 0" and "start 1".
        QStringList arguments{"--workers", QString::number(workers)};
        for (const auto& setting : settings)
            arguments << "--set" << setting;
        m_probes.push_back(std::make_unique<JsonLinesProcess>());
        auto& probe = *m_probes.back();
        const QStringList command = m_network.OnHostSide(VYR_SEARCH_PROBE, arguments);
        EXPECT_TRUE(probe.Start(command.first(), command.mid(1), environment)) << probe.errors().toStdString();
        return probe;
    }

    // Runs one search of worker 0 to its end; the index of its last devListChanged line.
    int Search(JsonLinesProcess& probe)
    {
        // Taken before the command goes out, so that the end of an earlier search in the same
        // probe is not mistaken for this one.
        const int from = probe.lines().size();
        probe.Send("start 0");
        const int finished = probe.WaitFor(Is("finished"), kDeadlineMs, from);
        EXPECT_GE(finished, 0) << probe.errors().toStdString();
        // A start prints a devListChanged line of its own when it clears the list, so the wait
        // begins at the finished line. If that was never found, max falls back to a valid index.
        // Callers must check the result, since it is negative when the wait fails.
        const int changed = probe.WaitFor(Is("devListChanged"), kDeadlineMs, std::max(finished, from));
        EXPECT_GT(changed, finished);
        return changed;
    }

    // Processes are declared after the network, so they end before it is deleted.
    LanNetwork m_network;
    std::vector<std::unique_ptr<JsonLinesProcess>> m_devices;
    std::vector<std::unique_ptr<JsonLinesProcess>> m_probes;
};

}  // namespace

TEST_F(LanSearchTest, BothWordsGoToTheAllHostsAndTheSubnetBroadcast)
{
    // Without arguments the device answers nothing and only logs what arrives.
    auto& device = StartDevice({});
    auto& probe = StartProbe({});
    const int changed = Search(probe);
    ASSERT_GE(changed, 0);
    EXPECT_TRUE(Ids(probe.lines()[changed]).empty());

    // The device prints through its own process, so its lines may be read later than the probe's
    // finish.
    ASSERT_TRUE(WaitForCount(device, "datagram", 4));
    const auto datagrams = Events(device, "datagram");
    struct Expected {
        QString text;
        QString to;
    };
    const Expected expected[] = {{kWord1, "255.255.255.255"},
                                 {kWord2, "255.255.255.255"},
                                 {kWord1, LanNetwork::kSubnetBroadcast},
                                 {kWord2, LanNetwork::kSubnetBroadcast}};
    // Rules out extra datagrams among the lines read, and keeps the index into the expected table
    // in range.
    ASSERT_EQ(datagrams.size(), std::size(expected));
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(datagrams[i]["text"].toString(), expected[i].text);
        EXPECT_EQ(datagrams[i]["to"].toString(), expected[i].to);
        EXPECT_EQ(datagrams[i]["toPort"].toInt(), 10008);
        EXPECT_EQ(datagrams[i]["from"].toString(), LanNetwork::kHostAddress);
    }
    EXPECT_TRUE(probe.Finish()) << probe.errors().toStdString();
}

TEST_F(LanSearchTest, DevicesAreReportedOnceInIdOrderThenFinishedThenTheList)
{
    // The ids come unsorted and 20 comes twice, with different hardware addresses: the list must
    // be 10, 20, 30, and the first answer for 20 must win.
    StartDevice({"--on", kWord1, "--delay", "300", "--answer", Answer(30), "--answer", Answer(10), "--answer",
                 Answer(20, "first"), "--answer", Answer(20, "second")});
    auto& probe = StartProbe({});
    const int changed = Search(probe);
    ASSERT_GE(changed, 0);

    // After the Start's own two lines: finished, then the list, both from the search thread.
    std::vector<QJsonObject> reported;
    // Other lines, such as the probe's replies to commands, are left out so that the order of
    // these three events can be checked exactly.
    for (const auto& line : probe.lines()) {
        const QString event = line["event"].toString();
        if (event == "started" || event == "finished" || event == "devListChanged")
            reported.push_back(line);
    }
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported[0]["event"].toString(), "devListChanged");
    EXPECT_TRUE(Ids(reported[0]).empty());
    EXPECT_EQ(reported[1]["event"].toString(), "started");
    EXPECT_EQ(reported[2]["event"].toString(), "finished");
    EXPECT_EQ(reported[2]["thread"].toString(), "search");
    EXPECT_EQ(reported[3]["event"].toString(), "devListChanged");
    EXPECT_EQ(Ids(reported[3]), (std::vector<int>{10, 20, 30}));
    const QJsonArray devices = reported[3]["devices"].toArray();
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[1].toObject()["mac"].toString(), "first");
    EXPECT_EQ(devices[0].toObject()["ip"].toString(), "10.77.0.2");
    EXPECT_EQ(devices[0].toObject()["port"].toInt(), 5000);
    EXPECT_TRUE(probe.Finish()) << probe.errors().toStdString();
}

TEST_F(LanSearchTest, WithoutAnswerTheConfiguredAccessPointIsAsked)
{
    auto& silent = StartDevice({});
    // This device stands at the address and port given in the setting below, while the silent one
    // takes the broadcasts on port 10008.
    auto& accessPoint = StartDevice({"--access-point", "--answer", "NVSEARCHRESULT^100^ap^192.168.1.1^a^b^6^4242^8^x^x^1^12"});
    auto& probe = StartProbe({QString("search.accessPoint=%1:4000").arg(LanNetwork::kDeviceAddress)});
    const int changed = Search(probe);
    ASSERT_GE(changed, 0);
    const QJsonArray devices = probe.lines()[changed]["devices"].toArray();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].toObject()["id"].toInt(), 4242);
    EXPECT_EQ(devices[0].toObject()["port"].toInt(), 8800);
    EXPECT_EQ(devices[0].toObject()["mac"].toString(), "ap");

    // Once the answer is logged, the question that caused it has been logged as well, so the
    // datagrams can be counted.
    ASSERT_GE(accessPoint.WaitForEvent("answered", kDeadlineMs), 0);
    const auto asked = Events(accessPoint, "datagram");
    // A single line shows both that the access point is asked once and that the broadcasts did not
    // reach it.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["text"].toString(), kWord2);
    EXPECT_EQ(asked[0]["to"].toString(), LanNetwork::kDeviceAddress);
    EXPECT_EQ(asked[0]["toPort"].toInt(), 4000);
    EXPECT_TRUE(WaitForCount(silent, "datagram", 4)) << "the broadcasts came first";
    EXPECT_EQ(Events(silent, "datagram").size(), 4u);
    EXPECT_TRUE(probe.Finish()) << probe.errors().toStdString();
}

TEST_F(LanSearchTest, SecondWorkerStartsOnTheFirstRetryTickAfterTheFirstSearch)
{
    auto& device = StartDevice({"--on", kWord1, "--delay", "200", "--answer", Answer(11)});
    auto& probe = StartProbe({}, 2);
    // Sent back to back: the device takes 200 ms to answer, so the second start meets a search
    // that is still running.
    probe.Send("start 0");
    probe.Send("start 1");
    const int refused = probe.WaitFor(
        [](const QJsonObject& line) { return line["event"].toString() == "done" && line["worker"].toInt() == 1; },
        kDeadlineMs);
    ASSERT_GE(refused, 0);
    EXPECT_TRUE(probe.lines()[refused]["searching"].toBool()) << "the first search still runs: the retry is armed";
    const int started1 = probe.WaitFor(Is("started", 1), kDeadlineMs);
    const int finished0 = probe.WaitFor(Is("finished", 0), kDeadlineMs);
    const int finished1 = probe.WaitFor(Is("finished", 1), kDeadlineMs);
    ASSERT_GE(started1, 0);
    ASSERT_GE(finished0, 0);
    ASSERT_GE(finished1, 0);
    // Begins at the finish of worker 1, since the clear at its start also printed an empty list.
    const int changed1 = probe.WaitFor(Is("devListChanged", 1), kDeadlineMs, finished1);
    ASSERT_GE(changed1, 0);
    EXPECT_EQ(Ids(probe.lines()[changed1]), (std::vector<int>{11}));

    // The retry ticks: while the first search runs they find it searching; the first tick after
    // it ended started the second search, whose first word reached the device right after.
    const double firstEnd = probe.lines()[finished0]["t"].toDouble();
    // Negative means that no tick has been found yet. Ticks before the end of the first search
    // must report it as running; only the earliest one after it is kept.
    double firstTickAfter = -1;
    for (const auto& tick : Events(probe, "tick")) {
        if (tick["t"].toDouble() < firstEnd)
            EXPECT_TRUE(tick["searching"].toBool());
        else if (firstTickAfter < 0)
            firstTickAfter = tick["t"].toDouble();
    }
    ASSERT_GE(firstTickAfter, 0);
    ASSERT_TRUE(WaitForCount(device, "datagram", 8));
    const auto datagrams = Events(device, "datagram");
    ASSERT_EQ(datagrams.size(), 8u) << "words 1 and 2 to both destinations from each search";
    // Each search sends four datagrams, so 0 to 3 belong to the first and 4 is the first word of
    // the second. The checks below compare the device's times with the probe's, so both programs
    // must count from the same clock.
    const double secondStart = datagrams[4]["at"].toDouble();
    EXPECT_GT(secondStart, firstTickAfter);
    EXPECT_LT(secondStart - firstTickAfter, 100.0);
    // One period of a second plus 100 ms of slack.
    EXPECT_LT(firstTickAfter - firstEnd, 1100.0) << "a tick comes every second";
    EXPECT_GT(datagrams[3]["at"].toDouble(), probe.lines()[started1]["t"].toDouble())
        << "the second Start came while the first search ran";
    EXPECT_TRUE(probe.Finish()) << probe.errors().toStdString();
}

TEST_F(LanSearchTest, StopRightAfterStartReportsNothing)
{
    StartDevice({"--on", kWord1, "--delay", "300", "--answer", Answer(12)});
    auto& probe = StartProbe({});
    probe.Send("start 0");
    // Follows at once, well before the device's answer, which is delayed by 300 ms.
    probe.Send("stop 0");
    const int stopped = probe.WaitFor(
        [](const QJsonObject& line) { return line["event"].toString() == "done" && line["command"].toString() == "stop"; },
        kDeadlineMs);
    ASSERT_GE(stopped, 0);
    EXPECT_FALSE(probe.lines()[stopped]["searching"].toBool());

    // The next search's finish proves that a finish of the stopped one would have come first.
    const int changed = Search(probe);
    ASSERT_GE(changed, 0);
    EXPECT_EQ(Ids(probe.lines()[changed]), (std::vector<int>{12}));
    // Counted over the whole run of the probe, so this one finish belongs to the second search.
    EXPECT_EQ(Events(probe, "finished").size(), 1u);
    const auto changes = Events(probe, "devListChanged");
    ASSERT_EQ(changes.size(), 3u) << "the clears of both Starts and the end of the second search";
    EXPECT_TRUE(Ids(changes[0]).empty());
    EXPECT_TRUE(Ids(changes[1]).empty());
    EXPECT_TRUE(probe.Finish()) << probe.errors().toStdString();
}

TEST_F(LanSearchTest, DestroyingTheWorkerMidSearchReturnsAfterTheSearchThread)
{
    // The 200 ms delay keeps the second search waiting for its answer when the destroy command
    // arrives.
    auto& device = StartDevice({"--on", kWord1, "--delay", "200", "--answer", Answer(13)});
    auto& probe = StartProbe({});
    // A whole search first, so that threads a runtime starts with the first thread are counted.
    ASSERT_GE(Search(probe), 0);
    probe.Send("threads");
    const int counted = probe.WaitForEvent("threads", kDeadlineMs);
    ASSERT_GE(counted, 0);
    const int threadsBefore = probe.lines()[counted]["count"].toInt();
    probe.Send("start 0");
    // All four words of the second search are out: it listens now.
    ASSERT_TRUE(WaitForCount(device, "datagram", 8));
    probe.Send("destroy 0");
    const int destroyed = probe.WaitForEvent("destroyed", kDeadlineMs);
    ASSERT_GE(destroyed, 0);
    // A thread of the first search may still have been winding down when counted, so the
    // count may fall; a search thread still running would raise it.
    EXPECT_LE(probe.lines()[destroyed]["threads"].toInt(), threadsBefore) << "the search thread has ended";

    // One more command and its reply give a late callback time to show up in the output before the
    // lines are checked.
    probe.Send("threads");
    ASSERT_GE(probe.WaitForEvent("threads", kDeadlineMs, destroyed), 0);
    // Starts just past the destroyed line, because the events of both searches before it are
    // legitimate.
    for (int i = destroyed + 1; i < probe.lines().size(); ++i) {
        const QString event = probe.lines()[i]["event"].toString();
        EXPECT_TRUE(event != "finished" && event != "devListChanged") << "a callback after the destructor returned";
    }
    EXPECT_TRUE(probe.Finish()) << probe.errors().toStdString();
}

TEST_F(LanSearchTest, LoopbackGuardLetsNoWordOutOfTheHostSide)
{
    auto& device = StartDevice({"--on", kWord1, "--delay", "100", "--answer", Answer(14)});
    auto& accessPoint = StartDevice({"--access-point", "--answer", Answer(15)});
    const QString accessPointSetting = QString("search.accessPoint=%1:4000").arg(LanNetwork::kDeviceAddress);
    // Built from the system environment with the guard switched on, in place of the default of
    // StartProbe, which takes it out.
    QProcessEnvironment guarded = QProcessEnvironment::systemEnvironment();
    guarded.insert("VYR_LOOPBACK_ONLY", "1");
    auto& guardedProbe = StartProbe({accessPointSetting}, 1, guarded);
    const int changed = Search(guardedProbe);
    ASSERT_GE(changed, 0);
    EXPECT_TRUE(Ids(guardedProbe.lines()[changed]).empty());
    // The guarded probe must have ended before the next one starts: its last line is the time
    // limit that the datagrams are compared with below.
    EXPECT_TRUE(guardedProbe.Finish()) << guardedProbe.errors().toStdString();

    // The same search without the guard reaches the device, so the silence above was the guard's.
    auto& probe = StartProbe({accessPointSetting});
    const int found = Search(probe);
    ASSERT_GE(found, 0);
    // Id 14 is the broadcast device's answer; 15 would mean that the access point had been asked.
    EXPECT_EQ(Ids(probe.lines()[found]), (std::vector<int>{14}));
    ASSERT_TRUE(WaitForCount(device, "datagram", 4));
    const auto datagrams = Events(device, "datagram");
    ASSERT_FALSE(datagrams.empty());
    // If even the earliest datagram is later than the guarded probe's last line, then all of them
    // came from the second probe.
    EXPECT_GT(datagrams.front()["at"].toDouble(), guardedProbe.lines().back()["t"].toDouble())
        << "nothing arrived while the guarded probe ran";
    // Neither search turned to the access point: the guard held the first one back, and the second
    // had its answer from the broadcast.
    EXPECT_TRUE(Events(accessPoint, "datagram").empty());
    EXPECT_TRUE(probe.Finish()) << probe.errors().toStdString();
}
