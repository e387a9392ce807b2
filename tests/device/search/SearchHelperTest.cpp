// The search on loopback, with the loopback guard on: the all-hosts address is pointed at
// 127.0.0.1 where a fake device listens, and the subnet entries of the machine's own adapters
// are refused by the guard before anything leaves. The real broadcasts are checked inside
// network namespaces by the search worker's tests.
#include "search/SearchHelper.h"

#include "DescriptorLimit.h"
#include "FreeUdpPort.h"
#include "LanDevice.h"
#include "utility/Config.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

using Fakes::FreeUdpPort;
using Fakes::LanDevice;
using YK::Protocol::Device::Info;
using YK::Protocol::Device::SearchHelper;
namespace Config = YK::Utility::Config;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const char* kWord1 = "VYRSEARCH^100";
const char* kWord2 = "VYRGROUPSEARCH^100^1";

std::string Answer(int id, const std::string& mac = "AA:BB")
{
    return "VYRRESULT^100^" + mac + "^192.168.5.30^x^y^1^2^3^5000^4^5^" + std::to_string(id);
}

// What one helper's callbacks reported, in the order they came.
class Recorder {
public:
    void Attach(SearchHelper& helper)
    {
        helper.SetStartCallback([this] { Note("start"); });
        helper.SetGetDevCallback([this](const Info& info) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_devices.push_back(info);
            m_events.push_back("device " + std::to_string(info.id));
            m_threads.push_back(std::this_thread::get_id());
        });
        helper.SetFinishCallback([this] {
            m_searchingAtFinish = SearchHelper::IsSearching();
            Note("finish");
        });
    }

    bool WaitFinished(std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::count(m_events.begin(), m_events.end(), "finish") > 0;
        });
    }

    std::vector<std::string> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    std::vector<Info> devices() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_devices;
    }

    std::vector<std::thread::id> threads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

    bool searchingAtFinish() const { return m_searchingAtFinish; }

private:
    void Note(const std::string& event)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
            m_threads.push_back(std::this_thread::get_id());
        }
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;  // guards the three lists
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::vector<Info> m_devices;
    std::vector<std::thread::id> m_threads;
    std::atomic<bool> m_searchingAtFinish{false};
};

int ThreadCount()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Bytes waiting in the receive queue of the UDP socket bound to 0.0.0.0:port; -1 when none is.
int ReceiveQueue(int port)
{
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);
    char local[32];
    std::snprintf(local, sizeof local, "00000000:%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues;
        fields >> slot >> address >> remote >> state >> queues;
        if (address == local)
            return static_cast<int>(std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16));
    }
    return -1;
}

class SearchHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VYR_LOOPBACK_ONLY", "1", 1);
        m_listenPort = FreeUdpPort();
        m_accessPointPort = FreeUdpPort();
        Config::Override("search.broadcastAddress", "127.0.0.1");
        Config::Override("search.listenPort", std::to_string(m_listenPort));
        Config::Override("search.accessPoint", "127.0.0.1:" + std::to_string(m_accessPointPort));
    }

    void TearDown() override { Config::ClearOverrides(); }

    // A fake device on 127.0.0.1 that answers each search word after delayMs; the search's
    // destination port is pointed at it.
    std::unique_ptr<LanDevice> StartDevice(std::vector<std::string> answers, int delayMs = 150)
    {
        auto options = LanDevice::OnLoopback(m_listenPort, std::move(answers), delayMs);
        auto device = std::make_unique<LanDevice>(options);
        std::string error;
        EXPECT_TRUE(device->Start(error, {}, [this](const std::string&, int, int) { ++m_answered; })) << error;
        Config::Override("search.port", std::to_string(device->port()));
        return device;
    }

    std::unique_ptr<LanDevice> StartAccessPoint(std::vector<std::string> answers)
    {
        LanDevice::Options options = LanDevice::AccessPoint();
        options.listenAddress = "127.0.0.1";
        options.port = m_accessPointPort;
        options.answers = std::move(answers);
        auto device = std::make_unique<LanDevice>(options);
        std::string error;
        EXPECT_TRUE(device->Start(error)) << error;
        return device;
    }

    int m_listenPort = 0;
    int m_accessPointPort = 0;
    std::atomic<int> m_answered{0};  // answer batches the device sent
};

std::vector<std::string> Texts(const std::vector<LanDevice::Datagram>& datagrams)
{
    std::vector<std::string> texts;
    for (const auto& d : datagrams)
        texts.push_back(d.text);
    return texts;
}

}  // namespace

