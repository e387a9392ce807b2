// vyr-device-sim: the device simulator as a program of its own.
//
//   vyr-device-sim --id 1234567 [--user admin] [--password TEXT]
//                  | --device ID:USER:PASSWORD[:FLAG]... ...
//                  [--listen 127.0.0.1:PORT] [--relay ADDR:PORT] [--dispatch ADDR:PORT]
//                  [--state ADDR:PORT] [--domain-suffix TEXT] [--lifetime SECONDS]
//                  [--codec h264|h265] [--fps N] [--hd-size WxH] [--sd-size WxH]
//                  [--hd-file FILE] [--sd-file FILE] [--audio-file FILE|none] [--card]
//                  [--card-video FILE --card-size WxH [--card-fps N] [--card-pace MS]]
//                  [--drop-link ID]... [--outage SECONDS]
//
// Port 0 lets the system choose. Once listening it prints one line per role,
// "<role> <address>:<port>", then "ready", and serves until SIGINT or SIGTERM or the
// end of its lifetime (default 600 s): it never outlives a forgotten test. SIGUSR1
// drops every running live stream, as a device that goes away does. With --drop-link it
// takes the link of the listed cameras down instead (LinkOutage): their live streams are
// cut and they take no connection for the outage (default 5 s), then accept again on the
// same ports.
//
// --device, repeatable, plays several cameras in one process: each has its own device
// listener on the --listen address (printed as "camera <id> <address>:<port>") and they
// share one relay, dispatch and state service. Flags of a camera:
//   fisheye      it reports a ceiling mount and its picture circle at login and streams a
//                round picture;
//   offline      the state service reports it offline and the relay does not know it;
//   ptz          it reports pan-tilt and flip support at login;
//   colour=NAME  its live picture is one colour (an ffmpeg colour name or 0xRRGGBB);
//   card         its memory card holds a day of recordings, as --card;
//   card=HH      its memory card holds one 10 s recording (H.264 and AAC, file id 1) at
//                HH:00:00 of the current (UTC) day;
//   schedule     its alarm is on with a schedule of two periods, 08:00-12:00 and
//                14:00-18:00.
// Every state answer is printed as "state <id> <state>", every stop or control request of a
// live stream (pan and tilt, flip, colour, light) as "control <id> <command> <value1> <value2>".
//
// The device also answers the settings requests (SettingsService) with its stored
// defaults, and keeps what a client writes.
// It also takes talk sessions (IntercomService). With --card its memory card holds a day
// of recordings of the current (UTC) day, made with ffmpeg at start (MemoryCardService).
// --card-video puts one recording on the card instead: the raw H.264 file, file id 1,
// starting at 08:00:00 of the current (UTC) day; --card-pace spaces the frames of the
// older dialogue's stream that far apart.
//
// The live stream plays raw H.264/H.265 files (Annex B) of the given sizes and an ADTS
// AAC file; streams not given as files are made with ffmpeg at start (2 s, 1280x720 HD,
// 640x360 SD, AAC at 16000 Hz) in a temporary folder removed at exit.
#include "DeviceSimulator.h"
#include "LinkOutage.h"
#include "LiveStreamService.h"
#include "MemoryCardService.h"
#include "ScratchFolder.h"
#include "SettingsService.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

struct Camera {
    int32_t id = 0;
    std::string user = "admin";
    std::string password;
    bool fisheye = false;
    bool offline = false;
    bool ptz = false;
    std::string colour;
    bool cardDay = false;
    int cardHour = -1;  // one recording at this hour, -1 none
    bool schedule = false;
};

struct StreamOptions {
    Fakes::VideoCodec codec = Fakes::VideoCodec::H264;
    int fps = 25;
    int width[2] = {1280, 640};
    int height[2] = {720, 360};
    std::string file[2];
    std::string audioFile;  // "none": no sound
};

struct Options {
    int32_t id = 0;
    std::string user = "admin";
    std::string password;
    std::string domainSuffix = Fakes::DeviceSimulator::kDefaultDomainSuffix;
    int lifetime = 600;
    std::map<Fakes::Role, std::string> listeners{{Fakes::Role::Device, "127.0.0.1:0"}};
    StreamOptions stream;
    bool card = false;
    std::string cardVideo;
    int cardWidth = 0;
    int cardHeight = 0;
    int cardFps = 25;
    int cardPace = 0;
    std::vector<Camera> cameras;  // --device
    std::vector<int32_t> dropLinks;
    int outageSeconds = 5;
};

