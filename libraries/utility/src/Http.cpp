/*
 * Runs HTTP requests through libcurl, either collecting the reply in memory or streaming a
 * download to a callback. Constructors put the fixed options on a handle from NewHandle; Perform
 * then lets the virtual SetPath supply the URL or the body, checks the URL against the loopback
 * rule and tries up to three times. Downloads go through Start instead, which makes one attempt
 * and records its outcome for Stop and later queries. libcurl's hooks get the object as a raw
 * pointer, so the object must stay at its address while its handle can run a transfer.
 */
#include "utility/Http.h"

#include "LoopbackGuard.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

namespace YK::Utility::Http {
namespace {

constexpr int kAttempts = 3;
// Limits one attempt, not a whole Perform: three timed-out attempts take about 15 seconds.
constexpr long kTimeoutSeconds = 5;
constexpr long kConnectTimeoutSeconds = 5;
constexpr long kDownloadTimeoutSeconds = 1800;
constexpr long kDownloadConnectTimeoutSeconds = 100;
constexpr long kKeepIdleSeconds = 120;
constexpr long kKeepIntervalSeconds = 60;

// Every handle of this library, guarded and signal-free so a time-out cannot raise SIGALRM.
std::shared_ptr<void> NewHandle()
{
    // curl_global_init is not guaranteed to be thread-safe in all libcurl builds, so handles first
    // created on two threads at once must not both run it.
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_ALL); });
    CURL* handle = curl_easy_init();
    // An empty pointer stands for failure; the methods here test the handle before use and turn
    // null into an error value or no action.
    if (!handle)
        return {};
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    LoopbackGuard::Install(handle);
    return std::shared_ptr<void>(handle, curl_easy_cleanup);
}

}  // namespace

// libcurl's hook for replies kept in memory; it reaches into Base.
struct ReplyHooks {
    // Counts the decoded bytes, so a small compressed reply cannot unpack past the cap.
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* object)
    {
        auto* self = static_cast<Base*>(object);
        const std::size_t bytes = size * count;
        // The first test keeps the unsigned subtraction in the second from wrapping when the cap
        // was lowered below what is already held. With a cap of 10 and 8 bytes held, a chunk of 2
        // still fits and a chunk of 3 is refused.
        if (self->m_response.size() > self->m_maxReplyBytes || bytes > self->m_maxReplyBytes - self->m_response.size()) {
            self->m_replyTooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        self->m_response.append(data, bytes);
        return bytes;
    }
};

// libcurl's hooks for downloads; they reach into DLBase.
struct DownloadHooks {
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* object)
    {
        auto* self = static_cast<DLBase*>(object);
        if (self->m_callback)
            self->m_callback(data, static_cast<unsigned int>(size * count));
        // Reporting the full count even without a callback lets the transfer run on with its data
        // dropped; a smaller count would end it as a write error.
        return size * count;
    }

    static int OnProgress(void* object, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A nonzero result makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
        return static_cast<DLBase*>(object)->m_stop ? 1 : 0;
    }
};

Base::Base(const std::string& host)
    : Base(host, BareHandle{})
{
    if (CURL* curl = Handle()) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ReplyHooks::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    }
    SetMaxReplyBytes(kDefaultMaxReplyBytes);
}

// Sets only the handle and the host. DLBase builds on this form because its hooks and time limits
// differ from those for replies kept in memory.
Base::Base(const std::string& host, BareHandle)
    : m_handle(NewHandle())
    , m_host(host)
{
}

Base::~Base() = default;

void Base::SetUrl(const std::string& url)
{
    m_url = url;
    if (CURL* curl = Handle())
        curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
}

// Returns -1 without a handle, otherwise a CURLcode. An HTTP error status such as 404 still counts
// as CURLE_OK here and is not retried, so callers must also look at Status. A Post body is sent
// again on a retry, and the receiver may therefore see it more than once.
int Base::Perform(const std::string& path)
{
    CURL* curl = Handle();
    if (!curl)
        return -1;
    // Must come before the URL check, because Get builds m_url in its SetPath.
    SetPath(path);
    // Cleared before the check as well, so a refused request does not leave the previous reply
    // behind.
    m_response.clear();
    if (!LoopbackGuard::UrlAllowed(m_url))
        return CURLE_COULDNT_CONNECT;
    int code = CURLE_OK;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A failed attempt may have delivered part of a reply; it must not prefix the next one.
        m_response.clear();
        m_replyTooLarge = false;
        code = curl_easy_perform(curl);
        if (code == CURLE_OK)
            break;
        // An oversized reply shows up in two ways: OnData sets the flag while data arrives, or
        // libcurl refuses the announced length. Both end as one code.
        if (m_replyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            // The same request would bring the same oversized reply again.
            m_response.clear();
            m_response.shrink_to_fit();
            return CURLE_FILESIZE_EXCEEDED;
        }
    }
    return code;
}

void Base::SetMaxReplyBytes(std::size_t bytes)
{
    // libcurl takes a signed 64-bit limit, hence the clamp below. It reads 0 as no limit, so with
    // a cap of 0 only OnData holds the line, refusing the first byte.
    m_maxReplyBytes = bytes;
    // A length announced beyond the cap is refused before any of the body is read.
    if (CURL* curl = Handle())
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::size_t>(bytes, INT64_MAX)));
}

