// The recording search of the cloud-storage sessions against the fake account and
// cloud-storage services.
#include "CloudFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace CS = YK::Protocol::CloudStorage;

namespace {

// One system serves every case of a test, so the searches also show that a finished or failed one
// does not disturb the next.
class CloudStorageSearchTest : public CloudFixture {
protected:
    void AddRecording(int64_t recordId, int64_t start)
    {
        Fakes::CloudStorageService::Recording r;
        r.recordId = recordId;
        r.deviceId = kCloudDevice;
        r.start = start;
        r.duration = 60;
        storage.AddRecording(r);
    }

    struct Outcome {
        bool isSuc = false;
        int state = -1;
        std::vector<int64_t> recordIds;
    };

    // Unpacks the finish signal, whose arguments are the success flag, the state and the list of
    // recordings, in that order.
    static Outcome Read(const QList<QVariant>& arguments)
    {
        Outcome outcome;
        outcome.isSuc = arguments.at(0).toBool();
        outcome.state = arguments.at(1).value<FileState>();
        for (const CS::VideoInfo& info : arguments.at(2).value<CS::VideoInfoList>())
            outcome.recordIds.push_back(info.recordId);
        return outcome;
    }

    CloudStorageSystem system;
};

TEST_F(CloudStorageSearchTest, ReportsFoundNoneAndFailedSearches)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool isSuc;
        int state;
        std::vector<int64_t> recordIds;
    };
    // The cases run in order on the same services and their effects add up. The recordings of the
    // second case are still there in the last two, so the empty lists expected there come from the
    // failure. Recordings are added latest first but expected by start time, 1 before 2.
    const Case cases[] = {
        {"no recordings", [] {}, true, FileNone, {}},
        {"two recordings",
         [&] {
             AddRecording(2, kCloudDay + 7200);
             AddRecording(1, kCloudDay + 3600);
         },
         true, FileFound, {1, 2}},
        {"no playback hosts", [&] { account.QueueReply("server/list", R"({"result": 1, "error_code": 20001})"); }, false,
         FileFailed, {}},
        {"playback hosts down", [&] {
             storage.RefuseHost(0, true);
             storage.RefuseHost(1, true);
         }, false, FileFailed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Fresh spies for each case, made before the search is queued, so no signal is missed or
        // carried over.
        QSignalSpy started(&system, &CloudStorageSystem::sigGetCloudStorageVideoListStart);
        QSignalSpy finished(&system, &CloudStorageSystem::sigGetCloudStorageVideoListFinish);
        // The range ends at the last second of the day: 24 * 3600 - 1 = 86399.
        Search(system, kCloudDay, kCloudDay + 86399);
        ASSERT_TRUE(finished.wait(20000));
        // Failed searches announce their start once as well.
        EXPECT_EQ(started.count(), 1);
        const Outcome outcome = Read(finished.first());
        EXPECT_EQ(outcome.isSuc, c.isSuc);
        EXPECT_EQ(outcome.state, c.state);
        EXPECT_EQ(outcome.recordIds, c.recordIds);
    }
}

TEST_F(CloudStorageSearchTest, StalledSearchTimesOutOnceAtTenSeconds)
{
    storage.StallLists(true);
    QSignalSpy finished(&system, &CloudStorageSystem::sigGetCloudStorageVideoListFinish);
    QElapsedTimer clock;
    clock.start();
    Search(system, kCloudDay, kCloudDay + 86399);
    // Waits longer than the ten seconds under test, so a late report fails on the bounds below
    // rather than here.
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_GE(clock.elapsed(), 9500);
    EXPECT_LT(clock.elapsed(), 12000);
    const Outcome outcome = Read(finished.first());
    EXPECT_FALSE(outcome.isSuc);
    EXPECT_EQ(outcome.state, FileFailed);
    EXPECT_TRUE(outcome.recordIds.empty());

    // The stopped search has returned once the worker takes the next call; it reported nothing.
    WaitWorkerIdle(system);
    // The idle wait blocks this thread without running its event loop. Events posted to it
    // meanwhile are handled here, so a second report they cause would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
}

}  // namespace
