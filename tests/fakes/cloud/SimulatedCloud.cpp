/*
 * Starts the fake cloud services the options ask for and fills them with sample data for one user:
 * disk and storage recordings from one generated clip, and alarms with one generated picture. The
 * constructor makes the media before the services that need it and throws when a step fails.
 * RoleLines then reports the ports, while Control answers requests that push an alarm, arm a reply
 * fault or read a counter. Services not asked for stay null, so the later calls test for them.
 */
#include "SimulatedCloud.h"

#include "AlarmService.h"
#include "CloudDiskService.h"
#include "CloudStorageService.h"
#include "LiveMedia.h"
#include "ScratchFolder.h"
#include "UpdateService.h"

#include <json/value.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Fakes {
namespace {

constexpr int kClipSeconds = 6;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 360;

// A file that cannot be opened gives an empty string, which the constructor treats as a failed
// clip.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// localtime_r fills the caller's own struct, where localtime would use a buffer shared by the
// whole process.
std::tm LocalTime(std::time_t seconds)
{
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// The clip every seeded recording plays, and the same clip as an MP4 file for downloads.
struct Clip {
    std::optional<LiveMedia> media;
    std::string mp4;
};

// Failure shows as missing media or an empty mp4, and the caller must check both. The source files
// are made in folder, which has to exist already.
Clip MakeClip(const std::string& folder)
{
    LiveMedia::Recipe recipe;
    recipe.seconds = kClipSeconds;
    const std::string video = LiveMedia::MakeVideo(recipe, folder);
    const std::string audio = LiveMedia::MakeAudio(recipe.seconds, folder);
    Clip clip;
    if (video.empty() || audio.empty())
        return clip;
    clip.media = LiveMedia::Load(recipe.codec, video, recipe.width, recipe.height, recipe.frameRate, audio);
    const std::string mp4 = folder + "/clip.mp4";
    // The streams are copied, not encoded again, so the download shows the same pictures as
    // playback. A raw H.264 stream has no container time stamps, hence the explicit rate.
    if (RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-v", "error", "-y", "-f", "h264", "-r",
                    std::to_string(recipe.frameRate), "-i", video, "-i", audio, "-c", "copy", "-movflags", "+faststart",
                    mp4}))
        clip.mp4 = ReadFile(mp4);
    return clip;
}

// The digit limit keeps std::stoi from overflowing: nine digits reach 999999999, below the int
// limit of 2147483647. Signs, spaces and an empty string are refused.
bool IsNumber(const std::string& text, std::size_t maxDigits)
{
    return !text.empty() && text.size() <= maxDigits && text.find_first_not_of("0123456789") == std::string::npos;
}

// Spoils a reply the way kind says; false for an unknown kind.
bool Spoil(const std::string& kind, int gapMs, HttpResponse& response)
{
    if (kind == "500") {
        response = HttpResponse{};
        response.status = 500;
        response.contentType = "text/html";
        response.body = "<html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server "
                        "Error</h1></body></html>\n";
    } else if (kind == "garbage") {
        response = HttpResponse{};
        // The text breaks off inside a key, so it cannot be parsed as JSON although the status is
        // untouched.
        response.body = R"({"result": 0, "error_code": 0, "data": [{"id": 7, "file_na)";
    } else if (kind == "slow") {
        // Nine pieces of a tenth each: 1005 bytes give nine of 100 and leave 105 over. Bodies
        // under 10 bytes use pieces of 1, since a tenth would round down to 0.
        const std::size_t piece = std::max<std::size_t>(1, response.body.size() / 10);
        response.pieces.assign(9, piece);
        response.pieceGapMs = gapMs;
    } else {
        return false;
    }
    return true;
}

}  // namespace

