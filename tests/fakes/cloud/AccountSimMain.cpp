// vyr-account-sim: the fake account service as a program of its own, on 127.0.0.1.
//
//   vyr-account-sim [--port N] [--user NAME:PASSWORD[:MOBILE[:EMAIL]]]...
//                   [--device USER-NAME:DEVICE-ID:ACCOUNT:PASSWORD]... [--lifetime SECONDS]
//                   [--cloud-disk DEVICE-ID]... [--cloud-storage DEVICE-ID]...
//                   [--alarm DEVICE-ID]... [--update]
//
// Port 0 (the default) lets the system choose. Once listening it prints "account
// 127.0.0.1:<port>", a role line of the same form per cloud service it started, one line
// "user <name> <id> <token>" per user, then "ready", and serves until SIGINT or SIGTERM or
// the end of its lifetime (default 600 s).
//
// The cloud services (SimulatedCloud) serve the first user and start when named:
// --cloud-disk ("disk" lists and downloads, "disk-play" playback; the user's disk bucket),
// --cloud-storage ("storage" and "storage2", the account's playback hosts), --alarm
// ("alarm", the push directory and device-alarm service, and "push", its push server; the
// programs find it through "alarmpush.servers" and "devicealarm.url") and --update
// ("update", through "update.url" with the signing text "Fk#Upd7"). Each DEVICE-ID gets
// content: cloud-disk files of today, cloud recordings of the last half hour, an alarm
// with a picture.
//
// Besides the service's own paths it serves the agreement page (GET /Agreement/index.php,
// its "param" recorded) and control paths for tests (and SimulatedCloud's own):
//   POST /control/queue?suffix=S[&status=N&type=T]  the body is the next reply to S, once
//   GET  /control/revoke?token=T                    the token opens nothing any more (401)
//   GET  /control/qr?key=K&state=waiting|scanned|expired
//   GET  /control/confirm?key=K&user=ID             the phone app confirms K for user ID
//   GET  /control/qrkey                             the last QR key handed out
//   GET  /control/requests                          every recorded request as JSON lines
#include "AccountService.h"
#include "SimulatedCloud.h"

#include <json/writer.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    uint16_t port = 0;
    std::vector<std::vector<std::string>> users;
    std::vector<std::vector<std::string>> devices;
    long lifetime = 600;
    Fakes::SimulatedCloud::Options cloud;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--update") {
            options.cloud.update = true;
            continue;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[++i];
        if (name == "--port") {
            const long port = std::strtol(value.c_str(), nullptr, 10);
            if (port < 0 || port > 65535)
                return std::nullopt;
            options.port = static_cast<uint16_t>(port);
        } else if (name == "--user") {
            const auto parts = Split(value, ':');
            if (parts.size() < 2 || parts.size() > 4)
                return std::nullopt;
            options.users.push_back(parts);
        } else if (name == "--device") {
            const auto parts = Split(value, ':');
            if (parts.size() != 4)
                return std::nullopt;
            options.devices.push_back(parts);
        } else if (name == "--cloud-disk" || name == "--cloud-storage" || name == "--alarm") {
            const long id = std::strtol(value.c_str(), nullptr, 10);
            if (id <= 0 || id > INT32_MAX)
                return std::nullopt;
            auto& list = name == "--cloud-disk"      ? options.cloud.diskDevices
                         : name == "--cloud-storage" ? options.cloud.storageDevices
                                                     : options.cloud.alarmDevices;
            list.push_back(static_cast<int32_t>(id));
        } else if (name == "--lifetime") {
            options.lifetime = std::max(1L, std::strtol(value.c_str(), nullptr, 10));
        } else {
            return std::nullopt;
        }
    }
    return options;
}

int Usage()
{
    std::cerr << "usage: vyr-account-sim [--port N] [--user NAME:PASSWORD[:MOBILE[:EMAIL]]]... "
                 "[--device USER-NAME:DEVICE-ID:ACCOUNT:PASSWORD]... [--lifetime SECONDS]\n"
                 "       [--cloud-disk DEVICE-ID]... [--cloud-storage DEVICE-ID]... [--alarm DEVICE-ID]... "
                 "[--update]\n";
    return 2;
}

