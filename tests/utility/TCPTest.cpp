/*
 * Exercises the TCP client against a fake peer on loopback that sends, closes or stays silent as
 * each test's handler says. The blocking calls report through a byte count and an error code, so
 * tests check both, and often the time taken, to tell an immediate failure from an expired
 * deadline. Deadlines are in seconds. Later tests stop a read from another thread, connect again
 * after a timeout, and chain asynchronous steps that are carried out by a single Run.
 */
#include "utility/TCP.h"

#include "FakeTcpPeer.h"

#include <asio/error.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using YK::Utility::AsyncIO::TCP;
using Fakes::TcpPeer;
using Fakes::TcpPeerConnection;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A failed check in here only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to end their test too.
void ConnectTo(TCP& tcp)
{
    std::error_code error;
    tcp.Connect(error, 5);
    ASSERT_FALSE(error) << error.message();
}

}  // namespace

TEST(TCP, ExactReadReturnsWhatArrivedBeforeEndOfStream)
{
    TcpPeer peer([](TcpPeerConnection& c) { c.Send(std::string(100, 'x')); });
    TCP tcp("127.0.0.1", peer.port());
    ASSERT_NO_FATAL_FAILURE(ConnectTo(tcp));
    std::error_code error;

    char buffer[256] = {};
    // Asks for 256 bytes, but the peer closes after 100. The short count comes together with the
    // end-of-stream error, so a caller must not throw away the data just because an error is set.
    EXPECT_EQ(tcp.Read(buffer, sizeof buffer, error, 5), 100u);
    EXPECT_EQ(error, std::error_code(asio::error::eof));
    EXPECT_EQ(std::string(buffer, 100), std::string(100, 'x'));
}

TEST(TCP, ReadSomeReturnsWhatArrivedWithoutWaitingForTheRest)
{
    TcpPeer peer([](TcpPeerConnection& c) {
        c.Send(std::string(100, 'x'));
        c.StaySilent();
    });
    TCP tcp("127.0.0.1", peer.port());
    ASSERT_NO_FATAL_FAILURE(ConnectTo(tcp));
    std::error_code error;

    // The 100 bytes come without the 5 s deadline passing, though 256 were asked for.
    char buffer[256] = {};
    unsigned got = 0;
    const auto start = Clock::now();
    // TCP may deliver the 100 bytes in several pieces, so they are collected in a loop; each
    // successful call must bring at least one byte, or the loop would not end.
    while (got < 100) {
        const unsigned n = tcp.ReadSome(buffer + got, sizeof buffer - got, error, 5);
        ASSERT_FALSE(error) << error.message();
        ASSERT_GT(n, 0u);
        got += n;
    }
    EXPECT_LT(SecondsSince(start), 4.0);
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(std::string(buffer, 100), std::string(100, 'x'));

    // Nothing more arrives: the deadline ends the read.
    const auto silentStart = Clock::now();
    EXPECT_EQ(tcp.ReadSome(buffer, sizeof buffer, error, 1), 0u);
    EXPECT_EQ(error, std::error_code(asio::error::operation_aborted));
    // Slightly less than the 1 second asked for, to leave room for timer rounding.
    EXPECT_GE(SecondsSince(silentStart), 0.9);
}

TEST(TCP, DeadlineEndsSilentReadAndLaterWriteFailsAtOnce)
{
    TcpPeer peer([](TcpPeerConnection& c) { c.StaySilent(); });
    TCP tcp("127.0.0.1", peer.port());
    ASSERT_NO_FATAL_FAILURE(ConnectTo(tcp));
    std::error_code error;

    char buffer[16];
    const auto start = Clock::now();
    EXPECT_EQ(tcp.Read(buffer, sizeof buffer, error, 1), 0u);
    EXPECT_EQ(error, std::error_code(asio::error::operation_aborted));
    EXPECT_GE(SecondsSince(start), 0.9);

    // The read left its error in this variable. Without the reset the check after the write would
    // succeed even if Write reported nothing.
    error.clear();
    const auto writeStart = Clock::now();
    EXPECT_EQ(tcp.Write("hello", 5, error, 0), 0u);
    EXPECT_TRUE(error);
    EXPECT_LT(SecondsSince(writeStart), 0.5) << "a write on a closed connection must not wait";
}

