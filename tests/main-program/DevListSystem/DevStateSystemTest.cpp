/*
 * Runs polls of DevStateSystem against the device simulator and checks which devices are asked, in
 * what order they are reported and how a poll ends. A StatePage queues the request to the polling
 * object and repeats its answers as signals of its own, which the spies record on the test thread.
 * The fixture first gives the simulator its relay lists and one state report, so a device that
 * answers and one that cannot be reached give different results. The last test destroys the
 * polling object while a request is still open.
 */
#include "DevStateSystem.h"
#include "LoginFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using YK::Protocol::Device::Info;
using YK::Protocol::Device::LoginHelper;
using Fakes::Role;

// The device list page's side of a poll: asks through a queued signal and hears the answers queued.
class StatePage : public QObject {
    Q_OBJECT

public:
    // Only the connections refer to states, no member does, so the page may outlive it, as the
    // destruction test needs.
    explicit StatePage(DevStateSystem& states)
    {
        connect(this, &StatePage::sigGetDevState, &states, &DevStateSystem::GetDevState);
        connect(&states, &DevStateSystem::sigGetDevStateOneFinish, this, &StatePage::sigGetDevStateOneFinish);
        connect(&states, &DevStateSystem::sigGetDevStateAllFinish, this, &StatePage::sigGetDevStateAllFinish);
    }

signals:
    void sigGetDevState(QList<DevListSystem::Group>& devList);
    // The type is written with its full scope because Qt looks up the argument types of queued
    // signals by their written name.
    void sigGetDevStateOneFinish(int devId, YK::Protocol::Device::LoginHelper::DeviceStat& devState);
    void sigGetDevStateAllFinish();
};

namespace {

constexpr int kPollWaitMs = 30000;
// A panoramic device: its state is asked at the panorama relay servers, which the
// simulator lists at an address where nothing listens.
constexpr int kUnreachableId = 19000001;

DevListSystem::Group GroupOf(const QList<Info>& devices)
{
    DevListSystem::Group group;
    group.devList = devices;
    return group;
}

// Argument 0 is the device id and argument 1 the state.
LoginHelper::DeviceStat StateAt(const QList<QVariant>& signalArgs)
{
    return signalArgs.at(1).value<LoginHelper::DeviceStat>();
}

}  // namespace

class DevStateSystemTest : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        sim->setRelayLists({kRelayAddress}, {kDeadAddress});
        // Each field differs from what an unreachable device gives: 1, false, true here against 0,
        // true, false there. A mix-up of the two results cannot pass.
        sim->setStateReport({1, false, true, std::nullopt});
    }

    Info DeviceWithId(int id) const
    {
        Info info = DeviceInfo();
        info.id = id;
        return info;
    }
};

// Covers a whole poll: only the devices of group 0 are asked, each gives one signal, and the
// finish signal comes once.
TEST_F(DevStateSystemTest, PollsGroupZeroInOrderThenFinishes)
{
    DevStateSystem states;
    StatePage page(states);
    QSignalSpy one(&page, &StatePage::sigGetDevStateOneFinish);
    QSignalSpy all(&page, &StatePage::sigGetDevStateAllFinish);
    // Atomic because the direct connection below runs the lambda on the thread that emits. It
    // samples IsBusy at the moment of the report; a queued call could come after the poll had
    // ended. Two devices reported while busy give 2.
    std::atomic<int> busyWhileReporting{0};
    QObject::connect(&states, &DevStateSystem::sigGetDevStateOneFinish, &states,
            [&] { busyWhileReporting += states.IsBusy() ? 1 : 0; }, Qt::DirectConnection);

    // Group 2 holds a device of its own that group 0 lacks: it gets no state.
    QList<DevListSystem::Group> groups{GroupOf({DeviceInfo(), DeviceWithId(kUnreachableId)}),
                                       GroupOf({DeviceInfo()}), GroupOf({DeviceWithId(7654321)})};
    EXPECT_FALSE(states.IsBusy());
    emit page.sigGetDevState(groups);
    ASSERT_TRUE(all.wait(kPollWaitMs));
    // The busy state is already over when the page hears the finish signal, so a page may ask
    // again from there.
    EXPECT_FALSE(states.IsBusy());
    EXPECT_EQ(all.size(), 1);
    EXPECT_EQ(busyWhileReporting, 2);

    // Stops the test on a wrong count, since the at() calls below need both entries.
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one.at(0).at(0).toInt(), kDeviceId);
    EXPECT_EQ(StateAt(one.at(0)).state, 1);
    EXPECT_FALSE(StateAt(one.at(0)).statFlag1);
    EXPECT_TRUE(StateAt(one.at(0)).statFlag2);
    EXPECT_EQ(one.at(1).at(0).toInt(), kUnreachableId);
    EXPECT_EQ(StateAt(one.at(1)).state, 0);
    EXPECT_TRUE(StateAt(one.at(1)).statFlag1);
    EXPECT_FALSE(StateAt(one.at(1)).statFlag2);
    // The device is in groups 0 and 1 but is asked once. Neither the unreachable device nor the
    // one in group 2 adds a request here.
    EXPECT_EQ(sim->receivedCount(Role::State, 172), 1);
}

