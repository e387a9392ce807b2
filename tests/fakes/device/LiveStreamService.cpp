/*
 * Streams prepared media with one sending thread per started stream. A start request is checked
 * and answered, then its thread paces the frames against the clock and repeats the loop; control
 * requests find the stream by its connection to switch sound or stop it. Relay requests naming
 * another simulated device are handed to that device's service. A stream is taken out of the map
 * under m_lock and halted after the lock is released, because halting waits for the thread.
 */
#include "LiveStreamService.h"

#include <chrono>
#include <cstring>

namespace Fakes {

namespace {

constexpr int32_t kClientCode = 1022;
constexpr int32_t kNoMedia = 1020;
constexpr std::size_t kAddressText = 8;
constexpr std::size_t kAddressWidth = 50;
constexpr std::size_t kDeviceId = 58;
constexpr std::size_t kSession = 62;
constexpr std::size_t kValue1 = 66;
constexpr std::size_t kValue2 = 70;

int64_t WallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<uint8_t> FramePacket(const MediaFrame& frame, const LiveMedia& media, int64_t timestamp)
{
    // Type 24 is sound, whose frame rate, width and height go out as 0.
    const bool video = frame.type != 24;
    PacketBytes head(LiveStreamService::kFrameHeadSize);
    head.setInt32(0, LiveStreamService::kFrame);
    head.setInt32(4, frame.type);
    head.setInt32(8, frame.rateSelector);
    head.setInt32(12, video ? media.frameRate : 0);
    // The 64-bit time is sent as two words, low one first: 0x19012345678 becomes 0x12345678 and
    // 0x190.
    head.setInt32(16, static_cast<int32_t>(timestamp & 0xFFFFFFFF));
    head.setInt32(20, static_cast<int32_t>(timestamp >> 32));
    head.setInt32(24, video ? media.width : 0);
    head.setInt32(28, video ? media.height : 0);
    head.setInt32(32, static_cast<int32_t>(frame.data.size()));
    std::vector<uint8_t> bytes = head.bytes();
    bytes.insert(bytes.end(), frame.data.begin(), frame.data.end());
    return bytes;
}

}  // namespace

// Held by the map and by its own thread's callable. It must be halted before the last reference
// goes, since destroying a thread that is still joinable ends the process.
struct LiveStreamService::Stream {
    std::shared_ptr<Connection> connection;
    LiveMediaPtr media;
    std::atomic<bool> audio{false};
    std::atomic<bool> running{true};
    std::mutex lock;  // guards stop, with wake
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

LiveStreamService::LiveStreamService(DeviceSimulator& simulator) : m_simulator(simulator)
{
    for (const Role role : {Role::Device, Role::Relay}) {
        simulator.setHandler(role, kStart, kRequestSize,
                             [this, role](const Request& request, const std::shared_ptr<Connection>& connection) {
                                 start(role, request, connection);
                             });
        // Covers each command number from kStop to kLight, both included.
        for (int32_t command = kStop; command <= kLight; ++command) {
            simulator.setHandler(role, command, kRequestSize,
                                 [this, role](const Request& request, const std::shared_ptr<Connection>& connection) {
                                     control(role, request, connection);
                                 });
        }
    }
}

LiveStreamService::~LiveStreamService()
{
    std::map<const Connection*, std::shared_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        streams.swap(m_streams);
    }
    for (auto& [key, stream] : streams)
        halt(*stream);
}

void LiveStreamService::setMedia(Variant variant, LiveMediaPtr media)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_media[variant] = std::move(media);
}

void LiveStreamService::setStartResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_startResult = result;
}

// Streams keep their schedule while frozen, so the frames due in that time are skipped, not sent
// later.
void LiveStreamService::freeze(bool frozen)
{
    m_frozen = frozen;
}

void LiveStreamService::dropStreams()
{
    std::map<const Connection*, std::shared_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        streams.swap(m_streams);
    }
    // The sending thread is joined before its connection is closed, so it is no longer sending at
    // that point.
    for (auto& [key, stream] : streams) {
        halt(*stream);
        stream->connection->close();
    }
}

int LiveStreamService::activeStreams() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    // A stream whose connection closed may stay in the map until a later start sweeps it out, so
    // the map's size would count too many.
    for (const auto& [key, stream] : m_streams)
        count += stream->running ? 1 : 0;
    return count;
}

std::vector<LiveStreamService::Variant> LiveStreamService::startedVariants() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started;
}

std::vector<LiveStreamService::Control> LiveStreamService::controls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controls;
}

void LiveStreamService::setControlObserver(std::function<void(const Control&)> observer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_controlObserver = std::move(observer);
}

long LiveStreamService::framesSent() const
{
    return m_framesSent;
}

void LiveStreamService::halt(Stream& stream)
{
    {
        // Setting stop under the lock keeps the wake-up from falling between the thread's check
        // and its sleep. Do not call this from the stream's own thread, which cannot join itself.
        std::lock_guard<std::mutex> guard(stream.lock);
        stream.stop = true;
    }
    stream.wake.notify_all();
    if (stream.thread.joinable())
        stream.thread.join();
}

