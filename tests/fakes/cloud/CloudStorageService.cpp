/*
 * Serves recording lists over HTTP and recordings as framed TCP streams from two loopback hosts
 * that share one set of tokens, recordings, switches and counters. Requests enter through
 * AnswerList or Play, which read the shared state under m_lock but release it before they wait or
 * send. The setters change that state under the same lock, so a change reaches the requests and
 * streams that have not yet read it. A stalled list sleeps in WaitStall until ReleaseStall or the
 * destructor wakes it.
 */
#include "CloudStorageService.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Fakes {
namespace {

constexpr int32_t kPlay = 3301;
constexpr std::size_t kPlayRequestSize = 296;
// The token field closes the request: 40 + 256 is kPlayRequestSize, 296.
constexpr std::size_t kTokenOffset = 40;
constexpr std::size_t kTokenWidth = 256;
constexpr int32_t kFrame = 3110;
constexpr int32_t kEnd = 3111;
constexpr std::size_t kHeadSize = 40;
constexpr int32_t kComplete = 0;
constexpr int32_t kBadToken = 401;
constexpr int32_t kNoRecording = 404;

// Writes the low byte first whatever the machine's byte order: 3110 (0x0C26) becomes 26 0C 00 00.
// The caller must have sized bytes to hold offset + 4.
void PutInt32(std::string& bytes, std::size_t offset, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutInt64(std::string& bytes, std::size_t offset, int64_t value)
{
    // The low half goes first, so together the eight bytes are little-endian as well.
    PutInt32(bytes, offset, static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
    PutInt32(bytes, offset + 4, static_cast<int32_t>(static_cast<uint64_t>(value) >> 32));
}

int32_t Int32(const std::string& bytes, std::size_t offset)
{
    uint32_t v = 0;
    // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended and
    // set all the higher bits.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

int64_t Int64(const std::string& bytes, std::size_t offset)
{
    // Each half passes through uint32_t so that a low half with its top bit set does not spread
    // ones over the high half.
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(Int32(bytes, offset)))
                                | (static_cast<uint64_t>(static_cast<uint32_t>(Int32(bytes, offset + 4))) << 32));
}

// Bytes 36 to 39 stay zero. The length at 32 must match the payload Play sends next, since a
// receiver finds the following head by it.
std::string FrameHead(const CloudStorageService::Frame& frame)
{
    std::string head(kHeadSize, '\0');
    PutInt32(head, 0, kFrame);
    PutInt32(head, 4, frame.type);
    PutInt32(head, 8, frame.rateSelector);
    PutInt32(head, 12, frame.frameRate);
    PutInt64(head, 16, frame.timestamp);
    PutInt32(head, 24, frame.width);
    PutInt32(head, 28, frame.height);
    PutInt32(head, 32, static_cast<int32_t>(frame.data.size()));
    return head;
}

// Has the size of a frame head, so a receiver can read 40 bytes each time and tell the two apart
// by the command at offset 0.
std::string EndPacket(int32_t result)
{
    std::string end(kHeadSize, '\0');
    PutInt32(end, 0, kEnd);
    PutInt32(end, 4, result);
    return end;
}

HttpResponse JsonReply(const Json::Value& body)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    HttpResponse response;
    response.body = Json::writeString(writer, body);
    return response;
}

// The code travels in the JSON body; the HTTP status keeps HttpResponse's default.
HttpResponse ResultOnly(int result)
{
    Json::Value body(Json::objectValue);
    body["result"] = result;
    return JsonReply(body);
}

Json::Value RecordJson(const CloudStorageService::Recording& r)
{
    Json::Value v(Json::objectValue);
    v["record_id"] = Json::Int64(r.recordId);
    v["device_id"] = r.deviceId;
    v["channel"] = r.channel;
    v["type"] = r.type;
    v["start"] = Json::Int64(r.start);
    v["hour"] = r.hour;
    v["minute"] = r.minute;
    v["second"] = r.second;
    v["duration"] = r.duration;
    v["size"] = Json::Int64(r.size());
    v["install_mode"] = r.installMode;
    v["pano_x"] = r.panoX;
    v["pano_y"] = r.panoY;
    v["pano_r"] = r.panoR;
    return v;
}

}  // namespace

