// The standalone simulator takes a talk session as the in-process one does.
#include "SimulatorProcess.h"
#include "intercom/IntercomHelper.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace YK::Protocol::Device;

TEST(SimulatorProgram, TakesATalkSession)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    // Port 0 lets the system pick a free port, which is read back below through Port.
    ASSERT_TRUE(simulator.Start({"--id", "7654321", "--listen", "127.0.0.1:0", "--lifetime", "60"}))
        << simulator.Announced().toStdString();

    std::mutex lock;
    std::condition_variable sent;
    int packets = 0;
    IntercomHelper::SetLogoutFunc([&](int, const std::string& text) {
        if (text.find("send packet succeed") == std::string::npos)
            return;
        // The log function is called while the test thread waits, so the count changes only under
        // the lock.
        std::lock_guard<std::mutex> guard(lock);
        ++packets;
        sent.notify_all();
    });
    LoginInfo login;
    login.id = 7654321;
    login.ip = "127.0.0.1";
    login.port = simulator.Port("device");
    login.lan = true;
    login.session = 0x5e55;  // the simulator's default login session
    {
        IntercomHelper helper(login);
        helper.Start();
        // 700 bytes make two packets, 496 and 204, hence the two success lines awaited.
        helper.Input(std::vector<char>(700, 1));
        // Declared after the helper, so the lock is released before the helper is destroyed and
        // cannot hold up its last log calls.
        std::unique_lock<std::mutex> guard(lock);
        EXPECT_TRUE(sent.wait_for(guard, std::chrono::seconds(10), [&] { return packets >= 2; }));
    }
    // The function refers to locals of this test, so it is removed before they go.
    IntercomHelper::SetLogoutFunc({});
    EXPECT_TRUE(simulator.Stop());
}
