/*
 * Drives the UDP wrapper with real sockets on the local machine: sending, deadlines, stopping,
 * address reuse and refused input. The fixture sets the loopback variable before each test. Tests
 * that need a bound socket mostly take a port from FreeUdpPort and bind through BindTo. Outcomes
 * are read from the returned byte count together with the error code, and several tests also
 * measure the time taken, since a call that ends with the right error but too late is a failure
 * too.
 */
#include "utility/UDP.h"

#include "DescriptorLimit.h"
#include "FreeUdpPort.h"

#include <asio/error.hpp>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using YK::Utility::AsyncIO::UDP;
using Fakes::FreeUdpPort;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Bind is called without a preceding Open, so it has to make the socket itself. The ASSERT leaves
// only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as
// well.
void BindTo(UDP& udp, int port)
{
    std::error_code error;
    udp.Bind("127.0.0.1", port, error);
    ASSERT_FALSE(error) << error.message();
}

// The scheduler state of one thread of this process ('S' while it sleeps in a wait).
char ThreadState(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The thread name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so the last one is searched for. In "7 (a) b) S 1" the state is two characters after it. A
    // missing file gives an empty line and so '?'.
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

class UDPTest : public ::testing::Test {
protected:
    // The last argument makes setenv replace a value already present in the environment.
    void SetUp() override { ::setenv("VYR_LOOPBACK_ONLY", "1", 1); }
};

}  // namespace

TEST_F(UDPTest, DatagramArrivesWithItsSender)
{
    const int receiverPort = FreeUdpPort();
    const int senderPort = FreeUdpPort();
    UDP receiver;
    UDP sender;
    ASSERT_NO_FATAL_FAILURE(BindTo(receiver, receiverPort));
    ASSERT_NO_FATAL_FAILURE(BindTo(sender, senderPort));

    std::error_code error;
    // Nobody is receiving yet. The receiver is already bound, so the system queues the datagram
    // until ReceiveFrom is called.
    EXPECT_EQ(sender.SendTo("127.0.0.1", receiverPort, "hello", 5, error, 1), 5u);
    EXPECT_FALSE(error) << error.message();

    char buffer[16] = {};
    std::string address;
    int port = 0;
    // The five seconds only limit how long a failing run hangs. The result is the datagram's
    // length, 5, not the buffer's 16.
    EXPECT_EQ(receiver.ReceiveFrom(address, port, buffer, sizeof buffer, error, 5), 5u);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(address, "127.0.0.1");
    // The sender was bound to a known port for this comparison; otherwise the system would have
    // picked one.
    EXPECT_EQ(port, senderPort);
}

TEST_F(UDPTest, DeadlineClosesTheSocketSoTheNextReceiveFailsAtOnce)
{
    UDP udp;
    ASSERT_NO_FATAL_FAILURE(BindTo(udp, FreeUdpPort()));
    char buffer[16];
    // These start values are ones no receive would deliver, so the checks below show that a
    // timed-out call leaves both outputs alone.
    std::string address = "untouched";
    int port = -1;
    std::error_code error;
    const auto start = Clock::now();
    EXPECT_EQ(udp.ReceiveFrom(address, port, buffer, sizeof buffer, error, 1), 0u);
    const double waited = SecondsSince(start);
    EXPECT_EQ(error, std::error_code(asio::error::operation_aborted));
    // The limit is one second; the lower bound allows for timer rounding and the upper one for a
    // busy machine.
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 3.0);
    EXPECT_EQ(address, "untouched");
    EXPECT_EQ(port, -1);

    // Cleared so that the error checked next can only come from the second call.
    error.clear();
    const auto again = Clock::now();
    EXPECT_EQ(udp.ReceiveFrom(address, port, buffer, sizeof buffer, error, 1), 0u);
    EXPECT_TRUE(error);
    EXPECT_LT(SecondsSince(again), 0.5) << "a receive on a closed socket must not wait";
}

TEST_F(UDPTest, ZeroTakesTheDefaultTimeout)
{
    UDP udp;
    // The default is what a timeout argument of 0 falls back to: the call below passes 0 and must
    // end after about one second.
    udp.SetTimeout(1);
    ASSERT_NO_FATAL_FAILURE(BindTo(udp, FreeUdpPort()));
    char buffer[4];
    std::string address;
    int port = 0;
    std::error_code error;
    const auto start = Clock::now();
    EXPECT_EQ(udp.ReceiveFrom(address, port, buffer, sizeof buffer, error, 0), 0u);
    EXPECT_EQ(error, std::error_code(asio::error::operation_aborted));
    EXPECT_GE(SecondsSince(start), 0.9);
    EXPECT_LT(SecondsSince(start), 3.0);
}