// The two servers of one host. Members are destroyed in reverse order, so playback stops before
// the list server.
struct CloudStorageService::Host {
    std::unique_ptr<HttpServer> list;
    std::unique_ptr<TcpPeer> play;
};

int64_t CloudStorageService::Recording::size() const
{
    int64_t total = 0;
    for (const Frame& f : frames)
        total += static_cast<int64_t>(f.data.size());
    return total;
}

CloudStorageService::CloudStorageService()
{
    for (int index = 0; index < 2; ++index) {
        // The playback port must follow the list port; another process may hold it.
        for (int attempt = 0; attempt < 50 && !m_hosts[index]; ++attempt) {
            // A failed attempt drops its list server on continue, and the next one starts with a
            // new server and port.
            auto host = std::make_unique<Host>();
            host->list = std::make_unique<HttpServer>(
                [this, index](const HttpRequest& request) { return AnswerList(index, request); });
            const int playPort = host->list->port() + 1;
            // Port 65535 has no successor: 65536 would become 0 in the cast to uint16_t.
            if (playPort > 65535)
                continue;
            try {
                host->play = std::make_unique<TcpPeer>(
                    [this, index](TcpPeerConnection& connection) { Play(index, connection); },
                    static_cast<uint16_t>(playPort));
            } catch (const std::runtime_error&) {
                continue;
            }
            m_hosts[index] = std::move(host);
        }
        if (!m_hosts[index])
            throw std::runtime_error("CloudStorageService: no free port pair on 127.0.0.1");
    }
}

CloudStorageService::~CloudStorageService()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock, so a waiter cannot test the old value and then miss the
        // notification. It must come before the hosts go, or a list handler could still be asleep
        // in WaitStall while its server is being destroyed.
        m_ending = true;
    }
    m_stallChanged.notify_all();
    // The handlers use the mutex and the fields, so the servers are stopped while those still
    // exist.
    for (auto& host : m_hosts)
        host.reset();
}

void CloudStorageService::AddReplyFilter(HttpServer::ReplyFilter filter)
{
    // One filter for both hosts: its work is done once, whichever host replies first.
    auto shared = std::make_shared<HttpServer::ReplyFilter>(std::move(filter));
    auto done = std::make_shared<std::atomic<bool>>(false);
    for (const auto& host : m_hosts)
        host->list->AddReplyFilter([shared, done](const HttpRequest& request, HttpResponse& response) {
            // After the filter has finished on one host, the other host's copy reports itself
            // finished without running it.
            if (*done)
                return true;
            if (!(*shared)(request, response))
                return false;
            *done = true;
            return true;
        });
}

// Needs no lock, because m_hosts changes only in the constructor and destructor.
AccountService::Host CloudStorageService::host(int index) const
{
    return {"127.0.0.1", m_hosts[index]->list->port()};
}

void CloudStorageService::ServeAccount(AccountService& account) const
{
    account.SetPlaybackHosts(host(0), host(1));
}

// Leaves channel and type at their defaults, 0 and 1; a caller that wants others sets them on the
// result.
CloudStorageService::Recording CloudStorageService::FromMedia(const LiveMedia& media, int32_t deviceId,
                                                              int64_t recordId, int64_t start, Stamps stamps)
{
    Recording r;
    r.recordId = recordId;
    r.deviceId = deviceId;
    r.start = start;
    // Plain division gives the time of day in UTC: a start of 37230 becomes 10:20:30.
    r.hour = static_cast<int32_t>((start / 3600) % 24);
    r.minute = static_cast<int32_t>((start / 60) % 60);
    r.second = static_cast<int32_t>(start % 60);
    // Rounds up to whole seconds: 6000 ms gives 6, 6040 ms gives 7.
    r.duration = static_cast<int32_t>((media.loopMs + 999) / 1000);
    for (const MediaFrame& m : media.frames) {
        Frame f;
        f.type = m.type;
        f.data = m.data;
        f.timestamp = stamps == Stamps::Wall ? start * 1000 + m.offsetMs : 0;
        // Frames of type 24 carry a rate selector and leave rate and picture size at 0; the others
        // keep the selector at -1.
        if (m.type == 24) {
            f.rateSelector = m.rateSelector;
        } else {
            f.frameRate = stamps == Stamps::NoneZeroRate ? 0 : media.frameRate;
            f.width = media.width;
            f.height = media.height;
        }
        r.frames.push_back(std::move(f));
    }
    return r;
}

