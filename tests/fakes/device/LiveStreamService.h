#pragma once
// The camera's live stream, on the Device role and, for viewers behind the relay, on the
// Relay role. Every request is 96 bytes: 0 command, 4 client code, 8 the device's relay
// address text (50), 58 device id, 62 login session, 66 value 1, 70 value 2.
//   3101 start (value 1: 0 HD, 1 SD; value 2: audio 1 on, 0 off) -> 16-byte reply 3201
//        (4 result: 1001 the stream follows; 8 device id), then frames until stop;
//   3102 stop, 3103 audio (1/0), 3104 pan and tilt (direction, speed), 3105 flip,
//   3106 colour, 3107 light: no reply.
// A frame is a 40-byte head and its payload: 0 command 3110, 4 type, 8 rate selector,
// 12 frame rate, 16 time stamp (int64 ms since 1970), 24 width, 28 height, 32 length.
// A start with another device id (Device role), relay address text (Relay role) or
// login session is refused with 1011.
//
// Each stream runs on a thread of its own and paces the media loop at its real rate;
// time stamps continue from the wall clock at the start of the stream.
#include "DeviceSimulator.h"
#include "LiveMedia.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Fakes {

class LiveStreamService {
public:
    static constexpr int32_t kStart = 3101;
    static constexpr int32_t kStop = 3102;
    static constexpr int32_t kAudio = 3103;
    static constexpr int32_t kPtz = 3104;
    static constexpr int32_t kFlip = 3105;
    static constexpr int32_t kColor = 3106;
    static constexpr int32_t kLight = 3107;
    static constexpr int32_t kStartReply = 3201;
    static constexpr int32_t kFrame = 3110;
    static constexpr std::size_t kRequestSize = 96;
    static constexpr std::size_t kStartReplySize = 16;
    static constexpr std::size_t kFrameHeadSize = 40;
    static constexpr int32_t kStreams = 1001;
    static constexpr int32_t kRefused = 1011;

    enum class Variant { HD = 0, SD = 1 };

    // A control request as the stream received it.
    struct Control {
        Role role = Role::Device;
        int32_t command = 0;
        int32_t value1 = 0;
        int32_t value2 = 0;
    };

    explicit LiveStreamService(DeviceSimulator& simulator);
    // Any thread but the server's. Ends every stream.
    ~LiveStreamService();

    // Any thread. What a start of the variant streams; without media a start is refused
    // with 1020.
    void setMedia(Variant variant, LiveMediaPtr media);
    // Any thread. Result word of the next start replies; 1001 streams, others refuse.
    void setStartResult(int32_t result);
    // Any thread. Stops sending while frozen; the connections stay open.
    void freeze(bool frozen);
    // Any thread. Ends every running stream by closing its connection, as a device
    // that went away does.
    void dropStreams();

    // Any thread. Streams that are sending now.
    int activeStreams() const;
    // Any thread. Start requests the service accepted so far, with their variant.
    std::vector<Variant> startedVariants() const;
    // Any thread. Stop and control requests (3102..3107) in arrival order.
    std::vector<Control> controls() const;
    // Any thread. Called on the server's thread with each stop or control request as it
    // arrives, after it was recorded and without the lock held.
    void setControlObserver(std::function<void(const Control&)> observer);
    // Any thread. Frames sent so far by all streams, audio included.
    long framesSent() const;

private:
    struct Stream;

    // A neighbour's viewers reach it through this simulator's relay: requests on the Relay
    // role naming a neighbour go to the neighbour's own service. Null for this device's own.
    LiveStreamService* neighbourService(Role role, const Request& request);
    void start(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void control(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void run(const std::shared_ptr<Stream>& stream);
    // Stops the stream's thread and joins it; the connection is left as it is.
    static void halt(Stream& stream);

    DeviceSimulator& m_simulator;

    mutable std::mutex m_lock;  // guards every field below
    std::map<Variant, LiveMediaPtr> m_media;
    int32_t m_startResult = kStreams;
    std::map<const Connection*, std::shared_ptr<Stream>> m_streams;
    std::vector<Variant> m_started;
    std::vector<Control> m_controls;
    std::function<void(const Control&)> m_controlObserver;

    std::atomic<bool> m_frozen{false};
    std::atomic<long> m_framesSent{0};
};

}  // namespace Fakes