TEST_F(SearchHelperTest, DevicesComeOnceInIdOrderThenTheFinish)
{
    const auto device = StartDevice({Answer(30), Answer(10), Answer(20, "first"), Answer(20, "second"), "short^answer"});
    const auto accessPoint = StartAccessPoint({Answer(99)});
    Recorder recorder;  // outlives the helper, whose thread reports into it
    SearchHelper helper;
    recorder.Attach(helper);
    ASSERT_TRUE(helper.Start());
    ASSERT_TRUE(recorder.WaitFinished());

    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"start", "device 10", "device 20", "device 30", "finish"}));
    const auto devices = recorder.devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[1].mac, "first") << "the first answer of an id is kept";
    EXPECT_EQ(devices[0].port, 5000);
    EXPECT_FALSE(recorder.searchingAtFinish()) << "the flag is cleared before the finish callback";
    for (const auto& thread : recorder.threads())
        EXPECT_NE(thread, std::this_thread::get_id());

    // Both words went to the all-hosts address, word 1 first; the access point was not asked.
    EXPECT_EQ(Texts(device->datagrams()), (std::vector<std::string>{kWord1, kWord2}));
    EXPECT_TRUE(accessPoint->datagrams().empty());
    EXPECT_TRUE(helper.Stop()) << "an ended search thread is still joined by Stop";
    EXPECT_FALSE(helper.Stop());
}

TEST_F(SearchHelperTest, WithoutAValidAnswerTheAccessPointIsAsked)
{
    struct Case {
        const char* name;
        std::vector<std::string> deviceAnswers;
        std::vector<std::string> accessPointAnswers;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"silent devices", {}, {"NVSEARCHRESULT^200^m^10.0.0.9^a^b^6^77^8^x^x^1^12"}, {"start", "device 77", "finish"}},
        {"only invalid answers", {"VYRRESULT^300^m^i^t^u^1^2^3^4^5^6^7"}, {Answer(5)}, {"start", "device 5", "finish"}},
        {"invalid access-point answer", {}, {"VYRRESULT^100^too^few^fields^here^x"}, {"start", "finish"}},
        {"silent access point", {}, {}, {"start", "finish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto device = StartDevice(c.deviceAnswers);
        const auto accessPoint = StartAccessPoint(c.accessPointAnswers);
        Recorder recorder;  // outlives the helper, whose thread reports into it
        SearchHelper helper;
        recorder.Attach(helper);
        ASSERT_TRUE(helper.Start());
        ASSERT_TRUE(recorder.WaitFinished());
        EXPECT_EQ(recorder.events(), c.events);
        const auto asked = accessPoint->datagrams();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, kWord2);
        EXPECT_EQ(asked[0].to, "127.0.0.1");
    }
}

TEST_F(SearchHelperTest, LoopbackGuardLetsNothingOutAndTheSearchStillFinishes)
{
    // The system's own addresses: all-hosts broadcast, 10008 and the access point 192.168.1.1.
    Config::ClearOverrides();
    Config::Override("search.listenPort", std::to_string(m_listenPort));
    Recorder recorder;  // outlives the helper, whose thread reports into it
    SearchHelper helper;
    recorder.Attach(helper);
    const auto start = Clock::now();
    ASSERT_TRUE(helper.Start());
    ASSERT_TRUE(recorder.WaitFinished());
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"start", "finish"}));
    // One silent second of listening and at most one of the access point.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 4.0);
}

TEST_F(SearchHelperTest, OneSearchPerProcess)
{
    const auto device = StartDevice({Answer(1)});
    Recorder firstRecorder;
    Recorder secondRecorder;
    SearchHelper first;
    SearchHelper second;
    firstRecorder.Attach(first);
    secondRecorder.Attach(second);

    EXPECT_FALSE(SearchHelper::IsSearching());
    EXPECT_FALSE(second.Stop()) << "never started";
    ASSERT_TRUE(first.Start());
    EXPECT_TRUE(SearchHelper::IsSearching());
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(first.Start()) << "its own search runs too";
    EXPECT_FALSE(second.Stop()) << "the refused object has no thread";
    EXPECT_TRUE(SearchHelper::IsSearching());
    ASSERT_TRUE(firstRecorder.WaitFinished());
    EXPECT_FALSE(SearchHelper::IsSearching());

    ASSERT_TRUE(second.Start());
    // Stopping the ended search of the first object leaves the second one's flag alone.
    EXPECT_TRUE(first.Stop());
    EXPECT_TRUE(SearchHelper::IsSearching());
    EXPECT_FALSE(first.Start());
    ASSERT_TRUE(secondRecorder.WaitFinished());
    EXPECT_EQ(secondRecorder.events(), (std::vector<std::string>{"start", "device 1", "finish"}));
    EXPECT_EQ(firstRecorder.events(), (std::vector<std::string>{"start", "device 1", "finish"}));

    // After a search ended by itself the same object searches again.
    ASSERT_TRUE(first.Start());
    EXPECT_TRUE(first.Stop());
    EXPECT_FALSE(SearchHelper::IsSearching());
}