TEST_F(DevStateSystemTest, NoDevicesToPollOnlyFinishes)
{
    // No groups at all, an empty group 0, and an empty group 0 followed by a group with a device.
    // The last shows that the poll does not move on to a later group.
    const QList<DevListSystem::Group> cases[] = {{}, {GroupOf({})}, {GroupOf({}), GroupOf({DeviceInfo()})}};
    DevStateSystem states;
    StatePage page(states);
    // A copy for each round, because the signal takes a modifiable reference and the cases are
    // const.
    for (auto groups : cases) {
        QSignalSpy one(&page, &StatePage::sigGetDevStateOneFinish);
        QSignalSpy all(&page, &StatePage::sigGetDevStateAllFinish);
        emit page.sigGetDevState(groups);
        ASSERT_TRUE(all.wait(kPollWaitMs)) << groups.size() << " groups";
        EXPECT_EQ(one.size(), 0) << groups.size() << " groups";
    }
    EXPECT_EQ(sim->connectionCount(Role::State), 0);
}

TEST_F(DevStateSystemTest, OneDeviceReportsItsStateAlone)
{
    DevStateSystem states;
    StatePage page(states);
    QSignalSpy one(&page, &StatePage::sigGetDevStateOneFinish);
    QSignalSpy all(&page, &StatePage::sigGetDevStateAllFinish);
    Info info = DeviceInfo();
    // Calls the slot by name. The argument type must be written as in the slot's declaration, or
    // invokeMethod finds no match and returns false.
    ASSERT_TRUE(QMetaObject::invokeMethod(&states, "GetDevStateOne", Qt::QueuedConnection,
                                          Q_ARG(YK::Protocol::Device::Info&, info)));
    ASSERT_TRUE(one.wait(kPollWaitMs));
    EXPECT_EQ(one.at(0).at(0).toInt(), kDeviceId);
    EXPECT_EQ(StateAt(one.at(0)).state, 1);
    // Here a timeout is the success: a single request must not send the finish signal of a poll.
    EXPECT_FALSE(all.wait(200));
}

TEST_F(DevStateSystemTest, DestructionDuringAPollStopsTheRequestInProgress)
{
    // The request is received but not answered, which keeps the poll at its first device.
    sim->setBehaviour(Role::State, Fakes::Behaviour::Silent);
    auto states = std::make_unique<DevStateSystem>();
    StatePage page(*states);
    QSignalSpy all(&page, &StatePage::sigGetDevStateAllFinish);
    QList<DevListSystem::Group> groups{GroupOf({DeviceInfo(), DeviceWithId(7654321)})};
    emit page.sigGetDevState(groups);
    // Makes sure that the request is open, so the destruction meets it in progress and not before
    // it starts.
    ASSERT_TRUE(QTest::qWaitFor([this] { return sim->receivedCount(Role::State, 172) == 1; }, kPollWaitMs));

    QElapsedTimer destruction;
    destruction.start();
    states.reset();
    // The destructor has to break off the open request; waiting for it to time out would block the
    // calling thread.
    EXPECT_LT(destruction.elapsed(), 200);
    // The rest of the poll was dropped.
    EXPECT_EQ(sim->receivedCount(Role::State, 172), 1);
    EXPECT_EQ(all.size(), 0);
}

#include "DevStateSystemTest.moc"