// ID:USER:PASSWORD[:FLAG]...
std::optional<Camera> ParseCamera(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    if (parts.size() < 3 || parts.size() > 8)
        return std::nullopt;
    Camera camera;
    camera.id = std::stoi(parts[0]);
    camera.user = parts[1];
    camera.password = parts[2];
    for (std::size_t i = 3; i < parts.size(); ++i) {
        if (parts[i] == "fisheye")
            camera.fisheye = true;
        else if (parts[i] == "offline")
            camera.offline = true;
        else if (parts[i] == "ptz")
            camera.ptz = true;
        else if (parts[i] == "card")
            camera.cardDay = true;
        else if (parts[i] == "schedule")
            camera.schedule = true;
        else if (parts[i].rfind("card=", 0) == 0 && camera.cardHour < 0)
            camera.cardHour = std::stoi(parts[i].substr(5));
        else if (parts[i].rfind("colour=", 0) == 0 && parts[i].size() > 7)
            camera.colour = parts[i].substr(7);
        else
            return std::nullopt;
    }
    if (camera.cardHour > 23 || camera.cardHour < -1 || (camera.cardHour >= 0 && camera.cardDay))
        return std::nullopt;
    return camera;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    width = std::stoi(text.substr(0, x));
    height = std::stoi(text.substr(x + 1));
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0;
}