TEST_F(SearchHelperTest, StopDuringTheSendsEndsWithoutCallbacks)
{
    const auto device = StartDevice({Answer(1)});
    const auto accessPoint = StartAccessPoint({Answer(2)});
    Recorder recorder;  // outlives the helper, whose thread reports into it
    SearchHelper helper;
    recorder.Attach(helper);
    // The start callback holds the thread until Stop has cleared the flag, so the stop lands
    // right before the first send.
    std::atomic<bool> hold{true};
    helper.SetStartCallback([&] {
        const auto deadline = Clock::now() + 5s;
        while (hold && SearchHelper::IsSearching() && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    });
    ASSERT_TRUE(helper.Start());
    EXPECT_TRUE(helper.Stop());
    EXPECT_FALSE(SearchHelper::IsSearching());
    EXPECT_TRUE(recorder.events().empty());

    // A search that is not stopped reaches the same device: the first one would have too.
    hold = false;
    ASSERT_TRUE(helper.Start());
    ASSERT_TRUE(recorder.WaitFinished());
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"device 1", "finish"}));
    EXPECT_EQ(Texts(device->datagrams()), (std::vector<std::string>{kWord1, kWord2}))
        << "the stopped search sent nothing";
    EXPECT_TRUE(accessPoint->datagrams().empty());
}

TEST_F(SearchHelperTest, StopWhileListeningAfterAnswersStillReportsThem)
{
    const auto device = StartDevice({Answer(8), Answer(4)}, 100);
    Recorder recorder;  // outlives the helper, whose thread reports into it
    SearchHelper helper;
    recorder.Attach(helper);
    ASSERT_TRUE(helper.Start());
    // The answers to both words were sent and the listening socket has read them.
    const auto deadline = Clock::now() + 5s;
    while (!(m_answered == 2 && ReceiveQueue(m_listenPort) == 0) && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(m_answered, 2);
    ASSERT_EQ(ReceiveQueue(m_listenPort), 0);

    const auto stopAt = Clock::now();
    EXPECT_TRUE(helper.Stop());
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - stopAt).count(), 0.5) << "the waiting receive ends at once";
    // The device and finish callbacks ran before Stop returned.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"start", "device 4", "device 8", "finish"}));
}

TEST_F(SearchHelperTest, ListeningPortThatCannotBeBoundEndsWithTheFinishOnly)
{
    // Held without address reuse, so the search's bind fails.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_listenPort));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const auto device = StartDevice({Answer(1)});
    const auto accessPoint = StartAccessPoint({Answer(2)});
    Recorder recorder;  // outlives the helper, whose thread reports into it
    SearchHelper helper;
    recorder.Attach(helper);
    ASSERT_TRUE(helper.Start());
    ASSERT_TRUE(recorder.WaitFinished());
    ::close(fd);
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(SearchHelper::IsSearching());
    EXPECT_TRUE(accessPoint->datagrams().empty());
}

TEST_F(SearchHelperTest, SocketsThatCannotBeMadeEndWithTheFinishOnly)
{
    const auto device = StartDevice({Answer(1)});
    Recorder recorder;  // outlives the helper, whose thread reports into it
    SearchHelper helper;
    recorder.Attach(helper);
    {
        Fakes::DescriptorLimit noDescriptors;
        ASSERT_TRUE(noDescriptors.active());
        ASSERT_TRUE(helper.Start());
        ASSERT_TRUE(recorder.WaitFinished());
    }
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(SearchHelper::IsSearching());
    EXPECT_TRUE(device->datagrams().empty());
}

TEST_F(SearchHelperTest, FailingCallbacksDoNotEscapeTheSearchThread)
{
    const auto device = StartDevice({Answer(1), Answer(2)});
    Recorder recorder;  // outlives the helper, whose thread reports into it
    SearchHelper helper;
    recorder.Attach(helper);
    std::atomic<int> calls{0};
    helper.SetGetDevCallback([&](const Info&) {
        ++calls;
        throw std::runtime_error("caller's failure");
    });
    ASSERT_TRUE(helper.Start());
    ASSERT_TRUE(recorder.WaitFinished());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(SearchHelper::IsSearching());
}

TEST_F(SearchHelperTest, DestructionWaitsForTheSearchThread)
{
    const auto device = StartDevice({Answer(3)}, 100);
    const int threadsBefore = ThreadCount();
    auto recorder = std::make_shared<Recorder>();
    auto helper = std::make_unique<SearchHelper>();
    recorder->Attach(*helper);
    ASSERT_TRUE(helper->Start());
    ASSERT_TRUE(device->WaitForDatagrams(2, 5s));
    helper.reset();
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the search thread has ended";
    const auto reported = recorder->events();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), "start");
    EXPECT_FALSE(SearchHelper::IsSearching());
}