void CloudStorageService::AllowToken(const std::string& token)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_tokens.push_back(token);
}

void CloudStorageService::AddRecording(const Recording& recording)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Nothing checks for a repeated record id. The list would show both recordings, but Play takes
    // the first that matches.
    m_recordings.push_back(recording);
}

void CloudStorageService::StallLists(bool stall)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Passing false affects new requests only; those already waiting sleep on until ReleaseStall.
    m_stallLists = stall;
}

void CloudStorageService::StallStreams(int stallAfterFrames)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A negative value turns stalling off, and 0 stalls before the first frame. Play copies the
    // value once, so running streams keep the old one.
    m_stallAfter = stallAfterFrames;
}

void CloudStorageService::ReleaseStall()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stallLists = false;
        // Waiters compare this number with the one they saw, so they are released even if
        // StallLists(true) is called again before they wake.
        ++m_stallGeneration;
    }
    m_stallChanged.notify_all();
}

void CloudStorageService::BreakStreams(int breakAfterFrames)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Negative turns breaking off. If it equals the stall count, the stall wins, because Play
    // tests that first.
    m_breakAfter = breakAfterFrames;
}

void CloudStorageService::RefuseHost(int index, bool refuse)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The index is not checked and must be 0 or 1.
    m_refused[index] = refuse;
}

int CloudStorageService::listRequests(int index) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Includes refused and malformed requests, as AnswerList counts before it looks at anything.
    return m_listRequests[index];
}

Json::Value CloudStorageService::lastListRequest() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Holds the last body that parsed as an object, even if a field or the token was then
    // rejected; null before the first.
    return m_lastList;
}

int CloudStorageService::playConnections(int index) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_playConnections[index];
}

std::vector<CloudStorageService::PlayRequest> CloudStorageService::playRequests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_playRequests;
}

long CloudStorageService::framesSent() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A frame counts once both head and payload are sent, so the half frame of a broken stream is
    // left out.
    return m_framesSent;
}

int CloudStorageService::activeStreams() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_activeStreams;
}

bool CloudStorageService::WaitStall()
{
    std::unique_lock<std::mutex> lock(m_lock);
    const uint64_t generation = m_stallGeneration;
    // The wait gives up the lock while sleeping, so setters and other handlers carry on; the
    // condition also covers spurious wakeups.
    m_stallChanged.wait(lock, [&] { return m_ending || m_stallGeneration != generation; });
    return !m_ending;
}

HttpResponse CloudStorageService::AnswerList(int index, const HttpRequest& request)
{
    Json::Value body;
    bool stall = false;
    {
        // This block must end before WaitStall, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_listRequests[index];
        if (m_refused[index]) {
            HttpResponse refused;
            refused.status = 503;
            refused.contentType = "text/plain";
            refused.body = "unavailable";
            return refused;
        }
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        // The object check comes last and is needed because JsonCpp throws when an array or a
        // number is indexed by key.
        if (request.method != "POST" || request.path != "/cloudstorage/list"
            || !reader->parse(request.body.data(), request.body.data() + request.body.size(), &body, &errors)
            || !body.isObject())
            return ResultOnly(400);
        m_lastList = body;
        stall = m_stallLists;
    }
    // The request is already counted and stored here, so a test can see it while its answer is
    // held back.
    if (stall && !WaitStall())
        return ResultOnly(503);

    // A missing key reads as null and fails the type test, so it gets 400 just like a wrong type.
    for (const char* key : {"user_id", "device_id", "channel", "type"}) {
        if (!body[key].isInt())
            return ResultOnly(400);
    }
    if (!body["token"].isString() || !body["begin"].isInt64() || !body["end"].isInt64())
        return ResultOnly(400);
    // Tokens and recordings are read after the stall, so changes made during it count. The lock is
    // held to the end because found points into m_recordings, which AddRecording may reallocate.
    std::lock_guard<std::mutex> lock(m_lock);
    if (std::find(m_tokens.begin(), m_tokens.end(), body["token"].asString()) == m_tokens.end())
        return ResultOnly(kBadToken);
    const int32_t device = body["device_id"].asInt();
    const int32_t channel = body["channel"].asInt();
    const int32_t type = body["type"].asInt();
    const int64_t begin = body["begin"].asInt64();
    const int64_t end = body["end"].asInt64();
    std::vector<const Recording*> found;
    for (const Recording& r : m_recordings) {
        if (r.deviceId == device && r.channel == channel && (type == 0 || r.type == type) && r.start >= begin
            && r.start <= end)
            found.push_back(&r);
    }
    // Stable, so recordings with equal starts stay in the order they were added.
    std::stable_sort(found.begin(), found.end(), [](const Recording* a, const Recording* b) { return a->start < b->start; });
    Json::Value reply(Json::objectValue);
    reply["result"] = 0;
    Json::Value records(Json::arrayValue);
    for (const Recording* r : found)
        records.append(RecordJson(*r));
    // With no match the reply has no "records" key at all, rather than an empty array.
    if (!found.empty())
        reply["records"] = records;
    return JsonReply(reply);
}