// Gives 0 when there is no handle or no response has been received yet.
long Base::Status() const
{
    long status = 0;
    if (CURL* curl = Handle())
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Copies the reply and keeps it, so repeated calls give the same text. The returned length is an
// int, which the reply cap has to respect.
int Base::GetResult(std::string& out)
{
    if (!Handle())
        return -1;
    out = m_response;
    return static_cast<int>(out.size());
}

Get::Get(const std::string& host)
    : Base(host)
{
}

Get::~Get() = default;

void Get::SetPath(const std::string& path)
{
    SetUrl(m_host + path);
}

Post::Post(const std::string& url)
    : Base(url)
{
    SetUrl(url);
    if (CURL* curl = Handle())
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
}

Post::~Post() = default;

// For a Post the argument of Perform is the body, as the URL was fixed in the constructor. libcurl
// keeps only a pointer to the body, so m_body must stay unchanged until the transfer ends. The
// explicit size lets it contain zero bytes.
void Post::SetPath(const std::string& body)
{
    m_body = body;
    if (CURL* curl = Handle()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
    }
}

void Post::SetJsonHeaders()
{
    curl_slist* list = curl_slist_append(nullptr, "Accept:application/json");
    if (list) {
        // A failed append returns null but leaves the old list intact; overwriting list with that
        // null would leak it.
        if (curl_slist* grown = curl_slist_append(list, "Content-Type:application/json"))
            list = grown;
    }
    if (CURL* curl = Handle())
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // Replaces the old list only after libcurl has been pointed at the new one, since libcurl does
    // not copy it.
    m_headers.reset(list, curl_slist_free_all);
}

// libcurl's progress hook of bounded posts; it reads BoundedPost's abort flag.
struct BoundedPostHooks {
    static int OnProgress(void* object, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const std::atomic<bool>* abort = static_cast<BoundedPost*>(object)->m_abort;
        // No flag means no abort. Perform retries an aborted attempt like other failures, so the
        // flag should stay set until Perform returns.
        return abort && *abort ? 1 : 0;
    }
};

BoundedPost::BoundedPost(const std::string& url, std::size_t maxReplyBytes)
    : Post(url)
{
    SetJsonHeaders();
    SetMaxReplyBytes(maxReplyBytes);
}

BoundedPost::~BoundedPost() = default;

// The flag stays the caller's and must outlive the posts that read it. Passing null switches the
// progress hook off again.
void BoundedPost::SetAbortFlag(const std::atomic<bool>* flag)
{
    m_abort = flag;
    if (CURL* curl = Handle()) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, BoundedPostHooks::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, flag ? 0L : 1L);
    }
}

// Applies to each attempt, so 10 seconds can become 30 in Perform. Zero lifts libcurl's limit on
// the whole attempt.
void BoundedPost::SetAttemptTimeout(long seconds)
{
    if (CURL* curl = Handle()) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, seconds);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, seconds);
    }
}

DLBase::DLBase(const std::string& host, const std::string& path)
    : Base(host, BareHandle{})
    , m_path(path)
{
    CURL* curl = Handle();
    if (!curl)
        return;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DownloadHooks::OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, kKeepIdleSeconds);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, kKeepIntervalSeconds);
    // Turns a status of 400 or above into a failed transfer, so an error page does not reach the
    // callback as file data.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kDownloadTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kDownloadConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, DownloadHooks::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // libcurl calls the progress hook only with this at 0; without it Stop would have no effect on
    // a running transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

DLBase::~DLBase() = default;

void DLBase::SetCallback(DataCallback callback)
{
    m_callback = std::move(callback);
}

void DLBase::SetPath(const std::string&)
{
}

// Makes a single attempt, because repeating it from the same offset would hand the callback bytes
// it already has. A caller continues by passing the count of bytes it holds as resumeFrom.
bool DLBase::Start(int resumeFrom)
{
    CURL* curl = Handle();
    if (!curl)
        return false;
    if (resumeFrom != 0)
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
    m_resumeFrom = resumeFrom;

    CURLcode code;
    if (m_stop)
        code = CURLE_ABORTED_BY_CALLBACK;  // stopped before it began: no request at all
    else if (!LoopbackGuard::UrlAllowed(m_url))
        code = CURLE_COULDNT_CONNECT;
    else
        code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        // Reached only on success, so a failed transfer leaves m_responseCode as it was.
        long status = 0;
        code = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK)
            m_responseCode = static_cast<int32_t>(status);
    }
    m_finished = true;
    m_transferResult = code;
    m_success = code == CURLE_OK;
    return m_success;
}

// True means the request was noted, not that the transfer ended: libcurl sees it at its next
// progress call. m_stop is not cleared here, so a later Start on this object also ends as aborted.
bool DLBase::Stop()
{
    if (!Handle() || m_finished)
        return false;
    m_stop = true;
    return true;
}

DLGet::DLGet(const std::string& host, const std::string& path)
    : DLBase(host, path)
{
    SetUrl(host + path);
    if (CURL* curl = Handle())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
}

DLGet::~DLGet() = default;

int DLGet::GetFileSize()
{
    // Caches a size and also the -1 for an unknown one; 0 is asked for again on the next call.
    if (m_fileSize != 0)
        return m_fileSize;
    if (!LoopbackGuard::UrlAllowed(m_url))
        return 0;
    // A separate handle keeps the header-only options away from the one used for the download.
    const std::shared_ptr<void> handle = NewHandle();
    CURL* curl = handle.get();
    if (!curl)
        return 0;
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    // Stops libcurl from reading a body, while the custom verb above still sends GET rather than
    // HEAD.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // libcurl also reports -1 when the server names no length. A length of 3000000000 is above
    // 2147483647 and ends as -1 too.
    curl_off_t length = -1;
    if (curl_easy_perform(curl) == CURLE_OK
        && curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
        // A length the size field cannot hold counts as no length.
        m_fileSize = (length >= 0 && length <= std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(length) : -1;
    }
    return m_fileSize;
}

}  // namespace YK::Utility::Http