SimulatedCloud::SimulatedCloud(AccountService& account, const AccountService::User& user, const Options& options)
    : m_account(account)
    , m_user(user)
{
    // Only disk and storage play the clip; alarms need just a picture, and updates need neither
    // media nor a user.
    const bool media = !options.diskDevices.empty() || !options.storageDevices.empty();
    if ((media || !options.alarmDevices.empty()) && m_user.id == 0)
        throw std::runtime_error("the cloud services need a user (--user)");

    Clip clip;
    if (media) {
        // Held in a member, so the folder object outlives the constructor.
        m_scratch = std::make_unique<ScratchFolder>("vyr-account-sim");
        if (m_scratch->path().empty())
            throw std::runtime_error("no scratch folder for the cloud media");
        clip = MakeClip(m_scratch->path());
        if (!clip.media || clip.mp4.empty())
            throw std::runtime_error("ffmpeg did not make the cloud media");
    }

    if (!options.diskDevices.empty()) {
        m_disk = std::make_unique<CloudDiskService>(m_user.id, m_user.token);
        // Starts from the account's current record, so that UpdateUser changes the bucket and
        // writes the other fields back as they were.
        AccountService::User withBucket = m_account.UserById(m_user.id);
        withBucket.bucket = 0;
        m_account.UpdateUser(withBucket);
        m_account.SetBucket(0, m_disk->Bucket());
        int fileId = 1;
        for (const int32_t device : options.diskDevices) {
            SeedDisk(device, fileId, *clip.media, clip.mp4);
            // SeedDisk uses two ids per device, so the first device gets files 1 and 2, the second
            // 3 and 4.
            fileId += 2;
        }
    }
    if (!options.storageDevices.empty()) {
        m_storage = std::make_unique<CloudStorageService>();
        m_storage->ServeAccount(m_account);
        m_storage->AllowToken(m_user.token);
        int64_t recordId = 1;
        for (const int32_t device : options.storageDevices) {
            SeedStorage(device, recordId, *clip.media);
            // SeedStorage also takes two ids per device; a smaller step would repeat record ids.
            recordId += 2;
        }
    }
    if (!options.alarmDevices.empty()) {
        // Must be ready before the loop below, because AddAlarm attaches it to each alarm.
        m_picture = AlarmService::MakeJpeg(kPictureWidth, kPictureHeight);
        if (m_picture.empty())
            throw std::runtime_error("ffmpeg did not make the alarm picture");
        m_alarm = std::make_unique<AlarmService>();
        m_pushPort = m_alarm->AddPushServer("push-1");
        for (const int32_t device : options.alarmDevices) {
            // Takes the login from the user's bound devices. A device that is not bound gets no
            // SetDevice call but still gets its alarm.
            for (const auto& bound : m_account.Devices(m_user.id))
                if (bound.id == device)
                    m_alarm->SetDevice(device, bound.account, bound.password);
            AddAlarm(device, std::time(nullptr) - 600);
        }
    }
    if (options.update) {
        // Has to be running before the offer is written, as the download address contains its
        // port.
        m_update = std::make_unique<UpdateService>();
        // The offered download stays on loopback too.
        m_update->SetReply(UpdateService::Offer("有新版本", "A new version is available",
                                                "http://127.0.0.1:" + std::to_string(m_update->port())
                                                    + "/Vyr-setup.exe"));
    }
}

// Defined here, where the service types are complete, as destroying their unique_ptr members
// requires.
SimulatedCloud::~SimulatedCloud() = default;

std::vector<std::string> SimulatedCloud::RoleLines() const
{
    const auto line = [](const char* role, int port) { return std::string(role) + " 127.0.0.1:" + std::to_string(port); };
    std::vector<std::string> lines;
    if (m_disk) {
        lines.push_back(line("disk", m_disk->httpPort()));
        lines.push_back(line("disk-play", m_disk->playPort()));
    }
    if (m_storage) {
        // Only the list port is named; playback listens on the next port up.
        lines.push_back(line("storage", m_storage->host(0).port));
        lines.push_back(line("storage2", m_storage->host(1).port));
    }
    if (m_alarm) {
        lines.push_back(line("alarm", m_alarm->port()));
        lines.push_back(line("push", m_pushPort));
    }
    if (m_update)
        lines.push_back(line("update", m_update->port()));
    return lines;
}