void CloudStorageService::Play(int index, TcpPeerConnection& connection)
{
    // A copy, so that frames can be sent without the lock while a test adds recordings.
    Recording recording;
    int stallAfter = -1;
    int breakAfter = -1;
    int32_t result = kComplete;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_playConnections[index];
        if (m_refused[index])
            return;
    }
    const std::string bytes = connection.Receive(kPlayRequestSize);
    // A short request or another command ends the connection with no end packet and no entry in
    // m_playRequests.
    if (bytes.size() != kPlayRequestSize || Int32(bytes, 0) != kPlay)
        return;
    PlayRequest seen;
    seen.command = Int32(bytes, 0);
    seen.userId = Int32(bytes, 4);
    seen.deviceId = Int32(bytes, 8);
    seen.channel = Int32(bytes, 12);
    seen.recordId = Int64(bytes, 16);
    seen.start = Int64(bytes, 24);
    seen.tokenLength = Int32(bytes, 32);
    // The text ends at the first zero byte; if there is none, find returns npos and all 256 bytes
    // are the token.
    const std::string field = bytes.substr(kTokenOffset, kTokenWidth);
    seen.token = field.substr(0, field.find('\0'));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_playRequests.push_back(seen);
        ++m_activeStreams;
        const auto r = std::find_if(m_recordings.begin(), m_recordings.end(), [&](const Recording& c) {
            return c.recordId == seen.recordId && c.deviceId == seen.deviceId;
        });
        // The stated length must equal the text's: 5 with "abc" gives 401. The token is judged
        // before the recording, so a bad one gets 401 even for an unknown record id.
        if (seen.tokenLength != static_cast<int32_t>(seen.token.size())
            || std::find(m_tokens.begin(), m_tokens.end(), seen.token) == m_tokens.end())
            result = kBadToken;
        else if (r == m_recordings.end())
            result = kNoRecording;
        else
            recording = *r;
        stallAfter = m_stallAfter;
        breakAfter = m_breakAfter;
    }

    bool open = true;
    // Any result but kComplete skips the frames and goes straight to the end packet.
    for (std::size_t i = 0; open && result == kComplete && i < recording.frames.size(); ++i) {
        const Frame& frame = recording.frames[i];
        // Frame i is tested before it is sent, so a count of 2 sends frames 0 and 1. The default
        // -1 matches no index.
        if (static_cast<int>(i) == stallAfter) {
            connection.StaySilent();
            open = false;
            break;
        }
        if (static_cast<int>(i) == breakAfter) {
            // Half of head and payload together: a 60-byte payload makes 100 bytes, of which the
            // head and 10 payload bytes go out.
            const std::string whole = FrameHead(frame) + frame.data;
            connection.Send(whole.substr(0, whole.size() / 2));
            open = false;
            break;
        }
        open = connection.Send(FrameHead(frame)) && connection.Send(frame.data);
        if (open) {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_framesSent;
        }
    }
    // The loop cannot reach a stall count at or beyond the number of frames. With 3 frames, a
    // count of 3 or 10 sends all of them and withholds the end packet.
    if (open && stallAfter >= 0 && result == kComplete && stallAfter >= static_cast<int>(recording.frames.size())) {
        connection.StaySilent();
        open = false;
    }
    if (open)
        connection.Send(EndPacket(result));
    std::lock_guard<std::mutex> lock(m_lock);
    // Pairs with the increment above; no return may be added between them, or activeStreams would
    // stay too high.
    --m_activeStreams;
}

}  // namespace Fakes