TEST_F(UDPTest, StopFromAnotherThreadEndsAReceiveWithoutDeadline)
{
    UDP udp;
    ASSERT_NO_FATAL_FAILURE(BindTo(udp, FreeUdpPort()));
    // The kernel's thread id, which names the entry under /proc/self/task. It is taken here
    // because the test thread is the one that will receive.
    const pid_t receiverThread = static_cast<pid_t>(::syscall(SYS_gettid));
    // Both variables are written by the stopper and read only after join, which orders the
    // accesses without a lock.
    Clock::time_point stoppedAt;
    bool sawWaiting = false;
    std::thread stopper([&] {
        // Stop once the receiving thread sleeps in its wait (a stop before it would end the call too).
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // The state is stored and tested in one step. After five seconds the loop gives up and
        // Stop is called anyway; otherwise the receive, which has no deadline, would never return.
        while (!(sawWaiting = ThreadState(receiverThread) == 'S') && Clock::now() < deadline)
            std::this_thread::yield();
        stoppedAt = Clock::now();
        udp.Stop();
    });
    char buffer[16];
    std::string address;
    int port = 0;
    std::error_code error;
    const std::size_t got = udp.ReceiveFrom(address, port, buffer, sizeof buffer, error, 0);
    // Taken before join, so the time the other thread needs to finish is not counted.
    const auto returnedAt = Clock::now();
    stopper.join();
    EXPECT_TRUE(sawWaiting);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(error, std::error_code(asio::error::operation_aborted));
    EXPECT_LT(std::chrono::duration<double>(returnedAt - stoppedAt).count(), 0.5);
}

TEST_F(UDPTest, StopBetweenCallsEndsTheNextReceive)
{
    UDP udp;
    ASSERT_NO_FATAL_FAILURE(BindTo(udp, FreeUdpPort()));
    // No receive is running, yet the stop must not be lost: the next call has neither a timeout
    // nor a default and would otherwise wait forever.
    udp.Stop();
    char buffer[4];
    std::string address;
    int port = 0;
    std::error_code error;
    const auto start = Clock::now();
    EXPECT_EQ(udp.ReceiveFrom(address, port, buffer, sizeof buffer, error, 0), 0u);
    EXPECT_TRUE(error);
    EXPECT_LT(SecondsSince(start), 1.0);
}

TEST_F(UDPTest, PortInUseBindsOnlyWhenBothReuseTheAddress)
{
    struct Case {
        bool firstReuses;
        bool secondReuses;
        bool binds;
    };
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.firstReuses << ", second " << c.secondReuses);
        const int port = FreeUdpPort();
        UDP first;
        UDP second;
        std::error_code error;
        // The sockets are opened explicitly because the option needs an existing socket and has to
        // be set before Bind to have an effect on it.
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(second.Open());
        first.SetReuseAddress(c.firstReuses, error);
        second.SetReuseAddress(c.secondReuses, error);
        ASSERT_FALSE(error) << error.message();
        first.Bind("0.0.0.0", port, error);
        ASSERT_FALSE(error) << error.message();
        second.Bind("0.0.0.0", port, error);
        // Only the row with both flags true binds. One willing socket is not enough, whichever of
        // the two it is.
        if (c.binds)
            EXPECT_FALSE(error) << error.message();
        else
            EXPECT_EQ(error, std::error_code(asio::error::address_in_use)) << error.message();
    }
}

TEST_F(UDPTest, LoopbackGuardRefusesOtherDestinationsWithoutSending)
{
    UDP udp;
    std::error_code error;
    ASSERT_TRUE(udp.Open());
    udp.SetBroadcast(true, error);
    ASSERT_FALSE(error) << error.message();
    // Two hosts from address ranges reserved for documentation and the limited broadcast address;
    // none is loopback.
    for (const char* host : {"203.0.113.3", "255.255.255.255", "198.51.100.1"}) {
        error.clear();
        const auto start = Clock::now();
        EXPECT_EQ(udp.SendTo(host, 10008, "VYRSEARCH^100", 13, error, 1), 0u) << host;
        EXPECT_EQ(error, std::error_code(asio::error::network_unreachable)) << host << ": " << error.message();
        EXPECT_LT(SecondsSince(start), 0.5) << host;
    }
    // The socket stays usable for loopback.
    const int port = FreeUdpPort();
    UDP receiver;
    ASSERT_NO_FATAL_FAILURE(BindTo(receiver, port));
    error.clear();
    EXPECT_EQ(udp.SendTo("127.0.0.1", port, "x", 1, error, 1), 1u);
    EXPECT_FALSE(error) << error.message();
}