std::map<std::string, std::string> QueryItems(const std::string& query)
{
    std::map<std::string, std::string> items;
    for (const std::string& item : Split(query, '&')) {
        const auto equals = item.find('=');
        if (equals != std::string::npos)
            items[item.substr(0, equals)] = item.substr(equals + 1);
    }
    return items;
}

Fakes::HttpResponse Text(const std::string& body, int status = 200)
{
    Fakes::HttpResponse response;
    response.status = status;
    response.contentType = "text/plain";
    response.body = body;
    return response;
}

std::optional<Fakes::HttpResponse> Control(Fakes::AccountService& service, const Fakes::HttpRequest& request)
{
    const std::string prefix = "/control/";
    if (request.path.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string command = request.path.substr(prefix.size());
    auto query = QueryItems(request.query);
    if (command == "queue" && !query["suffix"].empty()) {
        Fakes::HttpResponse reply;
        reply.status = query["status"].empty() ? 200 : std::atoi(query["status"].c_str());
        if (!query["type"].empty())
            reply.contentType = query["type"];
        reply.body = request.body;
        service.QueueReply(query["suffix"], reply);
        return Text("queued\n");
    }
    if (command == "revoke") {
        service.RevokeToken(query["token"]);
        return Text("revoked\n");
    }
    if (command == "qr") {
        const std::string state = query["state"];
        const auto qr = state == "expired"   ? Fakes::AccountService::QrState::Expired
                        : state == "scanned" ? Fakes::AccountService::QrState::Scanned
                                             : Fakes::AccountService::QrState::Waiting;
        service.SetQrState(query["key"], qr);
        return Text("set\n");
    }
    if (command == "confirm") {
        service.ConfirmQr(query["key"], std::atoi(query["user"].c_str()));
        return Text("confirmed\n");
    }
    if (command == "qrkey")
        return Text(service.LastQrKey() + "\n");
    if (command == "requests") {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        std::string lines;
        for (const auto& seen : service.Requests()) {
            Json::Value line;
            line["suffix"] = seen.suffix;
            line["body"] = seen.rawBody;
            line["signatureOk"] = seen.signatureOk;
            lines += Json::writeString(writer, line) + "\n";
        }
        return Text(lines);
    }
    return Text("unknown control path\n", 404);
}

}  // namespace

int main(int argc, char** argv)
{
    const auto options = Parse(argc, argv);
    if (!options)
        return Usage();

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // The cloud goes after the account's server has stopped calling its control paths.
        std::unique_ptr<Fakes::SimulatedCloud> cloud;
        Fakes::AccountService service(Fakes::AccountService::Settings{}, options->port);
        std::map<std::string, int32_t> userIds;
        Fakes::AccountService::User firstUser;
        for (const auto& parts : options->users) {
            auto user = service.AddUser(parts[0], parts[1]);
            if (parts.size() > 2)
                user.mobile = parts[2];
            if (parts.size() > 3)
                user.email = parts[3];
            service.UpdateUser(user);
            userIds[user.name] = user.id;
            if (firstUser.id == 0)
                firstUser = user;
        }
        for (const auto& parts : options->devices) {
            Fakes::AccountService::Device device;
            device.id = std::atoi(parts[1].c_str());
            device.account = parts[2];
            device.password = parts[3];
            service.AddDevice(userIds[parts[0]], device);
        }
        cloud = std::make_unique<Fakes::SimulatedCloud>(service, firstUser, options->cloud);
        service.SetExtraHandler([&service, &cloud](const Fakes::HttpRequest& request) {
            if (auto answer = cloud->Control(request))
                return answer;
            return Control(service, request);
        });
        std::cout << "account 127.0.0.1:" << service.port() << '\n';
        for (const std::string& line : cloud->RoleLines())
            std::cout << line << '\n';
        for (const auto& [name, id] : userIds)
            std::cout << "user " << name << ' ' << id << ' ' << service.UserById(id).token << '\n';
        std::cout << "ready" << std::endl;

        const timespec lifetime{options->lifetime, 0};
        sigtimedwait(&stopSignals, nullptr, &lifetime);
    } catch (const std::exception& error) {
        std::cerr << "vyr-account-sim: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
