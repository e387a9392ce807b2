// The worker driven like the add-device dialog drives it, on loopback: the all-hosts address
// is pointed at a fake device on 127.0.0.1 and the loopback guard keeps everything else in.
#include "SearchDevSystem.h"

#include "FreeUdpPort.h"
#include "LanDevice.h"
#include "LoopbackSearch.h"
#include "search/SearchHelper.h"
#include "utility/Config.h"

#include <QDir>
#include <QEvent>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Fakes::FreeUdpPort;
using Fakes::LanDevice;
using YK::Protocol::Device::Info;
using YK::Protocol::Device::SearchHelper;
namespace Config = YK::Utility::Config;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Upper limit for one wait. The waits end as soon as their condition holds, so a passing run does
// not take this long.
constexpr int kDeadlineMs = 15000;

// Builds one device answer with its fields parted by ^. The mac is the third field, the address
// the fourth and the id the last, so Answer(7) ends in "^4^5^7".
std::string Answer(int id, const std::string& mac = "AA:BB")
{
    return "VYRRESULT^100^" + mac + "^192.168.5.30^x^y^1^2^3^5000^4^5^" + std::to_string(id);
}

// Keeps the order of the list, so a comparison with the result also checks the sorting.
std::vector<int> Ids(const QVector<Info>& list)
{
    std::vector<int> ids;
    for (const auto& info : list)
        ids.push_back(info.id);
    return ids;
}

// Puts the times of datagrams, timer ticks and the other search's end on one scale, so they can be
// compared and subtracted.
double Millis(Clock::time_point at)
{
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

// Linux lists one directory per living thread of the process there.
int ThreadCount()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The dialog's side: its handlers run on the GUI thread, reached queued from the search thread.
class Dialog : public QObject {
public:
    struct Event {
        std::string name;
        std::vector<int> ids;  // devList when the handler ran
        bool emittedOnGuiThread = false;
    };

    explicit Dialog(SearchDevSystem& worker)
    {
        Watch(worker, &SearchDevSystem::started, "started");
        Watch(worker, &SearchDevSystem::finished, "finished");
        Watch(worker, &SearchDevSystem::devListChanged, "devListChanged");
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& e : events)
            names.push_back(e.name);
        return names;
    }

    int Count(const std::string& name) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
    }

    // Runs the event loop while it waits, which is what delivers the queued handlers and the
    // worker's timer. The count is the total since the dialog was made, not the number of new
    // events.
    bool WaitFor(const std::string& name, int count = 1)
    {
        return QTest::qWaitFor([&] { return Count(name) >= count; }, kDeadlineMs);
    }

    std::vector<Event> events;

private:
    template <typename Signal>
    void Watch(SearchDevSystem& worker, Signal signal, const std::string& name)
    {
        // Each watched signal has its own queue of flags, shared by the two lambdas below: the
        // first adds a flag at emission, the second takes it out when the dialog handles that
        // emission.
        auto onGuiThread = std::make_shared<std::vector<bool>>();
        auto mutex = std::make_shared<std::mutex>();
        // Where the signal is emitted, then where the dialog handles it.
        QObject::connect(&worker, signal, &worker, [=] {
            // Runs on the emitting thread, which may be the search thread, hence the lock.
            std::lock_guard<std::mutex> lock(*mutex);
            onGuiThread->push_back(QThread::currentThread() == thread());
        }, Qt::DirectConnection);
        // With the default connection type this runs at once for a signal from the dialog's own
        // thread and queued for one from another thread.
        QObject::connect(&worker, signal, this, [=, &worker] {
            bool emittedHere = false;
            {
                std::lock_guard<std::mutex> lock(*mutex);
                // The recorder was connected first, so the flag is there by now, and emissions are
                // handled in the order they were made, so the front one belongs to this event.
                emittedHere = onGuiThread->front();
                onGuiThread->erase(onGuiThread->begin());
            }
            // The list is read when the handler runs, not when the signal was emitted, just as a
            // real dialog would see it.
            events.push_back({name, Ids(worker.devList()), emittedHere});
        });
    }
};

// The times of the timer ticks an object gets, before it handles them.
class TickRecorder : public QObject {
public:
    std::vector<double> ticks() const { return m_ticks; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            m_ticks.push_back(Millis(Clock::now()));
        // False lets the event go on to the worker; true would swallow the tick and no retry would
        // happen.
        return false;
    }

private:
    std::vector<double> m_ticks;
};

class SearchDevSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any StartDevice call, because the fake device is told to send its answers
        // to this port.
        m_listenPort = PointSearchAtLoopback();
    }

    void TearDown() override { Config::ClearOverrides(); }

    std::unique_ptr<LanDevice> StartDevice(std::vector<std::string> answers, int delayMs = 150)
    {
        auto options = LanDevice::OnLoopback(m_listenPort, std::move(answers), delayMs);
        options.triggers = {"VYRSEARCH^100"};
        auto device = std::make_unique<LanDevice>(options);
        std::string error;
        EXPECT_TRUE(device->Start(error)) << error;
        // The port is read from the started device, so call StartDevice before the worker's Start,
        // or the search would not be aimed at it.
        Config::Override("search.port", std::to_string(device->port()));
        return device;
    }

    int m_listenPort = 0;
};

// Starts a search of another object of the process and tells when it has ended.
class OtherSearch {
public:
    OtherSearch()
    {
        // The time is stored before the flag and under the same lock, so whoever sees ended() true
        // also gets the matching endedAt().
        m_helper.SetFinishCallback([this] {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_endedAt = Clock::now();
            m_ended = true;
        });
    }

    bool Start() { return m_helper.Start(); }

    bool ended() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ended;
    }

    // Has a meaning only once ended() is true; until then it is the clock's zero point.
    Clock::time_point endedAt() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_endedAt;
    }

private:
    mutable std::mutex m_mutex;  // guards m_ended and m_endedAt
    bool m_ended = false;
    Clock::time_point m_endedAt;
    // Declared last so that it is destroyed first, while the mutex and the fields its finish
    // callback uses still exist.
    SearchHelper m_helper;
};

}  // namespace

TEST_F(SearchDevSystemTest, SignalsComeInOrderWithDevicesInIdOrder)
{
    // Out of order and with id 20 twice, to show both the sorting and the handling of duplicates.
    const auto device = StartDevice({Answer(30), Answer(10), Answer(20, "first"), Answer(20, "second")});
    SearchDevSystem worker;
    Dialog dialog(worker);
    worker.Start();
    // The clear and the start are told at once, on the calling thread.
    ASSERT_EQ(dialog.names(), (std::vector<std::string>{"devListChanged", "started"}));
    EXPECT_TRUE(dialog.events[0].ids.empty());
    EXPECT_TRUE(dialog.events[0].emittedOnGuiThread);
    EXPECT_TRUE(dialog.events[1].emittedOnGuiThread);

    ASSERT_TRUE(dialog.WaitFor("devListChanged", 2));
    EXPECT_EQ(dialog.names(), (std::vector<std::string>{"devListChanged", "started", "finished", "devListChanged"}));
    EXPECT_FALSE(dialog.events[2].emittedOnGuiThread) << "finished comes from the search thread";
    EXPECT_FALSE(dialog.events[3].emittedOnGuiThread);
    EXPECT_EQ(dialog.events[3].ids, (std::vector<int>{10, 20, 30}));

    const auto list = worker.property("devList").value<QVector<Info>>();
    ASSERT_EQ(Ids(list), (std::vector<int>{10, 20, 30}));
    // Index 1 is id 20: of the two answers with that id the first one stays.
    EXPECT_EQ(list[1].mac, "first");
    EXPECT_EQ(list[0].ip, "192.168.5.30");
}