// Each file goes in three times: as a list entry, a playable recording and a download. Their ids,
// date, time and random number must agree for one to lead to the others. m_disk must already
// exist.
void SimulatedCloud::SeedDisk(int32_t deviceId, int firstFileId, const LiveMedia& media, const std::string& mp4)
{
    const std::tm today = LocalTime(std::time(nullptr));
    // The lists give and take the day as "yyyy-MM-dd", as the programs ask for it; a file
    // record and a download name it by the number yyyymmdd.
    char dateText[16];
    std::strftime(dateText, sizeof dateText, "%Y-%m-%d", &today);
    char dateNumber[16];
    std::strftime(dateNumber, sizeof dateNumber, "%Y%m%d", &today);
    const int32_t date = std::atoi(dateNumber);
    m_disk->AddDevice(deviceId);
    m_disk->AddDate(deviceId, dateText);
    // Two files of this morning, ten minutes apart.
    for (int i = 0; i < 2; ++i) {
        const int fileId = firstFileId + i;
        std::tm at = today;
        at.tm_hour = 9;
        at.tm_min = 10 * i;
        at.tm_sec = 0;
        // Lets mktime work out daylight saving for nine o'clock; the flag copied from the current
        // time may be wrong on a changeover day.
        at.tm_isdst = -1;
        const int64_t recTime = std::mktime(&at);
        // The time as a number hhmmss: 09:10:00 becomes 91000, which the name pads to 091000.
        const int32_t time = at.tm_hour * 10000 + at.tm_min * 100;
        const int32_t randNum = 4000 + fileId;
        char name[64];
        std::snprintf(name, sizeof name, "%d_%s%06d.mp4", deviceId, dateNumber, time);
        Json::Value entry(Json::objectValue);
        entry["id"] = fileId;
        entry["user_id"] = m_user.id;
        entry["device_id"] = deviceId;
        entry["channel"] = 0;
        entry["date"] = date;
        entry["time"] = time;
        entry["file_name"] = name;
        entry["rec_time"] = Json::Int64(recTime);
        // Whole kilobytes, rounded down: 1500000 bytes become "1464 KB".
        entry["rec_size"] = std::to_string(mp4.size() / 1024) + " KB";
        entry["server_time"] = Json::Int64(recTime);
        entry["cam_type"] = 0;
        entry["rec_time_length"] = kClipSeconds;
        entry["rec_type"] = 1;
        entry["rand_num"] = randNum;
        entry["bucket_index"] = 0;
        m_disk->AddFile(deviceId, dateText, entry);
        m_disk->AddRecording(fileId, CloudDiskService::Recording::FromLiveMedia(media, recTime, recTime));
        CloudDiskService::Download download;
        download.bytes = mp4;
        // The key repeats the entry's channel 0, date, time and random number.
        m_disk->AddDownload(deviceId, 0, date, time, randNum, download);
    }
}

void SimulatedCloud::SeedStorage(int32_t deviceId, int64_t firstRecordId, const LiveMedia& media)
{
    // A continuous and an alarm recording, twenty and ten minutes ago.
    const std::time_t now = std::time(nullptr);
    // Cuts to the full minute, then goes back 1200 seconds: 100000 becomes 99960, then 98760. The
    // second recording starts 600 seconds later.
    const int64_t first = now - now % 60 - 1200;
    for (int i = 0; i < 2; ++i) {
        auto recording = CloudStorageService::FromMedia(media, deviceId, firstRecordId + i, first + 600 * i,
                                                        CloudStorageService::Stamps::Wall);
        recording.type = i == 0 ? 1 : 2;
        m_storage->AddRecording(recording);
    }
}

