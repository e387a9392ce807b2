/*
 * Pins the byte layout and edge behaviour of the packet helpers and the log hook, largely without
 * a simulator. Packets are written field by field, then checked as raw hex and through their own
 * readers, so a mistake shared by writer and reader still shows in the hex. The relay head and
 * port tests go through process-wide configuration overrides, which each of them clears at its
 * end. The transfer test runs against a fake TCP peer, and the hook test counts formatting calls
 * before it replaces the hook under load from four threads.
 */
#include "devicecommon/LogHook.h"
#include "devicecommon/PacketBuffer.h"
#include "devicecommon/PacketConventions.h"
#include "utility/Config.h"
#include "utility/TCP.h"

#include "FakeTcpPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace YK::Protocol::Device;
namespace Config = YK::Utility::Config;

namespace {

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The loop variable is unsigned because a negative char would index before kDigits; 0xBF gives
    // 11 and 15, so "bf".
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// Counts how often it was formatted, to see that an unset hook formats nothing.
struct Counted {
    // A pointer, so that copies made on the way to the formatter still count in the test's own
    // variable.
    std::atomic<int>* formats;
};

}  // namespace

// Inherits the int formatter for its parsing, so a plain {} works for Counted.
template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
    template <typename Context>
    auto format(const Counted& c, Context& ctx) const
    {
        // The count rises only when text is really produced, and the new count is what gets
        // printed.
        return fmt::formatter<int>::format(++*c.formats, ctx);
    }
};

TEST(PacketBuffer, LittleEndianFieldsAndBoundedTexts)
{
    PacketBuffer packet(24);
    // 31167 is 0x79BF, so the packet starts bf 79 00 00; -257 is 0xFFFFFEFF and gives ff fe ff ff.
    packet.PutInt32(0, 31167);
    packet.PutInt32(4, -257);
    packet.PutUInt16(8, 0xBEEF);
    packet.PutUInt8(10, 0xA5);
    packet.PutText(12, 4, "admin");    // cut to its field
    packet.PutText(16, 8, "ab");       // rest of the field stays zero
    // Only bytes 22 and 23 are left, so "xy" goes in, over the tail of the field at 16.
    packet.PutText(22, 8, "xyz");      // cut at the packet's end
    // Would need bytes 22 to 25. A number is dropped whole, not cut as a text is, so "xy"
    // survives.
    packet.PutInt32(22, 1);            // does not fit: not written
    EXPECT_EQ(Hex(std::string(packet.data(), packet.size())),
              "bf790000" "fffeffff" "efbea500" "61646d69" "61620000" "00007879");

    EXPECT_EQ(packet.Command(), 31167);
    EXPECT_EQ(packet.Int32(4), -257);
    EXPECT_EQ(packet.UInt16(8), 0xBEEF);
    EXPECT_EQ(packet.UInt8(10), 0xA5);
    EXPECT_EQ(packet.Text(12, 4), "admi");
    // The field now ends in "xy", but reading stops at its first zero byte.
    EXPECT_EQ(packet.Text(16, 8), "ab");
    EXPECT_EQ(packet.Text(22, 36), "xy");  // never read past the end
    // Bytes 21 to 24 are wanted and 24 is outside, so the result is 0 although bytes 22 and 23 are
    // set.
    EXPECT_EQ(packet.Int32(21), 0);
    EXPECT_EQ(packet.Bytes(20, 10).size(), 4u);
}

TEST(PacketConventions, RelayHeadCarriesCodeAndAddressText)
{
    Config::Override("device.domainSuffix", "relay.test");
    EXPECT_EQ(RelayAddressText(1234567), "1234567.relay.test");

    PacketBuffer request(80);
    PutRelayHead(request, 361, 1234567);
    EXPECT_EQ(request.Command(), 361);
    EXPECT_EQ(request.Int32(4), 1022);
    EXPECT_EQ(request.Text(kRelayAddressOffset, kRelayAddressWidth), "1234567.relay.test");
    // The reply command is the request's plus 100, as with 172 and 272 in the transfer test.
    EXPECT_EQ(ReplyCommandOf(361), 461);

    // A suffix too long for the field is cut to 50 bytes; the command fields after it stay clear.
    Config::Override("device.domainSuffix", std::string(60, 'd'));
    PacketBuffer longHead(80);
    PutRelayHead(longHead, 361, 1234567);
    // The full text has 8 + 60 = 68 characters. Reading with a width of 80 instead of the field's
    // own would show any spill.
    EXPECT_EQ(longHead.Text(kRelayAddressOffset, 80).size(), 50u);
    EXPECT_EQ(longHead.Bytes(kRelayBodyOffset, 22), std::string(22, '\0'));
    Config::ClearOverrides();
}

