// The intercom library against the device simulator's talk service on loopback.
#include "IntercomFixture.h"

#include "intercom/IntercomSeams.h"

#include <algorithm>
#include <cstring>

using namespace YK::Protocol::Device;
using Talk = Fakes::IntercomService::Talk;
using Packet = Fakes::IntercomService::Packet;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

// Reads four little-endian bytes, highest first: 79 01 00 00 gives 0x179, which is 377. The value
// is built unsigned so that no shift touches a sign bit, and at() throws if the packet is too
// short.
int32_t Int32At(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes.at(offset + static_cast<std::size_t>(i));
    return static_cast<int32_t>(value);
}

double Seconds(steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The 512 bytes a device expects behind each packet of a talk: the open request, the open
// reply over its first bytes, then each packet over its own bytes, nothing else touched.
class SessionModel {
public:
    // The reply is laid over the start of the request, as in one shared buffer. With a reply of 8
    // bytes, the request's bytes from 8 on, among them the session, remain for later packets.
    explicit SessionModel(const Talk& talk, std::size_t replySize) : m_bytes(512, 0)
    {
        Put(talk.openRequest);
        std::vector<uint8_t> reply(replySize, 0);
        for (int i = 0; i < 4; ++i) {
            // 477 is the open command 377 plus 100; it is stored low byte first as dd 01 00 00.
            reply[static_cast<std::size_t>(i)] = static_cast<uint8_t>(477 >> (8 * i));
            reply[4 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(talk.answer) >> (8 * i));
        }
        Put(reply);
    }
    // Overwrites only as many bytes as the packet has. After a 512-byte packet, one of 24 bytes
    // leaves bytes 24 to 511 as they were. A packet must not exceed 512 bytes.
    void Put(const std::vector<uint8_t>& packet) { std::copy(packet.begin(), packet.end(), m_bytes.begin()); }
    std::vector<uint8_t> First(std::size_t n) const { return {m_bytes.begin(), m_bytes.begin() + n}; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace

TEST_F(IntercomFixture, StartTwiceThenStopThenStartAgain)
{
    IntercomHelper helper(DirectLogin());
    EXPECT_FALSE(helper);
    EXPECT_EQ(helper.Start(), IntercomHelper::Started);
    EXPECT_TRUE(helper);
    EXPECT_EQ(helper.Start(), IntercomHelper::AlreadyRunning);
    WaitForTalks(1);
    helper.Stop();
    EXPECT_FALSE(helper);
    // The simulator notices the hang-up a little after Stop returns, so this is waited for and not
    // checked at once.
    EXPECT_TRUE(Talks().waitUntil([&] { return !Talks().talks().front().connectionOpen; }, kWait))
        << "the stopped session still holds its connection";
    EXPECT_EQ(helper.Start(), IntercomHelper::Started);
    // The simulator keeps ended talks, so the second start is seen as a second entry.
    EXPECT_EQ(WaitForTalks(2).size(), 2u);
    // On a running helper, Restart gives Started where Start gave AlreadyRunning, and it opens a
    // third talk.
    EXPECT_EQ(helper.Restart(), IntercomHelper::Started);
    WaitForTalks(3);
}

TEST_F(IntercomFixture, OpenRequestsCarryTheLoginOnBothRoutes)
{
    IntercomHelper direct(DirectLogin());
    IntercomHelper relayed(RelayLogin());
    direct.Start();
    relayed.Start();
    auto talks = WaitForTalks(2);
    // The two sessions connect independently and may arrive in either order; sorting by role puts
    // the device talk first.
    std::sort(talks.begin(), talks.end(), [](const Talk& a, const Talk& b) { return a.role < b.role; });
    ASSERT_EQ(talks.size(), 2u);

    const Talk& d = talks[0];
    ASSERT_EQ(d.role, Fakes::Role::Device);
    EXPECT_TRUE(d.fieldsValid);
    ASSERT_EQ(d.openRequest.size(), 256u);
    EXPECT_EQ(Int32At(d.openRequest, 0), 377);
    EXPECT_EQ(Int32At(d.openRequest, 4), kDeviceId);
    EXPECT_EQ(Int32At(d.openRequest, 8), kSession);
    EXPECT_EQ(Int32At(d.openRequest, 12), 1);
    // The direct request has four fields in bytes 0 to 15, and the rest must be zero.
    EXPECT_TRUE(std::all_of(d.openRequest.begin() + 16, d.openRequest.end(), [](uint8_t b) { return b == 0; }));

    const Talk& r = talks[1];
    ASSERT_EQ(r.role, Fakes::Role::Relay);
    EXPECT_TRUE(r.fieldsValid);
    ASSERT_EQ(r.openRequest.size(), 256u);
    const std::string address = sim->relayAddressText();
    std::vector<uint8_t> expected(256, 0);
    // Writes by single bytes because the fields after the address are not aligned to four.
    auto put = [&expected](std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            expected[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(0, 377);
    put(4, 1022);
    // The address field has 50 bytes from offset 8, so the next field starts at 58. A shorter
    // address leaves zeros behind it.
    std::memcpy(expected.data() + 8, address.data(), address.size());
    // The port of the device itself, not the relay's port that the helper connects to.
    put(58, device.port);
    put(62, kDeviceId);
    put(66, kSession);
    put(70, kSessionExtra);
    put(74, 1);
    // Comparing the whole request also proves that nothing was written outside the named fields.
    EXPECT_EQ(r.openRequest, expected);
}

TEST_F(IntercomFixture, BatchesAreCutInto496BytePacketsOnBothRoutes)
{
    struct Case {
        std::size_t bytes;
        std::vector<uint16_t> sizes;
    };
    // Covers both sides of the limit: 992 is exactly two full packets with no empty third one, and
    // 497 spills a single byte into a second packet.
    const std::vector<Case> cases = {
        {1000, {496, 496, 8}}, {992, {496, 496}}, {496, {496}}, {497, {496, 1}}, {1, {1}},
    };
    for (bool direct : {true, false}) {
        // Forgets the talks of the other route, so the first talk and its batch count belong to
        // this helper.
        Talks().clear();
        IntercomHelper helper(direct ? DirectLogin() : RelayLogin());
        helper.Start();
        WaitForTalks(1);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto audio = Pattern(cases[i].bytes, static_cast<int>(i));
            helper.Input(audio);
            // The next input waits until this batch is complete; otherwise two inputs could be
            // joined into one batch.
            const Talk talk = WaitForBatches(i + 1);
            ASSERT_EQ(talk.batches.size(), i + 1) << "direct " << direct << " case " << i;
            const auto& batch = talk.batches.back();
            SCOPED_TRACE(testing::Message() << "direct " << direct << ", " << cases[i].bytes << " bytes");
            EXPECT_TRUE(batch.consistent);
            EXPECT_EQ(batch.count, cases[i].sizes.size());
            EXPECT_EQ(batch.sizes, cases[i].sizes);
            // Numbers start at 1, so the case with index 0 has batch number 1.
            EXPECT_EQ(batch.number, i + 1);
            EXPECT_EQ(AsChars(batch.audio), audio);
        }
        // Each packet is its 16-byte head and exactly its audio bytes.
        const Talk talk = Talks().talks().front();
        for (const Packet& packet : talk.audioPackets) {
            EXPECT_EQ(Int32At(packet.bytes, 0), 180);
            EXPECT_EQ(packet.bytes[6], 22);
            // Bytes 13 and 14 hold the audio length, low byte first: 496 is f0 01, which makes a
            // packet of 512 bytes.
            EXPECT_EQ(packet.bytes.size(), 16u + (packet.bytes[13] | (packet.bytes[14] << 8)));
        }
    }
}

TEST_F(IntercomFixture, DirectPacketsKeepTheSessionAndEveryByteTheTablesDoNotName)
{
    // Audio first, so that the keep-alive that follows goes out over what the audio left.
    IntercomHelper helper(DirectLogin());
    helper.Start();
    WaitForTalks(1);
    helper.Input(Pattern(1000, 3));
    WaitForBatches(1);
    helper.Input(Pattern(300, 4));
    WaitForBatches(2);
    // Holds the third input back until a keep-alive has gone out, so that audio is also checked
    // after a keep-alive.
    ASSERT_TRUE(Talks().waitUntil([&] { return Talks().talks().front().keepAlives.size() >= 1; }, kWait));
    helper.Input(Pattern(20, 5));
    const Talk talk = WaitForBatches(3);

    // Replay the talk packet by packet against the model buffer.
    std::vector<Packet> packets = talk.audioPackets;
    // The simulator lists audio and keep-alives separately, but the model depends on the order of
    // sending, so both are merged and sorted by sequence.
    packets.insert(packets.end(), talk.keepAlives.begin(), talk.keepAlives.end());
    std::sort(packets.begin(), packets.end(), [](const Packet& a, const Packet& b) { return a.sequence < b.sequence; });
    // The reply covers only bytes 0 to 7, which is why the session from the open request is still
    // expected at offset 8 of each packet.
    SessionModel model(talk, 8);
    for (const Packet& packet : packets) {
        EXPECT_EQ(Int32At(packet.bytes, 8), kSession) << "packet " << packet.sequence;
        // What the buffer held before this packet, cut to the packet's length.
        std::vector<uint8_t> expected = model.First(packet.bytes.size());
        const int32_t command = Int32At(packet.bytes, 0);
        if (command == 188) {
            ASSERT_EQ(packet.bytes.size(), 256u);
            // 188 is 0xBC. A keep-alive of 256 bytes sent after a 300-byte audio packet therefore
            // still carries the first 240 bytes of that audio.
            std::memcpy(expected.data(), "\xBC\0\0\0", 4);
            EXPECT_EQ(packet.bytes, expected) << "the keep-alive changed more than its command";
        } else {
            // Only the head's named fields and the audio bytes may differ from the model.
            for (std::size_t at : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 13u, 14u, 15u})
                expected[at] = packet.bytes[at];
            std::copy(packet.bytes.begin() + 16, packet.bytes.end(), expected.begin() + 16);
            EXPECT_EQ(packet.bytes, expected) << "audio packet " << packet.sequence;
        }
        // The model takes the packet over, so the next one is compared with what this one left
        // behind.
        model.Put(packet.bytes);
    }
}

TEST_F(IntercomFixture, BatchNumbersCountFromOneAndWrapAfter255)
{
    // A short pass keeps 260 rounds of input and waiting quick.
    IntercomSeams::SetPassInterval(milliseconds(2));
    IntercomHelper helper(RelayLogin());
    helper.Start();
    WaitForTalks(1);
    // More than 256, so that the numbers after the wrap are seen as well.
    constexpr std::size_t kBatches = 260;
    for (std::size_t i = 0; i < kBatches; ++i) {
        helper.Input(Pattern(1, static_cast<int>(i)));
        // Waiting for each batch keeps every one-byte input in a batch of its own.
        WaitForBatches(i + 1);
    }
    const Talk talk = Talks().talks().front();
    ASSERT_EQ(talk.batches.size(), kBatches);
    // The cast wraps as the number does: index 254 gives 255, index 255 gives 0 and index 256
    // gives 1. Zero is a normal number and is not skipped.
    for (std::size_t i = 0; i < kBatches; ++i)
        ASSERT_EQ(talk.batches[i].number, static_cast<uint8_t>(i + 1)) << "batch " << i;
    EXPECT_EQ(talk.batches[254].number, 255);
    EXPECT_EQ(talk.batches[255].number, 0);
    EXPECT_EQ(talk.batches[256].number, 1);
}

TEST_F(IntercomFixture, InputsWithinOnePassArriveTogetherInOneBatch)
{
    // A long pass, so that both inputs surely fall between the same two passes.
    IntercomSeams::SetPassInterval(milliseconds(1500));
    IntercomHelper helper(DirectLogin());
    helper.Start();
    WaitForTalks(1);
    helper.Input(Pattern(10, 1));
    // When this batch has arrived, a pass has just run and the next is well over a second away.
    // The two inputs that follow therefore fall into the same gap.
    WaitForBatches(1);
    const auto first = Pattern(256, 2);
    const auto second = Pattern(256, 3);
    helper.Input(first);
    helper.Input(second);
    const Talk talk = WaitForBatches(2);
    ASSERT_EQ(talk.batches.size(), 2u);
    std::vector<char> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(AsChars(talk.batches[1].audio), both) << "the second input replaced the first";
    // The 512 joined bytes are cut as one run into 496 and 16; two separate batches would each
    // have shown 256.
    EXPECT_EQ(talk.batches[1].sizes, (std::vector<uint16_t>{496, 16}));
}

TEST_F(IntercomFixture, PendingAudioKeepsTheNewest8KiBWhileNoSessionTakesIt)
{
    // Not started yet, so the 12 blocks pile up: 12000 bytes come in, 8192 stay and the oldest
    // 3808 are dropped.
    IntercomHelper helper(DirectLogin());
    std::vector<char> all;
    for (int i = 0; i < 12; ++i) {
        // A different seed for each block, so keeping the wrong end of the audio would show.
        const auto block = Pattern(1000, i + 11);
        helper.Input(block);
        all.insert(all.end(), block.begin(), block.end());
    }
    helper.Start();
    const Talk talk = WaitForBatches(1);
    ASSERT_EQ(talk.batches.size(), 1u);
    const std::vector<char> newest(all.end() - static_cast<std::ptrdiff_t>(IntercomHelper::kMaxPendingBytes), all.end());
    EXPECT_EQ(AsChars(talk.batches[0].audio), newest);
    // 8192 bytes make 16 packets of 496 and a last one of 256.
    EXPECT_EQ(talk.batches[0].count, 17);
    EXPECT_TRUE(talk.batches[0].consistent);

    // One input larger than the cap keeps its own newest bytes.
    const auto large = Pattern(9000, 99);
    // 9000 bytes are 808 too many, and the first 808 of this input are the ones dropped.
    helper.Input(large);
    const Talk after = WaitForBatches(2);
    EXPECT_EQ(AsChars(after.batches[1].audio),
              std::vector<char>(large.end() - static_cast<std::ptrdiff_t>(IntercomHelper::kMaxPendingBytes), large.end()));
}

TEST_F(IntercomFixture, KeepAlivesAboutEveryThreeSecondsOnTheDirectRouteNoneOnTheRelayRoute)
{
    IntercomHelper direct(DirectLogin());
    IntercomHelper relayed(RelayLogin());
    relayed.Start();
    direct.Start();
    WaitForTalks(2);
    // Looks the talk up by role, because the order of the two connections is not fixed.
    auto directTalk = [&] {
        for (const Talk& talk : Talks().talks()) {
            if (talk.role == Fakes::Role::Device)
                return talk;
        }
        return Talk{};
    };
    // Two keep-alives take a little over six seconds; 12 leaves room for a slow machine.
    ASSERT_TRUE(Talks().waitUntil([&] { return directTalk().keepAlives.size() >= 2; }, std::chrono::seconds(12)));
    const Talk talk = directTalk();
    const double first = Seconds(talk.keepAlives[0].at - talk.openedAt);
    // Measured from the previous keep-alive, while the first is measured from the opening of the
    // talk, so each gap is checked on its own.
    const double second = Seconds(talk.keepAlives[1].at - talk.keepAlives[0].at);
    EXPECT_GE(first, 2.9);
    EXPECT_LE(first, 3.6);
    EXPECT_GE(second, 2.9);
    EXPECT_LE(second, 3.6);
    for (const Packet& keepAlive : talk.keepAlives) {
        EXPECT_EQ(keepAlive.bytes.size(), 256u);
        EXPECT_EQ(Int32At(keepAlive.bytes, 0), 188);
        EXPECT_EQ(Int32At(keepAlive.bytes, 8), kSession);
    }
    // The relay talk opened before the direct one, so it had as long to send its own.
    for (const Talk& other : Talks().talks()) {
        if (other.role == Fakes::Role::Relay) {
            EXPECT_TRUE(other.opened);
            EXPECT_TRUE(other.keepAlives.empty()) << "the relay route sent keep-alives";
        }
    }
}

TEST_F(IntercomFixture, ARefusedRelayOpenSendsNothingAndIsAskedAgainAfterAboutASecond)
{
    // Declared before the helper and so destroyed after it, which lets it record the helper's last
    // lines.
    IntercomLogRecorder log;
    // 1001 opens a direct talk, not a relay one.
    Talks().setOpenResult(Fakes::Role::Relay, 1001);
    IntercomHelper helper(RelayLogin());
    // Audio is pending before the first open, so there would be something to send if the refusal
    // were ignored.
    helper.Input(Pattern(600));
    helper.Start();
    auto talks = WaitForTalks(3);
    ASSERT_GE(talks.size(), 3u);
    // Stopped once the third refusal has been read and hung up on, in the pause: a stop
    // while the reply is on its way would abort the read, which is rightly an error line.
    EXPECT_TRUE(Talks().waitUntil([&] { return !Talks().talks()[2].connectionOpen; }, kWait));
    helper.Stop();
    // Taken again because the earlier copy does not show which connections have closed since.
    talks = Talks().talks();
    // Only two of the three refusals are checked, as each gap needs the talk that follows.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(talks[i].answer, 1001);
        EXPECT_TRUE(talks[i].audioPackets.empty());
        EXPECT_TRUE(talks[i].keepAlives.empty());
        const double gap = Seconds(talks[i + 1].openedAt - talks[i].openedAt);
        EXPECT_GE(gap, 0.9) << "asked again without a pause";
        EXPECT_LE(gap, 2.0);
    }
    EXPECT_FALSE(talks[0].connectionOpen) << "a refused session keeps its connection";
    // A refusal is not an error line: only the session start lines and the exit.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, 0) << line.text;
        EXPECT_TRUE(line.text == "Device:2345678 preview in SpeakMR" || line.text == "Device:2345678 intercom exit")
            << line.text;
    }
}

TEST_F(IntercomFixture, AnAbsentDeviceIsAskedAgainAboutOnceASecond)
{
    IntercomLogRecorder log;
    // Taken while the port is known; once the listeners close, connecting to that port fails.
    LoginInfo login = DirectLogin();
    sim->closeListeners(Fakes::Role::Device);
    IntercomHelper helper(login);
    helper.Start();
    // With about a second between attempts the third error comes after some two seconds, well
    // within six.
    ASSERT_TRUE(log.WaitFor("SpeakNew connect error", 3, std::chrono::seconds(6)));
    helper.Stop();
    const auto errors = log.Containing("SpeakNew connect error");
    for (std::size_t i = 1; i < errors.size(); ++i)
        EXPECT_GE(Seconds(errors[i].at - errors[i - 1].at), 0.9) << "retried in a hot loop";
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line.
    EXPECT_EQ(errors[0].text.rfind("SpeakNew connect error id:2345678 error:", 0), 0u) << errors[0].text;
    EXPECT_EQ(errors[0].level, 1);
}

TEST_F(IntercomFixture, StopWhileStreamingWithNothingPendingReturnsAtOnce)
{
    for (bool direct : {true, false}) {
        // Leaves the talk of this round as the first one, which the last wait relies on.
        Talks().clear();
        IntercomHelper helper(direct ? DirectLogin() : RelayLogin());
        helper.Start();
        helper.Input(Pattern(10));
        // Once the batch is complete no audio is pending, so Stop meets an idle session.
        WaitForBatches(1);
        const auto start = steady_clock::now();
        helper.Stop();
        EXPECT_LE(Seconds(steady_clock::now() - start), 0.15) << "direct " << direct;
        ASSERT_TRUE(Talks().waitUntil([&] { return !Talks().talks().front().connectionOpen; }, kWait));
    }
}

TEST_F(IntercomFixture, StopWhileWaitingForTheOpenReplyDoesNotWaitForTheTimeOut)
{
    // Must be set before Start, so that the first open request already goes unanswered.
    sim->setBehaviour(Fakes::Role::Device, Fakes::Behaviour::Silent, Fakes::IntercomService::kOpen);
    IntercomHelper helper(DirectLogin());
    helper.Start();
    // The request has arrived and no reply will follow, so Stop now has to break off a waiting
    // read.
    ASSERT_TRUE(Talks().waitUntil(
        [&] { return sim->receivedCount(Fakes::Role::Device, Fakes::IntercomService::kOpen) >= 1; }, kWait));
    const auto start = steady_clock::now();
    helper.Stop();
    EXPECT_LE(Seconds(steady_clock::now() - start), 1.0);
}

TEST_F(IntercomFixture, DeletingAnObjectThatNeverStartedOpensNoConnection)
{
    { IntercomHelper unused(DirectLogin()); }
    { IntercomHelper unused; }
    // A later session proves the simulator would have seen a connection by now.
    IntercomHelper helper(DirectLogin());
    helper.Start();
    WaitForTalks(1);
    // The one connection belongs to the last helper; an unused object that had connected would
    // make it two.
    EXPECT_EQ(sim->connectionCount(Fakes::Role::Device), 1);
    EXPECT_EQ(sim->connectionCount(Fakes::Role::Relay), 0);
}

TEST_F(IntercomFixture, LogLinesNameTheDeviceAndNeverTheSecrets)
{
    IntercomLogRecorder log;
    {
        // The inner scope destroys the helper before the lines are read, so its exit line is among
        // them.
        IntercomHelper helper(DirectLogin());
        helper.Start();
        // 600 bytes make two packets, 496 and 104, and each one logs a line.
        helper.Input(Pattern(600));
        WaitForBatches(1);
        // The simulator can hold the whole batch before the helper has logged the second send, so
        // the lines are waited for separately.
        ASSERT_TRUE(log.WaitFor("ntercom send packet succeed.", 2, kWait));
    }
    const auto lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    // The direct route logs this start line; the relay route logs "preview in SpeakMR" instead.
    EXPECT_EQ(lines.front().text, "Device:2345678 intercom in SpeakNew");
    EXPECT_EQ(lines.front().level, 0);
    EXPECT_EQ(lines.back().text, "Device:2345678 intercom exit");
    EXPECT_EQ(lines.back().level, 0);
    const auto sent = log.Containing("ntercom send packet succeed.");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, "Device:2345678 ntercom send packet succeed.");
    EXPECT_EQ(sent[0].level, 1);
    for (const auto& line : lines)
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
}

