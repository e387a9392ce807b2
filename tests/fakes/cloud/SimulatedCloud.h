#pragma once
// The cloud services vyr-account-sim starts beside the account fake on 127.0.0.1: the cloud
// disk, cloud storage, the alarm service with one push server, and the update service. The
// account's replies point at them (the user's disk bucket and the playback hosts); the
// programs find the alarm and update services through their configuration keys. They
// serve one user, the account's first, and are seeded with content for the
// devices they were given: two cloud-disk files of today (playable and downloadable), two
// cloud recordings of the last half hour, and an alarm record with a picture. The update
// service offers a new version whose download address is on loopback.
//
// Control paths (GET, answered through the account fake's port):
//   /control/push?device=ID            a fresh alarm of the device, with its picture, is
//                                      recorded and pushed to the user's subscriptions
//   /control/subscriptions             how many push subscriptions of the user stand
//   /control/fault?service=S&kind=K[&path=P][&gap=MS]
//        the next reply of service S ("account", "disk", "storage", "alarm", "update"), or
//        of its path P only (e.g. "/list.php"), is spoiled once: K "500" an HTTP 500
//        error page, "garbage" cut-off JSON, "slow" the real reply in ten pieces MS
//        (default 1000) ms apart. Control paths are never spoiled.
//   /control/spoiled                   how many replies were spoiled so far
#include "AccountService.h"
#include "AlarmService.h"
#include "FakeHttpServer.h"
#include "LiveMedia.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Fakes {

class CloudDiskService;
class CloudStorageService;
class ScratchFolder;
class UpdateService;

class SimulatedCloud {
public:
    struct Options {
        // Each service starts when it has a device to hold content of.
        std::vector<int32_t> diskDevices;     // cloud disk: a day of files of each
        std::vector<int32_t> storageDevices;  // cloud storage: recordings of each
        std::vector<int32_t> alarmDevices;    // alarm service: an alarm of each
        bool update = false;
    };

    // Main thread. Starts the services asked for, seeds them (ffmpeg makes the media) and
    // points the account's replies at them; throws when a service or its media cannot be
    // had.
    SimulatedCloud(AccountService& account, const AccountService::User& user, const Options& options);
    // Main thread. Stops every service.
    ~SimulatedCloud();

    SimulatedCloud(const SimulatedCloud&) = delete;
    SimulatedCloud& operator=(const SimulatedCloud&) = delete;

    // Main thread. "<role> 127.0.0.1:<port>" lines of the started services.
    std::vector<std::string> RoleLines() const;
    // Any thread. Answers the control paths above; nullopt for any other request.
    std::optional<HttpResponse> Control(const HttpRequest& request);

private:
    HttpResponse Push(int32_t deviceId);
    HttpResponse Fault(const std::string& service, const std::string& kind, const std::string& path, int gapMs);
    void SeedDisk(int32_t deviceId, int firstFileId, const LiveMedia& media, const std::string& mp4);
    void SeedStorage(int32_t deviceId, int64_t firstRecordId, const LiveMedia& media);
    // Records an alarm of the device at the time, with the picture; the alarm.
    AlarmService::Alarm AddAlarm(int32_t deviceId, int64_t seconds);

    AccountService& m_account;
    const AccountService::User m_user;  // its token as it was at start
    std::string m_picture;              // JPEG of every alarm
    std::atomic<int64_t> m_nextAlarmId{1};
    std::unique_ptr<ScratchFolder> m_scratch;
    std::unique_ptr<CloudDiskService> m_disk;
    std::unique_ptr<CloudStorageService> m_storage;
    std::unique_ptr<AlarmService> m_alarm;
    std::unique_ptr<UpdateService> m_update;
    uint16_t m_pushPort = 0;
    // Replies spoiled so far; shared with the reply filters, which run on the services' threads.
    std::shared_ptr<std::atomic<int>> m_spoiled = std::make_shared<std::atomic<int>>(0);
};

}  // namespace Fakes
