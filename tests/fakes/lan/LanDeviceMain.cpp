// vyr-lan-device: the fake device of the LAN search as a program of its own, for tests
// that run it inside a network namespace. Prints one JSON object per line: "ready" once
// bound, "datagram" for every datagram (with the destination address it was sent to),
// "answered" for every batch of answers sent. Ends after --exit-after milliseconds, on
// SIGTERM or when stdin closes.
#include "LanDevice.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_outputMutex;  // guards stdout

// Called from the main thread and the device thread. The lock covers text, newline and flush
// together, so lines do not mix, and the flush lets a reader on a pipe see the line at once.
void Print(QJsonObject object)
{
    // Microseconds divided by 1000.0 keep the fraction: 1234567 becomes 1234.567 ms.
    object["t"] = static_cast<double>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count() / 1000.0);
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Uses the same clock and unit as "t", so a datagram's arrival can be compared directly with the
// time its line was printed.
double Millis(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count() / 1000.0;
}

void Usage()
{
    std::fputs("usage: vyr-lan-device [--access-point] [--listen ADDRESS:PORT] [--reply-port N (0: sender's)]\n"
               "                      [--on TEXT]... [--answer TEXT]... [--delay MS] [--once] [--exit-after MS]\n",
               stderr);
}

bool SplitEndpoint(const std::string& text, std::string& address, int& port)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    address = text.substr(0, colon);
    port = std::atoi(text.c_str() + colon + 1);
    return port >= 0 && port <= 65535;
}

}  // namespace

int main(int argc, char** argv)
{
    Fakes::LanDevice::Options options;
    bool triggersGiven = false;
    int exitAfterMs = 60000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--access-point") {
            // Replaces the whole set of options, so it has to stand before the options that adjust
            // it. The preset's trigger counts as given, so a later --on adds to it.
            options = Fakes::LanDevice::AccessPoint();
            triggersGiven = true;
        } else if (arg == "--listen" && hasValue) {
            if (!SplitEndpoint(argv[++i], options.listenAddress, options.port)) {
                Usage();
                return 2;
            }
        } else if (arg == "--reply-port" && hasValue) {
            options.replyPort = std::atoi(argv[++i]);
        } else if (arg == "--on" && hasValue) {
            // The first --on drops the default triggers and later ones append, so "--on A --on B"
            // listens for exactly A and B.
            if (!triggersGiven)
                options.triggers.clear();
            triggersGiven = true;
            options.triggers.push_back(argv[++i]);
        } else if (arg == "--answer" && hasValue) {
            options.answers.push_back(argv[++i]);
        } else if (arg == "--delay" && hasValue) {
            options.delayMs = std::atoi(argv[++i]);
        } else if (arg == "--once") {
            options.once = true;
        } else if (arg == "--exit-after" && hasValue) {
            exitAfterMs = std::atoi(argv[++i]);
        } else {
            Usage();
            return 2;
        }
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must happen before Start creates the thread. A thread with these signals unblocked would
    // take the default action and end the program; blocked everywhere, they stay pending until
    // sigtimedwait collects them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // the device thread inherits the mask

    Fakes::LanDevice device(options);
    std::string error;
    // Both callbacks run on the device thread, which is why Print locks.
    const bool started = device.Start(
        error,
        [](const Fakes::LanDevice::Datagram& d) {
            // Latin-1 maps each byte to one character, so a payload that is not valid UTF-8 still
            // reaches the test unchanged.
            Print({{"event", "datagram"},
                   {"at", Millis(d.at)},
                   {"from", QString::fromStdString(d.from)},
                   {"fromPort", d.fromPort},
                   {"to", QString::fromStdString(d.to)},
                   {"toPort", d.toPort},
                   {"text", QString::fromLatin1(d.text.data(), static_cast<int>(d.text.size()))}});
        },
        [](const std::string& to, int port, int count) {
            Print({{"event", "answered"}, {"to", QString::fromStdString(to)}, {"port", port}, {"count", count}});
        });
    if (!started) {
        std::fprintf(stderr, "vyr-lan-device: %s\n", error.c_str());
        return 1;
    }
    // The device thread already runs here, so a "datagram" line can come before "ready".
    Print({{"event", "ready"}, {"port", device.port()}});

    // Wait for a signal, the end of stdin or the time limit.
    const auto end = Clock::now() + std::chrono::milliseconds(exitAfterMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        const timespec slice{0, 50 * 1000 * 1000};
        siginfo_t info;
        // Serves as the loop's sleep as well: it returns a signal number at once, or -1 after 50
        // ms, and then stdin and the time limit are looked at again.
        if (sigtimedwait(&stopSignals, &info, &slice) > 0)
            break;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // A closed pipe reports POLLHUP even if unread bytes remain, so the program ends without
        // draining them.
        if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR)))
            break;
        // Input has no meaning here, but it is read so that the end of a file can be noticed: a
        // read of 0 bytes ends the loop. With stdin at /dev/null this happens on the first pass.
        if (input.revents & POLLIN) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    // Returning destroys device, which joins its thread, so its callbacks print nothing after main
    // has ended.
    return 0;
}
