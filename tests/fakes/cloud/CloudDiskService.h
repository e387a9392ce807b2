#pragma once
// The cloud disk on 127.0.0.1: the list, image and download services over HTTP and the
// playback service over TCP, for the cloud-disk library and the main program's workers.
// Written from the wire formats: every request is decoded and checked here (Base64 "param",
// its JSON members and types, the access token), the thumbnail maps are encrypted with
// OpenSSL directly, and the playback packets are laid out byte by byte.
//
// Tests fill devices, dates, files, thumbnails, downloads and recordings, script odd
// answers (queued raw replies, stalls, endless pages, cut or paced bodies, verify codes,
// waits, stale notes, a close after the verify, silence) and read back what was asked.
#include "AccountService.h"
#include "FakeHttpServer.h"
#include "FakeTcpPeer.h"
#include "LiveMedia.h"

#include <json/value.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fakes {

class CloudDiskService {
public:
    // One request of the HTTP services, as decoded here.
    struct SeenRequest {
        std::string path;     // "/list.php", "/image.php", "/download.php"
        std::string query;    // raw text after '?'
        bool paramOk = false; // "param=" + strict Base64 of a JSON object
        Json::Value param;    // the decoded object, null when not
        std::string paramText;
    };

    // One frame of a recording: offset from the recording's start, and the encoded body.
    struct StreamFrame {
        uint16_t type = 0;
        int64_t offsetMs = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        std::string data;
    };

    struct Recording {
        int64_t recTime = 0;     // seconds; frame time stamps are recTime * 1000 + offset
        int64_t serverTime = 0;  // the position base of start requests
        std::vector<StreamFrame> frames;  // in stream order

        // Any thread. One pass of a simulated camera's stream as a recording.
        static Recording FromLiveMedia(const LiveMedia& media, int64_t recTime, int64_t serverTime);
    };

    static constexpr int32_t kAnswerInKind = -1;  // 300 for command 200, 302 for 202

    // How the playback service answers; the defaults stream every recording faithfully.
    struct PlayScript {
        int32_t verifyCommand = kAnswerInKind;  // the reply's command
        int32_t verifyCode = 1000;
        int32_t sampleRate = 16000;
        bool closeAfterVerify = false;
        bool silentAfterVerify = false;
        int leadingWaits = 0;        // wait packets before the media of each start's first window
        int staleMedia = 0;          // media packets of another note before them
        int payloadBytes = 8000;     // media payload size (at most 32767)
        bool finishByFlag = false;   // in microcosm mode: end with flag 239 on a media packet
    };

    struct SeenVerify {
        int32_t command = 0;
        int32_t userId = 0;
        std::string token;  // up to the first zero byte
        int32_t deviceId = 0;
        uint16_t channel = 0;
        int32_t fileId = 0;
    };

    struct SeenPlay {
        int32_t command = 0;
        uint8_t sub = 0;
        uint8_t note = 0;
        int16_t window = 0;
        int32_t lastFrame = 0;
        int32_t fileId = 0;
        int64_t position = 0;
        uint8_t speed = 0;
        int connection = 0;  // which accepted connection (from 1)
    };

    // Test thread. Serves on free ports; requests must carry token for userId.
    CloudDiskService(int32_t userId, std::string accessToken);
    // Test thread. Stops both servers.
    ~CloudDiskService();

    CloudDiskService(const CloudDiskService&) = delete;
    CloudDiskService& operator=(const CloudDiskService&) = delete;

    // Any thread.
    uint16_t httpPort() const;
    uint16_t playPort() const;
    // Any thread. The hosts to enter as a bucket of the account service.
    AccountService::Bucket Bucket() const;