TEST_F(SearchDevSystemTest, RefusedStartRetriesOnTheFirstTickAfterTheOtherSearch)
{
    const auto device = StartDevice({Answer(7)});
    OtherSearch other;
    // Has to run before the worker starts, so that the worker's own start is refused.
    ASSERT_TRUE(other.Start());
    SearchDevSystem worker;
    Dialog dialog(worker);
    TickRecorder ticker;
    // Installed before Start, so the first tick of the retry timer is recorded too.
    worker.installEventFilter(&ticker);
    worker.Start();
    EXPECT_EQ(dialog.names(), (std::vector<std::string>{"devListChanged", "started"}));
    // Stop while the other search runs stops nothing of it, and leaves the retry armed.
    worker.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.ended(); }, kDeadlineMs));
    // The other search's end must not show up as a finish of this worker.
    EXPECT_EQ(dialog.Count("finished"), 0);

    ASSERT_TRUE(dialog.WaitFor("finished"));
    ASSERT_TRUE(dialog.WaitFor("devListChanged", 2));
    EXPECT_EQ(dialog.events.back().ids, (std::vector<int>{7}));

    // The other search's two words came first; the retried search's came right after the
    // first tick of the retry timer that followed the other search's end.
    const auto datagrams = device->datagrams();
    // Each search sends two datagrams, so index 2 is the first one of the retried search.
    ASSERT_EQ(datagrams.size(), 4u);
    const double retriedAt = Millis(datagrams[2].at);
    const double otherEnd = Millis(other.endedAt());
    const auto ticks = ticker.ticks();
    const auto firstAfter = std::find_if(ticks.begin(), ticks.end(), [&](double t) { return t > otherEnd; });
    ASSERT_NE(firstAfter, ticks.end());
    EXPECT_GT(retriedAt, *firstAfter);
    EXPECT_LT(retriedAt - *firstAfter, 100.0);
    EXPECT_LT(*firstAfter - otherEnd, 1100.0) << "a tick comes every second";
    EXPECT_GE(firstAfter - ticks.begin(), 1) << "the ticks while the other search ran started nothing";
    // No tick may pass unused between the other search's end and the retry. If the first tick
    // after the end has index 2, exactly three ticks (0, 1 and 2) lie before the retried datagram.
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [&](double t) { return t < retriedAt; }),
              firstAfter - ticks.begin() + 1);
}

TEST_F(SearchDevSystemTest, StopWhileNothingRunsDoesNothing)
{
    SearchDevSystem worker;
    Dialog dialog(worker);
    worker.Stop();
    // Gives a wrongly queued signal the chance to arrive before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.events.empty());
    EXPECT_FALSE(SearchHelper::IsSearching());
}

TEST_F(SearchDevSystemTest, StartTwiceInQuickSuccessionListsEachDeviceOnce)
{
    const auto device = StartDevice({Answer(2), Answer(1)});
    SearchDevSystem worker;
    Dialog dialog(worker);
    worker.Start();
    // The first search still runs, so this start is refused like one against another object's
    // search; it clears the list, signals again and leaves the work to the retry.
    worker.Start();
    EXPECT_EQ(dialog.names(), (std::vector<std::string>{"devListChanged", "started", "devListChanged", "started"}));
    // The first search ends, then the retry's search, each with finished and devListChanged.
    ASSERT_TRUE(dialog.WaitFor("finished", 2));
    ASSERT_TRUE(dialog.WaitFor("devListChanged", 4));
    EXPECT_EQ(dialog.names(), (std::vector<std::string>{"devListChanged", "started", "devListChanged", "started",
                                                        "finished", "devListChanged", "finished", "devListChanged"}));
    EXPECT_TRUE(dialog.events[5].ids.empty()) << "the overtaken search's devices stay out of the new list";
    EXPECT_EQ(dialog.events[7].ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(device->datagrams().size(), 4u) << "two searches of two words each";
}

TEST_F(SearchDevSystemTest, DevListPropertyWritesAndNotifies)
{
    SearchDevSystem worker;
    Dialog dialog(worker);
    Info info;
    info.id = 42;
    // setProperty returns false for an undeclared property or a value that does not convert, so
    // this checks the declaration too.
    ASSERT_TRUE(worker.setProperty("devList", QVariant::fromValue(QVector<Info>{info})));
    ASSERT_TRUE(dialog.WaitFor("devListChanged"));
    EXPECT_EQ(dialog.events[0].ids, (std::vector<int>{42}));
    EXPECT_EQ(Ids(worker.devList()), (std::vector<int>{42}));
}

TEST_F(SearchDevSystemTest, DestroyingTheWorkerMidSearchWaitsForTheSearchThread)
{
    const auto device = StartDevice({Answer(5)}, 100);
    // Counted with the fake device already running, so that its threads are part of the baseline.
    const int threadsBefore = ThreadCount();
    auto worker = std::make_unique<SearchDevSystem>();
    worker->Start();
    // Both datagrams are out, so the search is certainly under way when the worker is destroyed.
    ASSERT_TRUE(device->WaitForDatagrams(2, 5s));
    // The search listens now; its last callbacks run inside the destructor, on a whole worker.
    worker.reset();
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the search thread has ended";
    EXPECT_FALSE(SearchHelper::IsSearching());
}
