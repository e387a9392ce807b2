/*
 * Reads playback packets through a caller-supplied reader, feeds their media payloads to a frame
 * assembler and hands finished frames to the callback. BeginSession sets the mode and sample rate
 * and resets the assembler; Receive then handles one window of packets at a time, and Report
 * publishes each frame. Assembler state lasts from one Receive call to the next within a session.
 * The last frame number and position are updated along the way, and a finish packet raises the
 * caller's stop flag, which must outlive this object.
 */
#include "clouddisk/StreamReceiver.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace YK::Protocol::CloudDisk {
namespace {
constexpr std::size_t kReserve = 1 << 20;
constexpr int kWaitPauseMs = 100;
constexpr int kWaitsBeforeAsking = 5;
}  // namespace

StreamReceiver::StreamReceiver(std::atomic<bool>& stopFlag, std::string fileName, int64_t recTime)
    : m_stop(stopFlag)
    , m_fileName(std::move(fileName))
    , m_recTime(recTime)
    , m_pause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
    m_frame.data.reserve(kReserve);
    // A packet length is a signed 16-bit number, at most 32767, so any payload fits without a
    // further check.
    m_payload.resize(PlayPackets::kPacketHeadSize + 32768);
}

void StreamReceiver::BeginSession(bool microcosm, int32_t sampleRate)
{
    m_microcosm = microcosm;
    m_sampleRate = sampleRate;
    m_assembler.Reset();
}

void StreamReceiver::Log(int level, const std::string& text) const
{
    if (m_log)
        m_log(level, text);
}

void StreamReceiver::Stale(const char* what)
{
    std::fputs(what, stdout);
    std::fflush(stdout);
    // Counts the dropped packet as progress; the next reported frame overwrites this with its real
    // number.
    ++m_lastFrame;
}

// Returns kDone after window media packets with the current note, on a current finish packet, or
// after the fifth wait; errors return at once. Stale packets do not count towards the window.
StreamReceiver::Result StreamReceiver::Receive(const Reader& read, int window, uint8_t note)
{
    using namespace PlayPackets;
    int media = 0;
    int waits = 0;
    char head[kPacketHeadSize];
    const auto failed = [this](const char* what, const std::error_code& error, unsigned got) {
        Log(1, fmt::format("Cloud Disk recv packet {} error file:{} error:{} recv:{}", what, m_fileName,
                           error.message(), got));
        if (m_callback)
            m_callback(kPlayReceiveError, m_frame);
    };

    while (media < window) {
        std::error_code error;
        unsigned got = read(head, kPacketHeadSize, error);
        // A short read counts as a failure even without an error code, since the next head could
        // no longer be located.
        if (error || got < kPacketHeadSize) {
            failed("head", error, got);
            return kHeadError;
        }
        const PacketHead packet = ParsePacketHead(head);
        const unsigned length = packet.length > 0 ? static_cast<unsigned>(packet.length) : 0;
        if (length > 0) {
            // The payload is read before the note is looked at, so that skipping a stale packet
            // still leaves the stream at the next head.
            got = read(m_payload.data(), length, error);
            if (error || got < length) {
                failed("data", error, got);
                return kDataError;
            }
        }
        const bool current = packet.note == note;

        if (m_microcosm && packet.flag == kFinishFlag) {
            if (current) {
                m_stop = true;
                m_finished = true;
                return kDone;
            }
            Stale("packetNote != curNote packetFlag == CLOUDDISK_PACKET_TYPE_FINISH");
            continue;
        }
        switch (packet.type) {
        case CLOUDDISK_PACKET_TYPE_WAIT:
            m_pause(kWaitPauseMs);
            // Waits add up until a current media packet clears them; with the default pause, five
            // take about 500 ms.
            if (++waits >= kWaitsBeforeAsking) {
                Log(1, fmt::format("Cloud Disk File:{} waiting for 5 times.", m_fileName));
                ++m_lastFrame;
                return kDone;
            }
            break;
        case CLOUDDISK_PACKET_FLAG_MEDIA:
            if (!current) {
                Stale("packetNote != curNote packetType == CLOUDDISK_PACKET_FLAG_MEDIA");
                break;
            }
            ++media;
            waits = 0;
            if (length > 0
                && !m_assembler.Feed(m_payload.data(), length,
                                     [this](const FrameHead& h, const char* body) { Report(h, body); }))
                return kFrameTooLarge;
            break;
        case CLOUDDISK_PACKET_TYPE_FINISH:
            if (!current) {
                Stale("packetNote != curNote packetType == CLOUDDISK_PACKET_TYPE_FINISH");
                break;
            }
            m_stop = true;
            m_finished = true;
            return kDone;
        default:
            break;
        }
    }
    return kDone;
}

void StreamReceiver::Report(const PlayPackets::FrameHead& head, const char* body)
{
    m_frame.type = head.type;
    m_frame.audio16k = m_sampleRate == 16000;
    m_frame.timestamp = static_cast<int64_t>(head.timestamp);
    m_frame.width = head.width;
    m_frame.height = head.height;
    m_frame.data.assign(body, body + head.length);
    m_lastFrame = head.number;
    // Seconds since the recording began: timestamp 1700000005000 with m_recTime 1700000000 gives
    // 5. Unsigned subtraction keeps wrap-around well defined.
    m_lastPosition = static_cast<int32_t>(static_cast<uint32_t>(head.timestamp / 1000) - static_cast<uint32_t>(m_recTime));
    if (!m_callback)
        return;
    // Marks are one-shot and stay set while there is no callback. A frame with both marks is
    // delivered three times: as jump, as speed, then as a normal frame.
    if (m_jumpMark) {
        m_jumpMark = false;
        m_callback(kPlayJumpFrame, m_frame);
    }
    if (m_speedMark) {
        m_speedMark = false;
        m_callback(kPlaySpeedFrame, m_frame);
    }
    m_callback(kPlayFrame, m_frame);
}

}  // namespace YK::Protocol::CloudDisk