TEST_F(UDPTest, UnreadableAddressesAndPortsAreRefused)
{
    UDP udp;
    std::error_code error;
    // The last part exceeds 255, the largest value an address byte can hold.
    udp.Bind("0.0.0.256", 0, error);
    EXPECT_EQ(error, std::make_error_code(std::errc::invalid_argument));
    error.clear();
    // Ports end at 65535. The number must be refused rather than cut to 16 bits, where 70000 would
    // become 4464.
    udp.Bind("127.0.0.1", 70000, error);
    EXPECT_EQ(error, std::make_error_code(std::errc::invalid_argument));
    // Host names are not looked up, so even "localhost" is refused, as are a short form with three
    // parts and a trailing space.
    for (const char* host : {"", "localhost", "1.2.3", "127.0.0.1 "}) {
        error.clear();
        EXPECT_EQ(udp.SendTo(host, 9, "x", 1, error, 1), 0u) << host;
        EXPECT_EQ(error, std::make_error_code(std::errc::invalid_argument)) << "'" << host << "'";
    }
    error.clear();
    EXPECT_EQ(udp.SendTo("127.0.0.1", -1, "x", 1, error, 1), 0u);
    EXPECT_EQ(error, std::make_error_code(std::errc::invalid_argument));
}

TEST_F(UDPTest, OpenKeepsTheSocketUnlessAskedToReopen)
{
    const int port = FreeUdpPort();
    UDP udp;
    ASSERT_NO_FATAL_FAILURE(BindTo(udp, port));
    // Succeeds without replacing the socket; the second Bind then hits the one already bound and
    // gets EINVAL.
    ASSERT_TRUE(udp.Open(false));
    std::error_code error;
    udp.Bind("127.0.0.1", port, error);
    EXPECT_EQ(error.value(), EINVAL) << "the first socket is bound already: " << error.message();

    // The old socket must be closed here, or the Bind below would find its port in use.
    ASSERT_TRUE(udp.Open(true));
    error.clear();
    udp.Bind("127.0.0.1", port, error);
    EXPECT_FALSE(error) << "a fresh socket takes the port the old one gave up: " << error.message();
}

TEST_F(UDPTest, ReceiveWithoutSocketOpensNone)
{
    UDP udp;
    char buffer[4];
    std::string address;
    int port = 0;
    std::error_code error;
    // With no socket the call returns at once with zero bytes and no error, so a caller cannot
    // tell this case by the error code.
    EXPECT_EQ(udp.ReceiveFrom(address, port, buffer, sizeof buffer, error, 1), 0u);
    EXPECT_FALSE(error);
    udp.SetBroadcast(true, error);
    udp.SetReuseAddress(true, error);
    EXPECT_FALSE(error);
    udp.Stop();  // nothing to stop
}

TEST_F(UDPTest, SocketThatCannotBeMadeFailsWithoutThrowing)
{
    UDP udp;
    std::error_code bindError;
    std::error_code sendError;
    // Both start with the opposite of the expected result, so the checks prove that the calls set
    // them.
    std::size_t sent = 1;
    bool opened = true;
    {
        // The limit holds for this block only. Results are kept in outer variables and checked
        // after it.
        Fakes::DescriptorLimit noDescriptors;
        ASSERT_TRUE(noDescriptors.active());
        EXPECT_NO_THROW(opened = udp.Open());
        EXPECT_NO_THROW(udp.Bind("127.0.0.1", 0, bindError));
        EXPECT_NO_THROW(sent = udp.SendTo("127.0.0.1", 9, "x", 1, sendError, 1));
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(bindError);
    EXPECT_TRUE(sendError);
    EXPECT_EQ(sent, 0u);
    // Once descriptors are free again the next Open makes the socket.
    EXPECT_TRUE(udp.Open());
}
