#pragma once
// The cloud-storage service on 127.0.0.1: two hosts, each answering recording lists over
// HTTP on its port and playing recordings over TCP on its port + 1.
//
//   list      POST /cloudstorage/list  {"token", "user_id", "device_id", "channel", "type",
//             "begin", "end"} -> {"result": 0, "records": [...]} with the device and
//             channel's recordings whose start lies in [begin, end] (type 0: any), oldest
//             first; 401 for an unknown token, 400 for a malformed request.
//   playback  one 296-byte request (0 command 3301, 4 user id, 8 device id, 12 channel,
//             16 record id int64, 24 start int64, 32 token length, 40 token text 256),
//             answered by 40-byte heads: 3110 frames (4 type, 8 rate selector, 12 frame
//             rate, 16 time stamp int64, 24 width, 28 height, 32 length) each followed by
//             its payload, then 3111 end (4 result: 0 complete, 401 token, 404 no such
//             recording); the service closes after the end.
//
// Recordings are built from LiveMedia with time stamps, without them, or without them and
// with frame rate 0. Tests may stall lists or streams, break a stream after some frames,
// refuse a host, and read what each host received.
#include "AccountService.h"
#include "FakeHttpServer.h"
#include "FakeTcpPeer.h"
#include "LiveMedia.h"

#include <json/value.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fakes {

class CloudStorageService {
public:
    struct Frame {
        int32_t type = 0;
        int32_t rateSelector = -1;
        int32_t frameRate = 0;
        int64_t timestamp = 0;  // ms since 1970, 0 none
        int32_t width = 0;
        int32_t height = 0;
        std::string data;
    };

    struct Recording {
        int64_t recordId = 0;
        int32_t deviceId = 0;
        int32_t channel = 0;
        int32_t type = 1;       // 1 continuous, 2 alarm
        int64_t start = 0;      // seconds since 1970
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;
        int32_t duration = 0;   // seconds
        int32_t installMode = 0;
        int32_t panoX = 0;
        int32_t panoY = 0;
        int32_t panoR = 0;
        std::vector<Frame> frames;

        // Sum of the frame payloads, the size the list gives.
        int64_t size() const;
    };

    enum class Stamps {
        Wall,          // start * 1000 + the frame's offset
        None,          // 0, with the media's frame rate
        NoneZeroRate,  // 0, and frame rate 0
    };

    // What a playback connection received.
    struct PlayRequest {
        int32_t command = 0;
        int32_t userId = 0;
        int32_t deviceId = 0;
        int32_t channel = 0;
        int64_t recordId = 0;
        int64_t start = 0;
        int32_t tokenLength = 0;
        std::string token;
    };

    // Test thread. Both hosts serve from here on.
    CloudStorageService();
    // Test thread. Releases stalls, ends every stream and stops both hosts.
    ~CloudStorageService();

    CloudStorageService(const CloudStorageService&) = delete;
    CloudStorageService& operator=(const CloudStorageService&) = delete;

    // Any thread. Host 0 or 1 as the account service lists it.
    AccountService::Host host(int index) const;
    // Test thread. The account service's two playback hosts become this service's.
    void ServeAccount(AccountService& account) const;

    // Any thread. A recording from media; its frames follow the media's order.
    static Recording FromMedia(const LiveMedia& media, int32_t deviceId, int64_t recordId, int64_t start,
                               Stamps stamps);

    // Any thread.
    void AllowToken(const std::string& token);
    void AddRecording(const Recording& recording);
    // A list request on the host is answered only when ReleaseStall is called or the
    // service ends; a stalled stream sends stallAfterFrames frames, then nothing.
    void StallLists(bool stall);
    void StallStreams(int stallAfterFrames);
    void ReleaseStall();
    // A stream sends breakAfterFrames frames, then half of the next one, and closes.
    void BreakStreams(int breakAfterFrames);
    // The host answers lists with HTTP 503 and closes playback connections at once.
    void RefuseHost(int index, bool refuse);
    // Any thread. Every later HTTP reply passes filter until it returns true.
    void AddReplyFilter(HttpServer::ReplyFilter filter);

    // Any thread. Records of the traffic.
    int listRequests(int index) const;
    Json::Value lastListRequest() const;
    int playConnections(int index) const;
    std::vector<PlayRequest> playRequests() const;
    // Frames sent by all streams so far.
    long framesSent() const;
    // Streams whose connection is still open.
    int activeStreams() const;

private:
    struct Host;

    HttpResponse AnswerList(int index, const HttpRequest& request);
    void Play(int index, TcpPeerConnection& connection);
    // Waits until a stall is released or the service ends; false when the service ends.
    bool WaitStall();

    mutable std::mutex m_lock;  // guards every field below but the hosts
    std::condition_variable m_stallChanged;
    std::vector<std::string> m_tokens;
    std::vector<Recording> m_recordings;
    bool m_stallLists = false;
    int m_stallAfter = -1;
    int m_breakAfter = -1;
    uint64_t m_stallGeneration = 0;
    bool m_ending = false;
    std::array<bool, 2> m_refused{false, false};
    std::array<int, 2> m_listRequests{0, 0};
    std::array<int, 2> m_playConnections{0, 0};
    Json::Value m_lastList;
    std::vector<PlayRequest> m_playRequests;
    long m_framesSent = 0;
    int m_activeStreams = 0;

    std::array<std::unique_ptr<Host>, 2> m_hosts;
};

}  // namespace Fakes
