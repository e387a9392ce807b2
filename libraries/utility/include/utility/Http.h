#pragma once
// Blocking HTTP transfers over libcurl's easy interface.
//
//   Get    host + path into memory          Get g(host); g.Perform("?a=1"); g.GetResult(text);
//   Post   one body to a fixed URL          Post p(url); p.SetJsonHeaders(); p.Perform(json); p.GetResult(text);
//   DLGet  streamed download, stoppable     DLGet d(host, path); d.SetCallback(f); d.Start(0);  d.Stop() elsewhere
//
// Every call blocks its caller until the transfer ends, within its deadlines. A Get or Post
// reply is held in memory only up to a cap (kDefaultMaxReplyBytes unless set), counted as it
// arrives and after decompression; past it the transfer ends with CURLE_FILESIZE_EXCEEDED. With
// VYR_LOOPBACK_ONLY=1 a URL whose host is outside 127.0.0.0/8 fails like an unreachable
// host (CURLE_COULDNT_CONNECT) before any name lookup or packet.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct curl_slist;

namespace YK::Utility::Http {

class Base {
public:
    static constexpr std::size_t kDefaultMaxReplyBytes = 8u << 20;

    explicit Base(const std::string& host);
    virtual ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // Owner thread. SetPath(path), then up to three attempts, each on an emptied response.
    // 0 on success (an HTTP error status included), libcurl's code of the last attempt, -1 without a handle.
    // A reply beyond the cap gives CURLE_FILESIZE_EXCEEDED at once, with the response emptied.
    virtual int Perform(const std::string& path);
    // Owner thread. The most reply bytes a Perform keeps; more fails the transfer.
    void SetMaxReplyBytes(std::size_t bytes);
    // Owner thread. The HTTP status of the last Perform's reply; 0 when none came.
    long Status() const;
    // Owner thread. out = the response of the last Perform; returns its length, -1 without a handle.
    virtual int GetResult(std::string& out);
    // Owner thread.
    virtual void SetPath(const std::string& path) = 0;

protected:
    struct BareHandle {};
    // A handle with only the guard options, for subclasses that set their own.
    Base(const std::string& host, BareHandle);

    void* Handle() const { return m_handle.get(); }
    // Where the next transfer goes; the loopback guard checks this text.
    void SetUrl(const std::string& url);

    std::shared_ptr<void> m_handle;         // CURL*; empty when curl_easy_init failed
    std::shared_ptr<curl_slist> m_headers;  // empty unless a subclass sets headers
    std::string m_host;
    std::string m_url;
    std::string m_response;

private:
    friend struct ReplyHooks;

    std::size_t m_maxReplyBytes = kDefaultMaxReplyBytes;
    bool m_replyTooLarge = false;
};

class Get : public Base {
public:
    // Owner thread. host is the front part of every URL: scheme, host and any fixed path.
    explicit Get(const std::string& host);
    ~Get() override;

    // Owner thread. url = host + path, nothing between them.
    void SetPath(const std::string& path) override;
};

class Post : public Base {
public:
    // Owner thread. url is the whole request URL.
    explicit Post(const std::string& url);
    ~Post() override;

    // Owner thread. The request body, kept for as long as libcurl may read it.
    void SetPath(const std::string& body) override;
    // Owner thread. "Accept:application/json" and "Content-Type:application/json".
    void SetJsonHeaders();

private:
    std::string m_body;
};

// A JSON POST under the reply cap that a flag can abort and whose attempts have their own
// deadline, for requests a user may cancel.
class BoundedPost : public Post {
public:
    // Owner thread. With the JSON headers and the given reply cap.
    BoundedPost(const std::string& url, std::size_t maxReplyBytes);
    ~BoundedPost() override;

    // Owner thread. A set flag aborts the running attempt within a second, and every later one.
    void SetAbortFlag(const std::atomic<bool>* flag);
    // Owner thread. The deadline of each attempt and of its connect, in place of 5 s.
    void SetAttemptTimeout(long seconds);

private:
    friend struct BoundedPostHooks;

    const std::atomic<bool>* m_abort = nullptr;
};

class DLBase : public Base {
public:
    using DataCallback = std::function<void(char* data, unsigned int length)>;

    DLBase(const std::string& host, const std::string& path);
    ~DLBase() override;

    // Owner thread. Called on the Start thread with each received block of the body.
    void SetCallback(DataCallback callback);
    // Owner thread. One transfer from resumeFrom bytes on; true when it completed.
    // An HTTP status of 400 or more fails it.
    bool Start(int resumeFrom);
    // Any thread. Aborts a running or coming Start; false without a handle or once Start returned.
    bool Stop();
    // Owner thread. Does nothing: the download target is fixed at construction.
    void SetPath(const std::string& path) override;
    // Owner thread. Size in bytes by a body-less request, asked once; -1 when the server
    // gave no usable length, 0 when the request failed.
    virtual int GetFileSize() = 0;

    // Owner thread, after Start. The last successful transfer's HTTP status (200 before any).
    int ResponseCode() const { return m_responseCode; }
    // Owner thread, after Start. libcurl's result code of the last Start (0 before any).
    int TransferResult() const { return m_transferResult; }

protected:
    std::string m_path;
    int32_t m_fileSize = 0;

private:
    friend struct DownloadHooks;

    DataCallback m_callback;
    int32_t m_resumeFrom = 0;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stop{false};
    int32_t m_responseCode = 200;
    int32_t m_transferResult = 0;
    std::atomic<bool> m_success{false};
};

class DLGet : public DLBase {
public:
    // Owner thread. Downloads host + path by GET.
    DLGet(const std::string& host, const std::string& path);
    ~DLGet() override;

    // Owner thread.
    int GetFileSize() override;
};

}  // namespace YK::Utility::Http
