// vyr-device-sim: the device simulator as a program of its own.
//
//   vyr-device-sim --id 1234567 [--user admin] [--password TEXT]
//                  [--listen 127.0.0.1:PORT] [--relay ADDR:PORT] [--dispatch ADDR:PORT]
//                  [--state ADDR:PORT] [--domain-suffix TEXT] [--lifetime SECONDS]
//
// Port 0 lets the system choose. Once listening it prints one line per role,
// "<role> <address>:<port>", then "ready", and serves until SIGINT or SIGTERM or the
// end of its lifetime (default 600 s): it never outlives a forgotten test.
#include "DeviceSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace {

struct Options {
    int32_t id = 0;
    std::string user = "admin";
    std::string password;
    std::string domainSuffix = Fakes::DeviceSimulator::kDefaultDomainSuffix;
    int lifetime = 600;
    std::map<Fakes::Role, std::string> listeners{{Fakes::Role::Device, "127.0.0.1:0"}};
};

int Usage()
{
    std::cerr << "usage: vyr-device-sim --id N [--user U] [--password P] [--listen ADDR:PORT]\n"
                 "       [--relay ADDR:PORT] [--dispatch ADDR:PORT] [--state ADDR:PORT]\n"
                 "       [--domain-suffix TEXT] [--lifetime SECONDS]\n";
    return 2;
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    bool haveId = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[i + 1];
        try {
            if (flag == "--id") {
                options.id = std::stoi(value);
                haveId = true;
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
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (!haveId || options.lifetime <= 0)
        return std::nullopt;
    return options;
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
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        Fakes::DeviceSimulator simulator(options->id, options->user, options->password);
        simulator.setSystemKeys(simulator.deviceKey(), options->domainSuffix);
        for (const auto& [role, text] : options->listeners) {
            const auto colon = text.rfind(':');
            if (colon == std::string::npos)
                return Usage();
            const auto port = std::stoi(text.substr(colon + 1));
            const auto endpoint = simulator.listen(role, text.substr(0, colon), static_cast<uint16_t>(port));
            std::cout << Fakes::RoleName(role) << ' ' << endpoint.address << ':' << endpoint.port << '\n';
        }
        std::cout << "ready" << std::endl;

        const timespec lifetime{options->lifetime, 0};
        sigtimedwait(&stopSignals, nullptr, &lifetime);
    } catch (const std::exception& error) {
        std::cerr << "vyr-device-sim: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