TEST_F(IntercomFixture, ABrokenTalkIsLoggedAndOpenedAgain)
{
    IntercomLogRecorder log;
    IntercomHelper helper(DirectLogin());
    helper.Start();
    WaitForTalks(1);
    // The device hangs up on the audio: the send fails, the session ends and is run again.
    sim->setBehaviour(Fakes::Role::Device, Fakes::Behaviour::Drop, Fakes::IntercomService::kAudio);
    // The first send after a hang-up can still succeed locally under TCP, so small inputs go on
    // until one fails, for at most 20 rounds of 300 ms.
    for (int i = 0; i < 20 && log.Containing("intercom send packet failed").empty(); ++i) {
        helper.Input(Pattern(100));
        log.WaitFor("intercom send packet failed", 1, milliseconds(300));
    }
    ASSERT_TRUE(log.WaitFor("Device:2345678 intercom send packet failed. error:", 1, kWait));
    // Put back before the new session sends audio, or that session would be dropped too.
    sim->setBehaviour(Fakes::Role::Device, Fakes::Behaviour::Answer, Fakes::IntercomService::kAudio);
    const auto talks = WaitForTalks(2);
    EXPECT_TRUE(talks[1].opened);
    helper.Input(Pattern(5));
    // Asks for one complete batch in the talk with index 1, the one opened after the break.
    const Talk second = WaitForBatches(1, 1);
    EXPECT_EQ(second.batches.front().number, 1) << "batch numbers start again in a new session";
}