int Usage()
{
    std::cerr << "usage: vyr-device-sim --id N [--user U] [--password P] | --device ID:USER:PASSWORD[:FLAG]...\n"
                 "       (FLAG: fisheye, offline, ptz, colour=NAME, card, card=HH, schedule)\n"
                 "       [--listen ADDR:PORT]\n"
                 "       [--relay ADDR:PORT] [--dispatch ADDR:PORT] [--state ADDR:PORT]\n"
                 "       [--domain-suffix TEXT] [--lifetime SECONDS] [--codec h264|h265] [--fps N]\n"
                 "       [--hd-size WxH] [--sd-size WxH] [--hd-file F] [--sd-file F] [--audio-file F|none]\n"
                 "       [--card] [--card-video F --card-size WxH [--card-fps N] [--card-pace MS]]\n"
                 "       [--drop-link ID]... [--outage SECONDS]\n";
    return 2;
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    bool haveId = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--card") {
            options.card = true;
            --i;  // a switch without a value
            continue;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[i + 1];
        try {
            if (flag == "--id") {
                options.id = std::stoi(value);
                haveId = true;
            } else if (flag == "--device") {
                const auto camera = ParseCamera(value);
                if (!camera)
                    return std::nullopt;
                options.cameras.push_back(*camera);
            } else if (flag == "--user") {
                options.user = value;
            } else if (flag == "--password") {
                options.password = value;
            } else if (flag == "--listen") {
                options.listeners[Fakes::Role::Device] = value;
            } else if (flag == "--relay") {
                options.listeners[Fakes::Role::Relay] = value;
            } else if (flag == "--dispatch") {
                options.listeners[Fakes::Role::Dispatch] = value;
            } else if (flag == "--state") {
                options.listeners[Fakes::Role::State] = value;
            } else if (flag == "--domain-suffix") {
                options.domainSuffix = value;
            } else if (flag == "--lifetime") {
                options.lifetime = std::stoi(value);
            } else if (flag == "--codec" && (value == "h264" || value == "h265")) {
                options.stream.codec = value == "h264" ? Fakes::VideoCodec::H264 : Fakes::VideoCodec::H265;
            } else if (flag == "--fps") {
                options.stream.fps = std::stoi(value);
                if (options.stream.fps <= 0 || options.stream.fps > 120)
                    return std::nullopt;
            } else if (flag == "--hd-size" || flag == "--sd-size") {
                const int v = flag == "--hd-size" ? 0 : 1;
                if (!ParseSize(value, options.stream.width[v], options.stream.height[v]))
                    return std::nullopt;
            } else if (flag == "--hd-file") {
                options.stream.file[0] = value;
            } else if (flag == "--sd-file") {
                options.stream.file[1] = value;
            } else if (flag == "--card-video") {
                options.cardVideo = value;
            } else if (flag == "--card-size") {
                if (!ParseSize(value, options.cardWidth, options.cardHeight))
                    return std::nullopt;
            } else if (flag == "--card-fps") {
                options.cardFps = std::stoi(value);
            } else if (flag == "--card-pace") {
                options.cardPace = std::stoi(value);
            } else if (flag == "--drop-link") {
                options.dropLinks.push_back(std::stoi(value));
            } else if (flag == "--outage") {
                options.outageSeconds = std::stoi(value);
                if (options.outageSeconds < 0 || options.outageSeconds > 3600)
                    return std::nullopt;
            } else if (flag == "--audio-file") {
                options.stream.audioFile = value;
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (haveId == !options.cameras.empty() || options.lifetime <= 0)
        return std::nullopt;
    if (haveId) {
        Camera camera;
        camera.id = options.id;
        camera.user = options.user;
        camera.password = options.password;
        options.cameras.push_back(camera);
    }
    for (const int32_t id : options.dropLinks)
        if (std::none_of(options.cameras.begin(), options.cameras.end(), [id](const Camera& c) { return c.id == id; }))
            return std::nullopt;
    return options;
}

// Loads or makes both variants of the live stream, the made files side by side at once;
// false when one cannot be had.
bool PrepareStreams(Fakes::DeviceSimulator& simulator, const StreamOptions& options, const std::string& folder,
                    const Camera& camera)
{
    constexpr int kSeconds = 2;
    auto audio = std::async(std::launch::async, [&] {
        return options.audioFile.empty() ? Fakes::LiveMedia::MakeAudio(kSeconds, folder) : options.audioFile;
    });
    std::future<std::string> video[2];
    for (int v = 0; v < 2; ++v) {
        video[v] = std::async(std::launch::async, [&options, &folder, v, &camera] {
            if (!options.file[v].empty())
                return options.file[v];
            Fakes::LiveMedia::Recipe recipe;
            recipe.codec = options.codec;
            recipe.width = options.width[v];
            recipe.height = options.height[v];
            recipe.frameRate = options.fps;
            recipe.keyInterval = options.fps;
            recipe.seconds = kSeconds;
            recipe.fisheye = camera.fisheye;
            recipe.colour = camera.colour;
            return Fakes::LiveMedia::MakeVideo(recipe, folder);
        });
    }
    std::string sound = audio.get();
    if (sound.empty())
        return false;
    if (sound == "none")
        sound.clear();
    const Fakes::LiveStreamService::Variant variants[2] = {Fakes::LiveStreamService::Variant::HD,
                                                            Fakes::LiveStreamService::Variant::SD};
    bool ok = true;
    for (int v = 0; v < 2; ++v) {
        const std::string path = video[v].get();
        auto media = Fakes::LiveMedia::Load(options.codec, path, options.width[v], options.height[v], options.fps,
                                            sound);
        if (!media) {
            std::cerr << "vyr-device-sim: no live stream from " << path << '\n';
            ok = false;
            continue;
        }
        simulator.liveStream().setMedia(variants[v], std::make_shared<Fakes::LiveMedia>(std::move(*media)));
    }
    return ok;
}

// The camera's own content besides its live stream: its memory card and alarm schedule.
bool PrepareCamera(Fakes::DeviceSimulator& device, const Camera& camera, const std::string& folder)
{
    const auto now = std::time(nullptr);
    if (camera.cardDay) {
        auto day = Fakes::MemoryCardService::MakeDay(now, folder);
        if (day.empty())
            return false;
        device.memoryCard().setRecordings(std::move(day));
    }
    if (camera.cardHour >= 0) {
        Fakes::LiveMedia::Recipe recipe;
        recipe.seconds = 10;
        const auto start = static_cast<uint32_t>(now - now % 86400 + camera.cardHour * 3600);
        auto recording = Fakes::MemoryCardService::MakeRecording(1, start, recipe, folder);
        if (!recording)
            return false;
        device.memoryCard().setRecordings({std::move(*recording)});
    }
    if (camera.schedule) {
        auto settings = device.settings().settings();
        settings.alarm.alarmOn = Fakes::SettingsService::kOn;
        settings.alarm.periodCount = 2;
        settings.alarm.periodSlots = {1, 8, 0, 0, 12, 0, 0, 1, 14, 0, 0, 18, 0, 0};
        device.settings().setSettings(settings);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto options = Parse(argc, argv);
    if (!options)
        return Usage();

    // Block the stop signals before any thread starts, then wait for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        Fakes::ScratchFolder scratch("vyr-device-sim");
        std::mutex printLock;  // one printed line at a time; outlives the servers that print
        std::vector<std::unique_ptr<Fakes::DeviceSimulator>> cameras;
        for (const Camera& camera : options->cameras) {
            cameras.push_back(std::make_unique<Fakes::DeviceSimulator>(camera.id, camera.user, camera.password));
            Fakes::DeviceSimulator& device = *cameras.back();
            device.setSystemKeys(device.deviceKey(), options->domainSuffix);
            if (camera.fisheye) {
                Fakes::DeviceProfile profile = device.profile();
                profile.installMode = 1;  // ceiling
                profile.panoX = static_cast<uint16_t>(options->stream.width[0] / 2);
                profile.panoY = static_cast<uint16_t>(options->stream.height[0] / 2);
                profile.panoR = static_cast<uint16_t>(options->stream.height[0] / 2);
                device.setProfile(profile);
            }
            if (camera.ptz) {
                Fakes::DeviceProfile profile = device.profile();
                profile.auxByte4 = 1;
                profile.auxByte5 = 1;
                device.setProfile(profile);
            }
            if (camera.offline) {
                Fakes::StateReport report;
                report.state = 0;
                device.setStateReport(report);
            }
            if (cameras.size() > 1) {
                cameras.front()->addNeighbour(device);
                // A neighbour is reached on its own listener, in the caller's network.
                Fakes::RelayReport report;
                report.lan = true;
                device.setRelayReport(report);
            }
        }
        Fakes::DeviceSimulator& simulator = *cameras.front();
        for (auto& camera : cameras)
            camera->liveStream().setControlObserver(
                [&printLock, id = camera->deviceId()](const Fakes::LiveStreamService::Control& control) {
                    std::lock_guard<std::mutex> guard(printLock);
                    std::cout << "control " << id << ' ' << control.command << ' ' << control.value1 << ' '
                              << control.value2 << std::endl;
                });
        simulator.setStateObserver([&printLock](int32_t id, int32_t state) {
            std::lock_guard<std::mutex> guard(printLock);
            std::cout << "state " << id << ' ' << state << std::endl;
        });
        {
            std::lock_guard<std::mutex> guard(printLock);
            for (const auto& [role, text] : options->listeners) {
                const auto colon = text.rfind(':');
                if (colon == std::string::npos)
                    return Usage();
                const auto port = std::stoi(text.substr(colon + 1));
                const auto host = text.substr(0, colon);
                if (role == Fakes::Role::Device && options->cameras.size() > 1) {
                    for (auto& camera : cameras) {
                        const auto endpoint = camera->listen(role, host, 0);
                        std::cout << "camera " << camera->deviceId() << ' ' << endpoint.address << ':'
                                  << endpoint.port << '\n';
                    }
                    continue;
                }
                const auto endpoint = simulator.listen(role, host, static_cast<uint16_t>(port));
                std::cout << Fakes::RoleName(role) << ' ' << endpoint.address << ':' << endpoint.port << '\n';
            }
            std::cout.flush();
        }
        if (scratch.path().empty())
            return 1;
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            const std::string folder = scratch.path() + "/" + std::to_string(i);
            if (!Fakes::RunProgram({"mkdir", "-p", folder})
                || !PrepareStreams(*cameras[i], options->stream, folder, options->cameras[i])
                || !PrepareCamera(*cameras[i], options->cameras[i], folder))
                return 1;
        }
        if (options->card) {
            auto day = Fakes::MemoryCardService::MakeDay(std::time(nullptr), scratch.path());
            if (day.empty())
                return 1;
            simulator.memoryCard().setRecordings(std::move(day));
        }
        if (!options->cardVideo.empty()) {
            auto media = Fakes::LiveMedia::Load(Fakes::VideoCodec::H264, options->cardVideo, options->cardWidth,
                                                options->cardHeight, options->cardFps, "");
            if (!media)
                return 1;
            const auto now = std::time(nullptr);
            Fakes::CardRecording recording;
            recording.fileId = 1;
            recording.start = static_cast<uint32_t>(now - now % 86400 + 8 * 3600);
            recording.end = recording.start + static_cast<uint32_t>(media->loopMs / 1000);
            recording.fileName = "rec_080000_1.h264";
            recording.width = media->width;
            recording.height = media->height;
            recording.frameRate = media->frameRate;
            recording.frames = std::move(media->frames);
            simulator.memoryCard().setRecordings({std::move(recording)});
            Fakes::CardControls controls;
            controls.olderFrameIntervalMs = options->cardPace;
            simulator.memoryCard().setControls(controls);
        }
        {
            std::lock_guard<std::mutex> guard(printLock);
            std::cout << "ready" << std::endl;
        }

        std::vector<Fakes::DeviceSimulator*> dropped;
        for (auto& camera : cameras)
            if (std::count(options->dropLinks.begin(), options->dropLinks.end(), camera->deviceId()))
                dropped.push_back(camera.get());
        Fakes::LinkOutage outage(dropped, std::chrono::seconds(options->outageSeconds));
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::seconds(options->lifetime);
        for (;;) {
            const auto wake = std::min(end, outage.End().value_or(end));
            const auto leftNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::max(wake - Clock::now(), Clock::duration::zero())).count();
            const timespec left{static_cast<std::time_t>(leftNs / 1000000000), static_cast<long>(leftNs % 1000000000)};
            const int signal = sigtimedwait(&stopSignals, nullptr, &left);
            if (signal == SIGINT || signal == SIGTERM)
                break;
            if (signal == SIGUSR1 && options->dropLinks.empty()) {
                for (auto& camera : cameras)
                    camera->liveStream().dropStreams();
            } else if (signal == SIGUSR1) {
                outage.Begin();
            }
            outage.EndIfDue();
            if (Clock::now() >= end)
                break;
        }
    } catch (const std::exception& error) {
        std::cerr << "vyr-device-sim: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