TEST(TCP, DefaultTimeoutAppliesWhenCallGivesNone)
{
    TcpPeer peer([](TcpPeerConnection& c) { c.StaySilent(); });
    TCP tcp("127.0.0.1", peer.port());
    // Set before Connect, which is also called without a time of its own. The silent read then
    // ends after this 1 second.
    tcp.SetTimeout(1);
    std::error_code error;
    tcp.Connect(error);
    ASSERT_FALSE(error) << error.message();
    char buffer[4];
    EXPECT_EQ(tcp.Read(buffer, sizeof buffer, error), 0u);
    EXPECT_EQ(error, std::error_code(asio::error::operation_aborted));
}

TEST(TCP, RefusedDestinationsFailAtOnceWithoutConnecting)
{
    TcpPeer peer([](TcpPeerConnection& c) { c.StaySilent(); });
    struct Case {
        const char* host;
        std::error_code expected;
    };
    // Host names are never looked up; outside 127/8 the loopback guard refuses.
    const Case cases[] = {
        {"localhost", std::make_error_code(std::errc::invalid_argument)},
        {"127.0.0.1.5", std::make_error_code(std::errc::invalid_argument)},
        {"192.0.2.1", asio::error::connection_refused},
        {"198.51.100.1", asio::error::connection_refused},
    };
    // All cases use the port of a listening peer. If "localhost" were looked up, it would reach
    // that peer and show in the accept count.
    for (const auto& c : cases) {
        TCP tcp(c.host, peer.port());
        std::error_code error;
        const auto start = Clock::now();
        tcp.Connect(error, 10);
        EXPECT_LT(SecondsSince(start), 1.0) << c.host;
        // Compares the numbers only: the errc values belong to the generic category and asio's to
        // the system category, so comparing whole error codes could fail on equal numbers.
        EXPECT_EQ(error.value(), c.expected.value()) << c.host << ": " << error.message();
        char byte;
        // After a refused connect there is no connection, so a write sends nothing.
        EXPECT_EQ(tcp.Write(&byte, 1, error, 1), 0u) << c.host;
    }
    EXPECT_EQ(peer.acceptCount(), 0);
}

TEST(TCP, ClosedPortIsRefused)
{
    uint16_t port;
    {
        // The peer lives only in this block. Once it is gone its port number is known but nobody
        // listens there.
        TcpPeer gone([](TcpPeerConnection&) {});
        port = gone.port();
    }
    TCP tcp("127.0.0.1", port);
    std::error_code error;
    tcp.Connect(error, 5);
    EXPECT_EQ(error, std::error_code(asio::error::connection_refused));
}

TEST(TCP, ReadBeforeConnectLeavesErrorUntouched)
{
    TCP tcp("127.0.0.1", 1);
    // Starts with a recognisable error to show that neither call changes it. Before a connect, the
    // zero count is therefore the only sign that nothing was transferred.
    std::error_code error = std::make_error_code(std::errc::io_error);
    char buffer[8];
    EXPECT_EQ(tcp.Read(buffer, sizeof buffer, error, 1), 0u);
    EXPECT_EQ(tcp.Write(buffer, sizeof buffer, error, 1), 0u);
    EXPECT_EQ(error, std::make_error_code(std::errc::io_error));
}

TEST(TCP, StopFromAnotherThreadUnblocksRead)
{
    TcpPeer peer([](TcpPeerConnection& c) { c.StaySilent(); });
    TCP tcp("127.0.0.1", peer.port());
    ASSERT_NO_FATAL_FAILURE(ConnectTo(tcp));
    std::error_code error;

    Clock::time_point stoppedAt;
    std::thread stopper([&] {
        // The pause gives the main thread time to be waiting inside Read when Stop is called.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stoppedAt = Clock::now();
        tcp.Stop();
    });
    char buffer[16];
    const unsigned got = tcp.Read(buffer, sizeof buffer, error, 0);
    const auto returnedAt = Clock::now();
    // stoppedAt is written by the other thread, so it may be read only after this join.
    stopper.join();
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(error, std::error_code(asio::error::operation_aborted));
    EXPECT_LT(std::chrono::duration<double>(returnedAt - stoppedAt).count(), 0.1);
}