    // --- lists (any thread) ---
    void AddDevice(int32_t deviceId);
    void AddDate(int32_t deviceId, const Json::Value& date);
    // entry: the file entry as served ("id", "file_name", ... any JSON).
    void AddFile(int32_t deviceId, const std::string& date, const Json::Value& entry);
    void SetFileKey(const std::string& key);
    // Pages of full entries whose count is never reached: count stays reportedCount.
    void SetEndlessPages(bool on, int reportedCount = 125);
    // Answers the next request to path with response, once (after it was checked and recorded).
    void QueueReply(const std::string& path, const HttpResponse& response);
    void QueueReply(const std::string& path, const std::string& jsonBody);
    // The next request to path answers nothing for milliseconds.
    void Stall(const std::string& path, int milliseconds);
    // Any thread. Every later HTTP reply passes filter until it returns true.
    void AddReplyFilter(HttpServer::ReplyFilter filter);

    // --- thumbnails ---
    void SetThumbnails(const std::string& key, int bucket, const std::map<int, std::string>& urls);
    // Every request for bucket answers {"result": result}.
    void FailThumbnails(int bucket, int result);

    // --- downloads ---
    // The file for the request members of entry's record; pieces pace the body.
    struct Download {
        std::string bytes;
        std::vector<std::size_t> pieces;
        int pieceGapMs = 0;
        bool cutMidBody = false;
    };
    void AddDownload(int32_t deviceId, int32_t channel, int32_t date, int32_t time, int32_t randNum,
                     const Download& download);

    // --- playback ---
    void AddRecording(int32_t fileId, const Recording& recording);
    void SetPlayScript(const PlayScript& script);

    // --- records ---
    std::vector<SeenRequest> Requests(const std::string& path) const;
    std::vector<SeenVerify> Verifies() const;
    std::vector<SeenPlay> Plays() const;
    int playConnections() const;
    void ClearRequests();
    // Test thread. Waits until predicate holds over the playback records, or the deadline.
    bool WaitForPlays(const std::function<bool(const std::vector<SeenPlay>&)>& predicate, int timeoutMs) const;
    // Test thread. Waits until count verify requests came, or the deadline.
    bool WaitForVerifies(std::size_t count, int timeoutMs) const;

    // --- wire builders, for byte fixtures of the playback stream ---
    static std::string Packet(uint8_t type, uint8_t note, const std::string& payload, uint8_t flag = 0);
    static std::string FrameBytes(int32_t number, uint16_t type, uint16_t width, uint16_t height,
                                  uint64_t timestamp, const std::string& body);
    static constexpr uint8_t kWait = 111;
    static constexpr uint8_t kMedia = 127;
    static constexpr uint8_t kFinish = 239;

private:
    HttpResponse Handle(const HttpRequest& request);
    HttpResponse List(const SeenRequest& seen);
    HttpResponse Image(const SeenRequest& seen);
    HttpResponse File(const SeenRequest& seen);
    void PlaySession(TcpPeerConnection& connection);
    void RecordPlay(SeenPlay play);

    const int32_t m_userId;
    const std::string m_token;

    mutable std::mutex m_mutex;  // guards every member below
    mutable std::condition_variable m_changed;
    std::vector<int32_t> m_devices;
    std::map<int32_t, std::vector<Json::Value>> m_dates;
    std::map<std::pair<int32_t, std::string>, std::vector<Json::Value>> m_files;
    std::string m_fileKey = "CloudDiskKey#16!";
    bool m_endless = false;
    int m_endlessCount = 50;
    std::map<std::string, std::deque<HttpResponse>> m_queued;
    std::map<std::pair<std::string, int>, std::map<int, std::string>> m_thumbnails;
    std::map<int, int> m_thumbnailFailures;
    std::map<std::string, Download> m_downloads;
    std::map<int32_t, Recording> m_recordings;
    PlayScript m_script;
    std::vector<SeenRequest> m_seen;
    std::vector<SeenVerify> m_verifies;
    std::vector<SeenPlay> m_plays;
    int m_playConnections = 0;

    std::unique_ptr<HttpServer> m_http;  // last: they stop before the state goes
    std::unique_ptr<TcpPeer> m_play;
};

}  // namespace Fakes
