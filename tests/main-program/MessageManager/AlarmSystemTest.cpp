// The alarm search worker against the fake alarm service, driven the way the alarm message
// window drives it.
#include "AlarmService.h"
#include "AlarmSystem.h"
#include "AlarmWindow.h"
#include "MessageFixture.h"
#include "ThreadCount.h"

#include <memory>

using Fakes::AlarmService;
using YK::Protocol::Device::Info;

namespace {

// 2024-03-01 08:00:00 UTC in seconds, the same moment as the text in MakeAlarm.
constexpr time_t kStart = 1709280000;

// The time text is the same for every record, whatever seconds says; only alarmTimeMs moves, in
// milliseconds. The factor is applied in 64 bits, as 1709280000 * 1000 does not fit in 32.
AlarmService::Alarm MakeAlarm(int64_t alarmId, time_t seconds)
{
    AlarmService::Alarm alarm;
    alarm.deviceId = 4711;
    alarm.alarmId = alarmId;
    alarm.type = 4;
    alarm.time = "2024-03-01 08:00:00";
    alarm.alarmTimeMs = int64_t(seconds) * 1000;
    alarm.ossId = 8;
    alarm.picIp = "oss-2";
    return alarm;
}

Info Camera(const std::string& password = "cam#Pass1")
{
    Info info;
    info.id = 4711;
    info.userName = "admin";
    info.password = password;
    return info;
}

}  // namespace

// Runs one AlarmSystem per test, with the window as its only caller. The fake service knows camera
// 4711 with one password, and both that and the wrong one used below are listed as secrets.
class AlarmSystemTest : public MessageFixture {
protected:
    void SetUp() override
    {
        MessageFixture::SetUp();
        service.ConfigureClient();
        service.SetDevice(4711, "admin", "cam#Pass1");
        m_secrets = QStringList{"cam#Pass1", "cam#Pass9"};
        alarmSystem = std::make_unique<AlarmSystem>();
        window.Connect(*alarmSystem);
    }

    void TearDown() override
    {
        // The worker ends before the base TearDown, while log lines are still being kept, so
        // whatever it logs on its way out is checked for secrets too.
        alarmSystem.reset();
        MessageFixture::TearDown();
    }

    void Search(const Info& camera, time_t start, time_t end)
    {
        // Counts from the present size, so Search can be called repeatedly. The signal takes its
        // times by non-const reference, which is why the named parameters are passed on.
        const int before = window.searches.size();
        emit window.sigStartSearch(camera, start, end);
        ASSERT_TRUE(WaitUntil([&] { return window.searches.size() == before + 1; }));
    }

    AlarmService service;
    std::unique_ptr<AlarmSystem> alarmSystem;
    AlarmWindow window;
};

// Both ends of the range are included: the record at kStart + 3600 lies exactly on the end and is
// found, the one at kStart + 7200 is not. The request carries seconds, the records milliseconds.
TEST_F(AlarmSystemTest, ASearchFindsTheRecordsInTheRange)
{
    service.AddRecord(MakeAlarm(1, kStart + 10));
    service.AddRecord(MakeAlarm(2, kStart + 3600));
    service.AddRecord(MakeAlarm(3, kStart + 7200));  // after the range
    Search(Camera(), kStart, kStart + 3600);
    EXPECT_TRUE(window.searches[0].first);
    const auto& list = window.searches[0].second;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].alarmId, 1);
    EXPECT_EQ(list[0].type, 4);
    EXPECT_EQ(list[0].ossId, 8);
    EXPECT_EQ(list[0].picIP, "oss-2");
    EXPECT_EQ(list[0].alarmTimeMs, (kStart + 10) * 1000);
    EXPECT_EQ(list[1].alarmId, 2);
    const auto requests = service.Requests("alarm/search");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body["start"].asInt64(), kStart);
    EXPECT_EQ(requests[0].body["end"].asInt64(), kStart + 3600);
    EXPECT_EQ(requests[0].body["deviceid"].asInt(), 4711);
}

TEST_F(AlarmSystemTest, SuccessWithoutRecordsIsAnEmptyList)
{
    // The reply has no list at all, which must count as success with nothing found and not as a
    // failure.
    service.QueueReply("alarm/search", R"({"result":100})");
    Search(Camera(), kStart, kStart + 60);
    EXPECT_TRUE(window.searches[0].first);
    EXPECT_TRUE(window.searches[0].second.empty());
}

// The password differs from the one set for 4711. The window gets false and an empty list, while
// the reason appears only in the log, in exactly one line.
TEST_F(AlarmSystemTest, ARefusedSearchIsFalseAndLogged)
{
    Search(Camera("cam#Pass9"), kStart, kStart + 60);
    EXPECT_FALSE(window.searches[0].first);
    EXPECT_TRUE(window.searches[0].second.empty());
    EXPECT_EQ(CountLines(QString("sigStartSearch failed ret =  %1").arg(AlarmService::kWrongCredentials)), 1);
}

TEST_F(AlarmSystemTest, AFoundRecordsPictureArrivesByteForByte)
{
    const std::string jpeg = AlarmService::MakeJpeg(40, 30);
    ASSERT_FALSE(jpeg.empty());
    service.AddRecord(MakeAlarm(1, kStart + 10));
    service.SetPicture(1, jpeg);
    Search(Camera(), kStart, kStart + 60);
    ASSERT_EQ(window.searches[0].second.size(), 1u);

    // The record carries the credentials; the window's device record is not used.
    emit window.sigGetAlarmPic(window.searches[0].second[0], Info());
    ASSERT_TRUE(WaitUntil([&] { return window.pictures.size() == 1; }));
    EXPECT_TRUE(window.pictures[0].first);
    EXPECT_EQ(std::string(window.pictures[0].second.data.begin(), window.pictures[0].second.data.end()), jpeg);

    // A copy of the found record keeps its valid credentials, so the changed id is the only cause
    // for the refusal, as the logged kNoSuchAlarm confirms.
    YK::Protocol::Device::Alarm::Msg unknown = window.searches[0].second[0];
    unknown.alarmId = 2;
    emit window.sigGetAlarmPic(unknown, Camera());
    ASSERT_TRUE(WaitUntil([&] { return window.pictures.size() == 2; }));
    EXPECT_FALSE(window.pictures[1].first);
    EXPECT_TRUE(window.pictures[1].second.data.empty());
    EXPECT_EQ(CountLines(QString("get pic failed: %1").arg(AlarmService::kNoSuchAlarm)), 1);
}

TEST_F(AlarmSystemTest, DestructionLeavesNoThread)
{
    // The worker made in SetUp has to go before the count, or its threads would raise the baseline
    // and hide a leak. A full search then runs, so threads started only on use are covered too.
    alarmSystem.reset();
    const int threads = RunningThreads();
    alarmSystem = std::make_unique<AlarmSystem>();
    window.Connect(*alarmSystem);
    Search(Camera(), kStart, kStart + 60);
    alarmSystem.reset();
    EXPECT_LE(WaitForThreadsToLeave(threads, 2000), threads);
}
