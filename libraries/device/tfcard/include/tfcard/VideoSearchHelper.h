#pragma once
// Lists the recordings a logged-in device keeps on its memory card for a time span.
// A search runs on the caller's thread over a connection of its own (7 s per operation),
// directly when the login used the direct route, through the login's relay server
// otherwise; devices of protocol version 3 and later speak the newer dialogue.
#include "deviceinfo/DeviceInfo.h"
#include "tfcard/VideoInfo.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::Device::TFCard {

class VideoSearchHelper {
public:
    enum SearchResult : int32_t {
        Complete = 1,
        TooManyEntries = 0,   // newer dialogue: a block announced more than 38 entries
        ConnectFailed = -5,
        SendFailed = -6,
        ReceiveFailed = -7,   // missing, short or unexpected reply
        Inconsistent = -8,    // a count did not match, or the list did not end
        // Any other value: the device's result of a newer open reply, unchanged.
    };

    using const_iterator = VideoInfoList::const_iterator;
    using iterator = VideoInfoList::iterator;

    // Owner thread.
    explicit VideoSearchHelper(const LoginInfo& login);
    // Owner thread.
    VideoSearchHelper();
    // Owner thread. Stops a running search and waits for it.
    virtual ~VideoSearchHelper();

    VideoSearchHelper(const VideoSearchHelper&) = delete;
    VideoSearchHelper& operator=(const VideoSearchHelper&) = delete;

    // Searching thread; blocks. Begin and end are seconds since 1970, sent as local time.
    SearchResult Research(VideoType type, int64_t begin, int64_t end, int channel);
    // Searching thread; blocks. Repeats the last query from the records the device has
    // confirmed complete (the older dialogue; the newer one starts again).
    SearchResult SearchForIncomplete();
    // Any thread, any time. A running search returns at once.
    void Stop();

    // Owner thread, while no search runs.
    iterator begin() { return m_results.begin(); }
    iterator end() { return m_results.end(); }
    const_iterator begin() const { return m_results.begin(); }
    const_iterator end() const { return m_results.end(); }
    unsigned size() const { return static_cast<unsigned>(m_results.size()); }
    bool empty() const { return m_results.empty(); }
    VideoInfo& operator[](int index) { return m_results[static_cast<std::size_t>(index)]; }
    const VideoInfo& operator[](int index) const { return m_results[static_cast<std::size_t>(index)]; }
    VideoType type() const { return m_type; }
    int64_t beginTime() const { return m_begin; }
    int64_t endTime() const { return m_end; }
    int channel() const { return m_channel; }

private:
    SearchResult Run(int startIndex);
    SearchResult SearchNew(bool direct);
    SearchResult SearchOld(bool direct, int startIndex);
    // A fresh connection stored for Stop; empty when it could not be connected.
    std::shared_ptr<Utility::AsyncIO::TCP> Connect(const char* routine);
    VideoInfo RecordTemplate() const;

    const LoginInfo m_login;

    std::mutex m_connectionLock;  // guards m_connection (the pointer)
    std::shared_ptr<Utility::AsyncIO::TCP> m_connection;

    std::mutex m_searchLock;  // held for a whole search; guards the fields below
    VideoInfoList m_results;
    VideoType m_type = All;
    int64_t m_begin = 0;
    int64_t m_end = 0;
    int m_channel = 0;
    int m_completeCount = 0;
};

}  // namespace YK::Protocol::Device::TFCard