// Stores the record and its picture but does not push; the alarm is returned so that Control can
// push the same one. m_alarm and m_picture must be set first.
AlarmService::Alarm SimulatedCloud::AddAlarm(int32_t deviceId, int64_t seconds)
{
    AlarmService::Alarm alarm;
    alarm.deviceId = deviceId;
    alarm.alarmId = m_nextAlarmId++;
    alarm.type = 4;
    char text[32];
    const std::tm local = LocalTime(static_cast<std::time_t>(seconds));
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    alarm.time = text;
    alarm.alarmTimeMs = seconds * 1000;
    alarm.ossId = alarm.alarmId;
    alarm.picIp = "oss-1";
    m_alarm->AddRecord(alarm);
    m_alarm->SetPicture(alarm.alarmId, m_picture);
    return alarm;
}

// Returns nullopt for a path it does not know, which leaves the answer to the caller.
std::optional<HttpResponse> SimulatedCloud::Control(const HttpRequest& request)
{
    auto query = QueryItems(request.query);
    if (request.path == "/control/push") {
        const std::string device = query["device"];
        if (!m_alarm || !IsNumber(device, 9))
            return TextReply("no alarm service or no device\n", 400);
        // The record and picture are stored before the push, so a client that reacts at once can
        // already find them.
        const auto alarm = AddAlarm(std::stoi(device), std::time(nullptr));
        return TextReply("pushed " + std::to_string(m_alarm->Push(m_user.id, alarm)) + "\n");
    }
    if (request.path == "/control/fault") {
        const std::string gap = query["gap"];
        // A gap that is missing, not a number or longer than six digits falls back to 1000 ms.
        return Fault(query["service"], query["kind"], query["path"], IsNumber(gap, 6) ? std::stoi(gap) : 1000);
    }
    if (request.path == "/control/spoiled")
        return TextReply(std::to_string(m_spoiled->load()) + "\n");
    if (request.path == "/control/subscriptions") {
        if (!m_alarm)
            return TextReply("no alarm service\n", 400);
        return TextReply(std::to_string(m_alarm->StandingSubscriptions()) + "\n");
    }
    return std::nullopt;
}

HttpResponse SimulatedCloud::Fault(const std::string& service, const std::string& kind, const std::string& path,
                                   int gapMs)
{
    // Tries the kind on a throwaway response, so an unknown one is refused now instead of arming a
    // filter that could never act.
    HttpResponse probe;
    if (!Spoil(kind, gapMs, probe))
        return TextReply("unknown fault kind\n", 400);
    // Runs after this call has returned, so it holds its own copies of the arguments and of the
    // counter's pointer.
    HttpServer::ReplyFilter filter = [kind, path, gapMs, spoiled = m_spoiled](const HttpRequest& request,
                                                                              HttpResponse& response) {
        // Control replies are spared, so the commands still work while a fault is armed. An empty
        // path matches any other request.
        if (request.path.rfind("/control/", 0) == 0 || (!path.empty() && request.path != path))
            return false;
        if (!Spoil(kind, gapMs, response))
            return false;
        ++*spoiled;
        // True marks the filter as finished: one armed fault spoils one reply.
        return true;
    };
    // A known service that was not started ends in the same 400 as an unknown name.
    if (service == "account")
        m_account.AddReplyFilter(std::move(filter));
    else if (service == "disk" && m_disk)
        m_disk->AddReplyFilter(std::move(filter));
    else if (service == "storage" && m_storage)
        m_storage->AddReplyFilter(std::move(filter));
    else if (service == "alarm" && m_alarm)
        m_alarm->AddReplyFilter(std::move(filter));
    else if (service == "update" && m_update)
        m_update->AddReplyFilter(std::move(filter));
    else
        return TextReply("no such service running\n", 400);
    return TextReply("armed\n");
}

}  // namespace Fakes