TEST(TCP, StopBetweenCallsEndsTheNextCall)
{
    TcpPeer peer([](TcpPeerConnection& c) { c.StaySilent(); });
    TCP tcp("127.0.0.1", peer.port());
    ASSERT_NO_FATAL_FAILURE(ConnectTo(tcp));
    std::error_code error;
    // No call is waiting at this point. The stop must still take effect on the next read, because
    // the peer stays silent and would not end it.
    tcp.Stop();
    char buffer[4];
    const auto start = Clock::now();
    EXPECT_EQ(tcp.Read(buffer, sizeof buffer, error, 0), 0u);
    EXPECT_TRUE(error);
    EXPECT_LT(SecondsSince(start), 1.0);
}

TEST(TCP, ReconnectAfterDeadlineTalksOnAFreshSocket)
{
    // Serves both connections. On the first the client sends nothing and its read times out; on
    // the second it sends "ping" and gets the answer.
    TcpPeer peer([](TcpPeerConnection& c) {
        const std::string request = c.Receive(4);
        if (request == "ping")
            c.Send("pong");
        else
            c.StaySilent();
    });
    TCP tcp("127.0.0.1", peer.port());
    ASSERT_NO_FATAL_FAILURE(ConnectTo(tcp));
    std::error_code error;
    char buffer[4];
    EXPECT_EQ(tcp.Read(buffer, sizeof buffer, error, 1), 0u);
    ASSERT_EQ(error, std::error_code(asio::error::operation_aborted));

    error.clear();
    // The expired deadline has made the old connection unusable, so the exchange needs a new one;
    // the peer then counts two accepts.
    tcp.Reconnect(error, 5);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(tcp.Write("ping", 4, error, 5), 4u);
    EXPECT_FALSE(error);
    EXPECT_EQ(tcp.Read(buffer, sizeof buffer, error, 5), 4u);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(std::string(buffer, 4), "pong");
    EXPECT_EQ(peer.acceptCount(), 2);
}

TEST(TCP, ChainedStepsRunOnOneRun)
{
    TcpPeer peer([](TcpPeerConnection& c) {
        if (c.Receive(3) == "abc")
            c.Send("defg");
    });
    TCP tcp("127.0.0.1", peer.port());
    char reply[4] = {};
    // Starts as an error, so a chain that breaks off before the read is seen as a failure.
    std::error_code readError = std::make_error_code(std::errc::io_error);
    unsigned readBytes = 0;
    // Each handler starts the next step only if its own succeeded, which keeps one Run busy until
    // the read is done. The handlers refer to local variables, so these must live until Run
    // returns.
    tcp.AsyncConnect(
        [&](const std::error_code& error) {
            if (error)
                return;
            tcp.AsyncWrite("abc", 3,
                           [&](const std::error_code& error, unsigned) {
                               if (!error)
                                   tcp.AsyncRead(reply, sizeof reply,
                                                 [&](const std::error_code& e, unsigned n) {
                                                     readError = e;
                                                     readBytes = n;
                                                 },
                                                 5);
                           },
                           5);
        },
        5);
    EXPECT_FALSE(tcp.Run());
    EXPECT_FALSE(readError) << readError.message();
    EXPECT_EQ(readBytes, 4u);
    EXPECT_EQ(std::string(reply, 4), "defg");
}

TEST(TCP, FailureInsideRunIsReportedNotThrown)
{
    TcpPeer peer([](TcpPeerConnection& c) { c.StaySilent(); });
    TCP tcp("127.0.0.1", peer.port());
    const auto failure = std::make_error_code(std::errc::resource_unavailable_try_again);
    // Run must catch the exception from the handler and return the error code it carries, so
    // callers have one place to look for failures.
    tcp.AsyncConnect([&](const std::error_code&) { throw std::system_error(failure); }, 5);
    std::error_code result;
    EXPECT_NO_THROW(result = tcp.Run());
    EXPECT_EQ(result, failure);
}