TEST(PacketConventions, PortsComeFromTheConfiguration)
{
    // These defaults appear only while no override is set, so a test that sets one has to clear
    // it.
    EXPECT_EQ(RelayPort(), 8800);
    EXPECT_EQ(StatePort(), 8900);
    EXPECT_EQ(DispatchPort(), 8000);
    Config::Override("device.relayPort", "40001");
    EXPECT_EQ(RelayPort(), 40001);
    Config::ClearOverrides();
}

TEST(PacketConventions, WholePacketsOrAFailedTransfer)
{
    // The peer answers a 16-byte request with 10 of the 16 bytes the client expects.
    Fakes::TcpPeer peer([](Fakes::TcpPeerConnection& c) {
        // Ten bytes are two whole fields and half of a third: 10 01 is 272 and e9 03 is 1001. The
        // length is given because the text contains zero bytes.
        if (c.Receive(16).size() == 16)
            c.Send(std::string("\x10\x01\x00\x00\xe9\x03\x00\x00\x00\x00", 10));
    });
    YK::Utility::AsyncIO::TCP tcp("127.0.0.1", peer.port());
    std::error_code error;
    tcp.Connect(error, 5);
    ASSERT_FALSE(error) << error.message();

    PacketBuffer request(16);
    request.PutInt32(0, 172);
    const PacketTransfer sent = SendPacket(tcp, request, 5);
    EXPECT_TRUE(sent.ok);
    EXPECT_EQ(sent.bytes, 16u);

    PacketBuffer reply(16);
    const PacketTransfer received = ReceivePacket(tcp, reply, 5);
    // A short transfer fails but keeps what arrived: the count says 10, and the two complete
    // fields can be read from the reply.
    EXPECT_FALSE(received.ok);
    EXPECT_EQ(received.bytes, 10u);
    EXPECT_TRUE(received.error);
    EXPECT_EQ(reply.Command(), 272);
    EXPECT_EQ(reply.Int32(4), 1001);
}

TEST(LogHook, FormatsOnlyWhileSetAndSurvivesReplacement)
{
    LogHook<> hook;
    std::atomic<int> formats{0};
    hook.Write("Device:{} lan login result:{}", 1234567, Counted{&formats});
    EXPECT_EQ(formats, 0);
    EXPECT_FALSE(hook.IsSet());

    std::vector<std::string> lines;
    hook.Set([&](const std::string& line) { lines.push_back(line); });
    hook.Write("Device:{} lan login result:{}", 1234567, -3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Device:1234567 lan login result:-3");

    // An empty function unsets the hook again, so the next write neither formats nor adds a line.
    hook.Set(nullptr);
    hook.Write("Device:{} lan login result:{}", 1234567, Counted{&formats});
    EXPECT_EQ(formats, 0);
    EXPECT_EQ(lines.size(), 1u);

    // A level hook, replaced while other threads log: every line reaches some function whole.
    LogHook<int> levelHook;
    std::atomic<int> received{0};
    std::atomic<bool> running{true};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            while (running)
                levelHook.Write(2, "file {} at {}", 17, "00:01");
        });
    // Goes on past 200 replacements until 100 lines have arrived, so slow-starting writers still
    // overlap with the replacing.
    for (int i = 0; i < 200 || received < 100; ++i) {
        // Each function owns its own counter, so a function destroyed during a call would touch
        // freed memory here.
        auto seen = std::make_shared<int>(0);
        levelHook.Set([&received, seen](int level, const std::string& line) {
            // A torn line or a wrong level is not counted.
            if (level == 2 && line == "file 17 at 00:01")
                ++received;
            ++*seen;
        });
    }
    // The writers use the hook and the flag by reference, so they are joined before those go out
    // of scope.
    running = false;
    for (auto& w : writers)
        w.join();
    EXPECT_GT(received, 0);
}