// Null means the request is handled here. That includes an unknown device id, which start then
// refuses.
LiveStreamService* LiveStreamService::neighbourService(Role role, const Request& request)
{
    if (role != Role::Relay)
        return nullptr;
    DeviceSimulator* device = m_simulator.deviceWithId(request.packet.int32(kDeviceId));
    return device && device != &m_simulator ? &device->liveStream() : nullptr;
}

void LiveStreamService::start(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    if (LiveStreamService* neighbour = neighbourService(role, request)) {
        // The neighbour's own rules for relayed starts hold (a link outage drops them).
        const Behaviour rule = neighbour->m_simulator.behaviour(Role::Relay, kStart);
        // Under a rule other than these two the request gets no reply and the connection stays
        // open.
        if (rule == Behaviour::Drop)
            connection->close();
        else if (rule == Behaviour::Answer)
            neighbour->start(role, request, connection);
        return;
    }
    const PacketBytes& in = request.packet;
    const auto variant = in.int32(kValue1) == 1 ? Variant::SD : Variant::HD;
    const bool known = in.int32(4) == kClientCode && in.int32(kDeviceId) == m_simulator.deviceId()
        && in.int32(kSession) == m_simulator.profile().session
        && (role != Role::Relay || in.text(kAddressText, kAddressWidth) == m_simulator.relayAddressText());

    std::vector<std::shared_ptr<Stream>> finished;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto media = m_media.find(variant);
        // The configured result holds only when the fields check out and media is set; bad fields
        // outrank missing media.
        int32_t result = m_startResult;
        if (!known)
            result = kRefused;
        else if (media == m_media.end() || !media->second)
            result = kNoMedia;

        // The reply is queued before the stream's thread can queue its first frame.
        PacketBytes reply(kStartReplySize);
        reply.setInt32(0, kStartReply);
        reply.setInt32(4, result);
        reply.setInt32(8, m_simulator.deviceId());
        connection->send(reply.bytes());

        if (result == kStreams) {
            // A second start on one connection replaces the first stream.
            for (auto it = m_streams.begin(); it != m_streams.end();) {
                // Streams that ended by themselves are swept out here as well, whatever connection
                // they had.
                if (it->first == connection.get() || !it->second->running) {
                    finished.push_back(it->second);
                    it = m_streams.erase(it);
                } else {
                    ++it;
                }
            }
            auto stream = std::make_shared<Stream>();
            stream->connection = connection;
            stream->media = media->second;
            stream->audio = in.int32(kValue2) == 1;
            // The thread may run before the map entry exists, which is fine because run uses only
            // the stream it is given. Its copy of the pointer keeps the stream alive.
            stream->thread = std::thread([this, stream] { run(stream); });
            m_streams[connection.get()] = stream;
            m_started.push_back(variant);
        }
    }
    for (const auto& old : finished)
        halt(*old);
}

void LiveStreamService::control(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    if (LiveStreamService* neighbour = neighbourService(role, request)) {
        neighbour->control(role, request, connection);
        return;
    }
    const PacketBytes& in = request.packet;
    const Control control{role, request.command, in.int32(kValue1), in.int32(kValue2)};
    std::shared_ptr<Stream> stream;
    std::function<void(const Control&)> observer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_controls.push_back(control);
        // Copied so that it can be called without m_lock; an observer may then call back into this
        // service, for example controls().
        observer = m_controlObserver;
        const auto it = m_streams.find(connection.get());
        if (it != m_streams.end()) {
            stream = it->second;
            // Erased under the lock, so dropStreams or a new start cannot find the same stream and
            // join its thread too.
            if (control.command == kStop)
                m_streams.erase(it);
        }
    }
    // Runs before the control takes effect, so on a stop the stream has not been halted yet.
    // Controls without a stream are recorded and reported as well.
    if (observer)
        observer(control);
    if (!stream)
        return;
    if (control.command == kAudio) {
        stream->audio = control.value1 == 1;
    } else if (control.command == kStop) {
        halt(*stream);
        connection->close();
    }
}

void LiveStreamService::run(const std::shared_ptr<Stream>& stream)
{
    const LiveMedia& media = *stream->media;
    const auto begin = std::chrono::steady_clock::now();
    const int64_t wallBegin = WallClockMs();
    std::size_t index = 0;
    int64_t loopStart = 0;
    while (stream->connection->isOpen()) {
        const MediaFrame& frame = media.frames[index];
        // Frames are due at a fixed distance from the first moment, so sending delays do not add
        // up. With a 4000 ms loop the second pass starts at 4000, and a late frame goes out at
        // once.
        const int64_t offset = loopStart + frame.offsetMs;
        {
            std::unique_lock<std::mutex> guard(stream->lock);
            // True means stop was set; false means the frame's time has come.
            if (stream->wake.wait_until(guard, begin + std::chrono::milliseconds(offset), [&] { return stream->stop; }))
                break;
        }
        if (!m_frozen && (frame.type != 24 || stream->audio)) {
            // The timestamp is the scheduled wall time, not the moment of sending, so it stays
            // even when the thread wakes late.
            stream->connection->send(FramePacket(frame, media, wallBegin + offset));
            ++m_framesSent;
        }
        if (++index == media.frames.size()) {
            index = 0;
            loopStart += media.loopMs;
        }
    }
    // Reached on a stop or a closed connection. A closed connection is noticed only between
    // frames, as the wait itself does not watch it.
    stream->running = false;
}

}  // namespace Fakes
