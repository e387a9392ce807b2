/*
 * Serves list, thumbnail and download requests over HTTP and streams recordings over TCP, all from
 * tables that tests fill. Handle decodes and records an HTTP request, lets a queued reply win, and
 * otherwise picks List, Image or File by path. PlaySession runs one TCP connection from a 128-byte
 * verify through 32-byte play requests, answering with windows of packets cut from a byte stream.
 * Test threads and server callbacks share the tables, script and records under m_mutex, and
 * m_changed wakes the Wait methods. The script is copied at verify, so it must be set before a
 * client connects, while recordings are looked up at each start request.
 */
#include "CloudDiskService.h"

#include "FakeCrypto.h"

#include <json/reader.h>
#include <json/writer.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <sstream>

namespace Fakes {
namespace {

// These codes travel in the JSON "result" member through ResultOnly; the HTTP status keeps its
// default.
constexpr int kTokenInvalid = 401;
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;

// Writes value in place, lowest byte first, whatever the host's byte order: 300 as int32_t becomes
// 2C 01 00 00. The string must already hold at + sizeof(T) bytes.
template <typename T>
void Put(std::string& s, std::size_t at, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        s[at + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// Reverses Put. The caller checks the length first, as PlaySession does for its 128 and 32 byte
// requests.
template <typename T>
T Take(const std::string& s, std::size_t at)
{
    uint64_t v = 0;
    // The cast to unsigned char matters: a byte of 0x80 or more could otherwise sign-extend and
    // set all the higher bits of v.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    // Narrowing restores the sign, so the bytes FF FF read as int16_t give -1.
    return static_cast<T>(v);
}

std::string Compact(const Json::Value& v)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, v);
}

HttpResponse JsonReply(const Json::Value& v)
{
    HttpResponse r;
    r.body = Compact(v);
    return r;
}

HttpResponse ResultOnly(int result)
{
    Json::Value v(Json::objectValue);
    v["result"] = result;
    return JsonReply(v);
}

// Also guards the later asInt calls, which throw on values that do not fit. A null value has no
// members, so it gives false.
bool IsInt(const Json::Value& o, const char* key)
{
    return o.isMember(key) && o[key].isInt();
}

// AES-128-CBC with PKCS#7 padding, as `openssl enc -aes-128-cbc` writes it.
std::string Aes128CbcEncrypt(const std::string& key16, const std::string& iv16, const std::string& plain)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough.
    std::string out(plain.size() + 32, '\0');
    int n1 = 0;
    int n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key16.data()),
                       reinterpret_cast<const unsigned char*>(iv16.data()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &n1,
                      reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    // Final writes the padded last block behind the n1 bytes of Update. For 20 bytes of input,
    // Update gives 16 and Final 16, so out shrinks to 32.
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&out[n1]), &n2);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

// AddDownload and File must build the key the same way, so both call this. The slashes keep
// neighbours apart: 1 and 23 differ from 12 and 3.
std::string DownloadKey(int64_t device, int64_t channel, int64_t date, int64_t time, int64_t rand)
{
    return std::to_string(device) + "/" + std::to_string(channel) + "/" + std::to_string(date) + "/"
        + std::to_string(time) + "/" + std::to_string(rand);
}

}  // namespace

CloudDiskService::CloudDiskService(int32_t userId, std::string accessToken)
    : m_userId(userId)
    , m_token(std::move(accessToken))
{
    // Both callbacks capture this, so the object must stay at its address; copying is deleted for
    // the class.
    m_http = std::make_unique<HttpServer>([this](const HttpRequest& r) { return Handle(r); });
    m_play = std::make_unique<TcpPeer>([this](TcpPeerConnection& c) { PlaySession(c); });
}

CloudDiskService::~CloudDiskService()
{
    // The servers go first, while the mutex, tables and records that their callbacks use still
    // exist.
    m_play.reset();
    m_http.reset();
}

uint16_t CloudDiskService::httpPort() const
{
    return m_http->port();
}

uint16_t CloudDiskService::playPort() const
{
    return m_play->port();
}

void CloudDiskService::AddReplyFilter(HttpServer::ReplyFilter filter)
{
    m_http->AddReplyFilter(std::move(filter));
}

// Lists and downloads share the HTTP port; only video points to the TCP port.
AccountService::Bucket CloudDiskService::Bucket() const
{
    AccountService::Bucket b;
    b.list = {"127.0.0.1", httpPort()};
    b.video = {"127.0.0.1", playPort()};
    b.download = {"127.0.0.1", httpPort()};
    return b;
}

void CloudDiskService::AddDevice(int32_t deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.push_back(deviceId);
}

void CloudDiskService::AddDate(int32_t deviceId, const Json::Value& date)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dates[deviceId].push_back(date);
}

// List finds the entry only under the same device and the exact same date text.
void CloudDiskService::AddFile(int32_t deviceId, const std::string& date, const Json::Value& entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[{deviceId, date}].push_back(entry);
}

void CloudDiskService::SetFileKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileKey = key;
}

void CloudDiskService::SetEndlessPages(bool on, int reportedCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_endless = on;
    m_endlessCount = reportedCount;
}

// Replies for one path go out in the order queued. They also work for paths Handle does not know,
// since it looks in the queue first.
void CloudDiskService::QueueReply(const std::string& path, const HttpResponse& response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued[path].push_back(response);
}

void CloudDiskService::QueueReply(const std::string& path, const std::string& jsonBody)
{
    HttpResponse r;
    r.body = jsonBody;
    // Called without the lock, because the other overload takes m_mutex and the mutex is not
    // recursive.
    QueueReply(path, r);
}

// The delayed reply is a queued result 400, so the stalled request never reaches List, Image or
// File.
void CloudDiskService::Stall(const std::string& path, int milliseconds)
{
    HttpResponse r = ResultOnly(kBadRequest);
    r.delayMs = milliseconds;
    QueueReply(path, r);
}

void CloudDiskService::SetThumbnails(const std::string& key, int bucket, const std::map<int, std::string>& urls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_thumbnails[{key, bucket}] = urls;
}

// Applies to the bucket under any key and wins over thumbnails set for it.
void CloudDiskService::FailThumbnails(int bucket, int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_thumbnailFailures[bucket] = result;
}

CloudDiskService::Recording CloudDiskService::Recording::FromLiveMedia(const LiveMedia& media, int64_t recTime,
                                                                       int64_t serverTime)
{
    Recording r;
    r.recTime = recTime;
    r.serverTime = serverTime;
    for (const MediaFrame& f : media.frames) {
        // Type 24 frames carry no picture size and get 0 by 0; the others take the size of the
        // whole media.
        const bool video = f.type != 24;
        r.frames.push_back({static_cast<uint16_t>(f.type), f.offsetMs, static_cast<uint16_t>(video ? media.width : 0),
                            static_cast<uint16_t>(video ? media.height : 0), f.data});
    }
    return r;
}

void CloudDiskService::AddDownload(int32_t deviceId, int32_t channel, int32_t date, int32_t time, int32_t randNum,
                                   const Download& download)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloads[DownloadKey(deviceId, channel, date, time, randNum)] = download;
}

// Replaces an earlier recording of the same id. A stream already started keeps its old bytes,
// since PlaySession copies them at the start request.
void CloudDiskService::AddRecording(int32_t fileId, const Recording& recording)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recordings[fileId] = recording;
}

// Reaches only connections that verify afterwards; a running session keeps its own copy.
void CloudDiskService::SetPlayScript(const PlayScript& script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = script;
}

// Returns copies, oldest first, including requests that were refused or got a queued reply.
std::vector<CloudDiskService::SeenRequest> CloudDiskService::Requests(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SeenRequest> out;
    for (const auto& r : m_seen) {
        if (r.path == path)
            out.push_back(r);
    }
    return out;
}

std::vector<CloudDiskService::SeenVerify> CloudDiskService::Verifies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_verifies;
}

std::vector<CloudDiskService::SeenPlay> CloudDiskService::Plays() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plays;
}

// Counts connections that sent a complete verify. ClearRequests does not reset it.
int CloudDiskService::playConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playConnections;
}

// Clears only the records; tables, queued replies and the script stay. WaitForVerifies counts from
// zero again after this.
void CloudDiskService::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.clear();
    m_verifies.clear();
    m_plays.clear();
}

// The predicate runs with m_mutex held, so it must not call methods of this object that lock, or
// it would deadlock. On timeout the result is the predicate's last answer.
bool CloudDiskService::WaitForPlays(const std::function<bool(const std::vector<SeenPlay>&)>& predicate,
                                    int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return predicate(m_plays); });
}

bool CloudDiskService::WaitForVerifies(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_verifies.size() >= count; });
}

// Lays out an 8-byte header: type at 0, note at 1, payload size at 4, flag at 6, the rest zero.
// The size is a signed 16-bit field, so a payload may have at most 32767 bytes; 8000 is written as
// 40 1F.
std::string CloudDiskService::Packet(uint8_t type, uint8_t note, const std::string& payload, uint8_t flag)
{
    std::string p(8, '\0');
    p[0] = static_cast<char>(type);
    p[1] = static_cast<char>(note);
    Put<int16_t>(p, 4, static_cast<int16_t>(payload.size()));
    p[6] = static_cast<char>(flag);
    return p + payload;
}

// Puts a 22-byte header before the body, with the body size at offset 18, so a 100-byte body gives
// 122 bytes. The size lets a reader find the next frame in a stream cut into packets.
std::string CloudDiskService::FrameBytes(int32_t number, uint16_t type, uint16_t width, uint16_t height,
                                         uint64_t timestamp, const std::string& body)
{
    std::string f(22, '\0');
    Put<int32_t>(f, 0, number);
    Put<uint16_t>(f, 4, type);
    Put<uint16_t>(f, 6, width);
    Put<uint16_t>(f, 8, height);
    Put<uint64_t>(f, 10, timestamp);
    Put<uint32_t>(f, 18, static_cast<uint32_t>(body.size()));
    return f + body;
}

// ---------------------------------------------------------------- HTTP services

HttpResponse CloudDiskService::Handle(const HttpRequest& request)
{
    SeenRequest seen;
    seen.path = request.path;
    seen.query = request.query;
    const std::string prefix = "param=";
    // The parameter must come first in the query, and everything after the prefix is taken as
    // Base64.
    if (request.query.compare(0, prefix.size(), prefix) == 0
        && Base64Decode(request.query.substr(prefix.size()), seen.paramText)) {
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream in(seen.paramText);
        Json::Value v;
        // Valid JSON that is no object, such as an array, leaves param null and paramOk false, so
        // the services refuse it.
        if (Json::parseFromStream(builder, in, &v, &errors) && v.isObject()) {
            seen.param = v;
            seen.paramOk = true;
        }
    }
    std::optional<HttpResponse> queued;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before any check or reply, so tests also see the requests that fail.
        m_seen.push_back(seen);
        auto it = m_queued.find(request.path);
        // A used-up queue stays in the map as an empty deque, hence the second test.
        if (it != m_queued.end() && !it->second.empty()) {
            queued = it->second.front();
            it->second.pop_front();
        }
    }
    m_changed.notify_all();
    if (queued)
        return *queued;
    if (request.method != "GET")
        return ResultOnly(kBadRequest);
    if (request.path == "/list.php")
        return List(seen);
    if (request.path == "/image.php")
        return Image(seen);
    if (request.path == "/download.php")
        return File(seen);
    // An unknown path gets a real HTTP 404 with an HTML body, unlike a missing download, which
    // gets a JSON result.
    HttpResponse missing;
    missing.status = 404;
    missing.contentType = "text/html";
    missing.body = "<html><body>not found</body></html>";
    return missing;
}

// Type 1 lists devices, 2 the dates of a device and 4 the files of a device and date. Malformed
// members are refused before the token is compared, so they give 400 even with a wrong token.
HttpResponse CloudDiskService::List(const SeenRequest& seen)
{
    const Json::Value& p = seen.param;
    if (!seen.paramOk || !IsInt(p, "type") || !IsInt(p, "page") || !IsInt(p, "pageSize") || !IsInt(p, "user_id")
        || !p.isMember("access_token") || !p["access_token"].isString())
        return ResultOnly(kBadRequest);
    if (p["access_token"].asString() != m_token || p["user_id"].asInt() != m_userId)
        return ResultOnly(kTokenInvalid);
    const int type = p["type"].asInt();
    const int page = p["page"].asInt();
    const int pageSize = p["pageSize"].asInt();
    // Each list type has its own fixed page size, and a client asking for another gets 400.
    const int expectedSize = type == 1 ? 10 : type == 2 ? 50 : type == 4 ? 100 : -1;
    if (pageSize != expectedSize || page < 1)
        return ResultOnly(kBadRequest);
    if (type != 1 && (!IsInt(p, "device_id") || !IsInt(p, "channel")))
        return ResultOnly(kBadRequest);
    if (type == 4 && (!p.isMember("date") || !p["date"].isString()))
        return ResultOnly(kBadRequest);

    std::vector<Json::Value> entries;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (type == 1) {
        for (const int32_t id : m_devices) {
            Json::Value e(Json::objectValue);
            e["device_id"] = id;
            entries.push_back(e);
        }
    } else if (type == 2) {
        // An unknown device creates an empty list here, so the answer is count 0 with no data
        // instead of an error. As this lookup can insert, it needs the lock even for reading.
        for (const Json::Value& d : m_dates[p["device_id"].asInt()]) {
            Json::Value e(Json::objectValue);
            e["date"] = d;
            entries.push_back(e);
        }
    } else {
        entries = m_files[{p["device_id"].asInt(), p["date"].asString()}];
    }

    Json::Value reply(Json::objectValue);
    reply["result"] = 200;
    Json::Value data(Json::arrayValue);
    // The tables are ignored here. Each entry has the members of all three list types, and ids run
    // on across pages: page 2 of 50 holds 51 to 100.
    if (m_endless) {
        reply["count"] = m_endlessCount;
        for (int i = 0; i < pageSize; ++i) {
            Json::Value e(Json::objectValue);
            e["device_id"] = 9000 + i;
            e["date"] = "20260101";
            e["id"] = (page - 1) * pageSize + i + 1;
            data.append(e);
        }
    } else {
        // The count is the total over all pages. With 120 files, page 2 starts at index 100 and
        // holds 20; page 3 is empty but still reports 120.
        reply["count"] = static_cast<int>(entries.size());
        const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(pageSize);
        for (std::size_t i = first; i < entries.size() && i < first + static_cast<std::size_t>(pageSize); ++i)
            data.append(entries[i]);
    }
    reply["data"] = data;
    if (type == 4 && reply["count"].asInt() > 0)
        reply["key"] = m_fileKey;
    return JsonReply(reply);
}

HttpResponse CloudDiskService::Image(const SeenRequest& seen)
{
    const Json::Value& p = seen.param;
    if (!seen.paramOk || !p.isMember("key") || !p["key"].isString() || !p.isMember("time_bucket")
        || !p["time_bucket"].isString())
        return ResultOnly(kBadRequest);
    const std::string bucketText = p["time_bucket"].asString();
    // Two to six digits keep std::stoi within range. Leading zeros vanish in the conversion, so
    // "05" means bucket 5.
    if (bucketText.size() < 2 || !std::all_of(bucketText.begin(), bucketText.end(), ::isdigit) || bucketText.size() > 6)
        return ResultOnly(kBadRequest);
    const std::string key = p["key"].asString();
    // The first 16 characters become the AES key, so a shorter one cannot be used.
    if (key.size() < 16)
        return ResultOnly(kBadRequest);

    std::map<int, std::string> urls;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto failure = m_thumbnailFailures.find(std::stoi(bucketText));
        if (failure != m_thumbnailFailures.end())
            return ResultOnly(failure->second);
        // A pair with no thumbnails leaves urls empty and still gets result 200, with an encrypted
        // count of 0.
        const auto it = m_thumbnails.find({key, std::stoi(bucketText)});
        if (it != m_thumbnails.end())
            urls = it->second;
    }
    Json::Value plain(Json::objectValue);
    plain["count"] = static_cast<int>(urls.size());
    Json::Value data(Json::arrayValue);
    for (const auto& [id, url] : urls) {
        Json::Value e(Json::objectValue);
        e["id"] = id;
        e["url"] = url;
        data.append(e);
    }
    plain["data"] = data;
    // The IV is 16 characters of the digest text itself, not decoded from hex. The digest covers
    // the whole key, while the cipher uses only its first 16 characters.
    const std::string iv = Md5Hex(key).substr(8, 16);
    Json::Value reply(Json::objectValue);
    reply["result"] = 200;
    reply["data"] = Base64Encode(Aes128CbcEncrypt(key.substr(0, 16), iv, Compact(plain)));
    return JsonReply(reply);
}

HttpResponse CloudDiskService::File(const SeenRequest& seen)
{
    const Json::Value& p = seen.param;
    // Needs no paramOk test: after a failed decode param is null, and the first member check
    // refuses it.
    for (const char* key : {"user_id", "device_id", "channel", "date", "time", "rand_num"}) {
        if (!IsInt(p, key))
            return ResultOnly(kBadRequest);
    }
    if (!p.isMember("access_token") || !p["access_token"].isString() || p["access_token"].asString() != m_token)
        return ResultOnly(kTokenInvalid);
    Download download;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_downloads.find(DownloadKey(p["device_id"].asInt(), p["channel"].asInt(), p["date"].asInt(),
                                                     p["time"].asInt(), p["rand_num"].asInt()));
        if (it == m_downloads.end())
            return ResultOnly(kNotFound);
        // A copy, so moving its bytes into the reply below leaves the stored file intact for
        // another request.
        download = it->second;
    }
    HttpResponse r;
    r.contentType = "video/mp4";
    r.body = std::move(download.bytes);
    r.pieces = download.pieces;
    r.pieceGapMs = download.pieceGapMs;
    r.dropMidReply = download.cutMidBody;
    return r;
}

// ---------------------------------------------------------------- playback service

void CloudDiskService::RecordPlay(SeenPlay play)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plays.push_back(play);
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    m_changed.notify_all();
}

// Runs one connection to its end; returning ends the session. A short read, a failed send or sub 3
// stops it.
void CloudDiskService::PlaySession(TcpPeerConnection& connection)
{
    const std::string verify = connection.Receive(128);
    if (verify.size() < 128)
        return;
    SeenVerify v;
    v.command = Take<int32_t>(verify, 0);
    v.userId = Take<int32_t>(verify, 4);
    v.token = verify.substr(8, 64);
    // With no zero byte find gives npos, and min then keeps all 64 characters.
    v.token.resize(std::min(v.token.find('\0'), v.token.size()));
    v.deviceId = Take<int32_t>(verify, 72);
    v.channel = Take<uint16_t>(verify, 76);
    v.fileId = Take<int32_t>(verify, 78);
    PlayScript script;
    int connectionNumber;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_verifies.push_back(v);
        connectionNumber = ++m_playConnections;
        script = m_script;
    }
    m_changed.notify_all();

    // Command 202 is answered with 302 instead of 300 and allows the ending by flag.
    const bool microcosm = v.command == 202;
    const bool tokenOk = v.token == m_token && v.userId == m_userId;
    std::string reply(128, '\0');
    Put<int32_t>(reply, 0, script.verifyCommand != kAnswerInKind ? script.verifyCommand : (microcosm ? 302 : 300));
    Put<int32_t>(reply, 4, tokenOk ? script.verifyCode : -1);
    Put<int32_t>(reply, 19, script.sampleRate);
    // A wrong token or user overrides any scripted command with 0, next to code -1. The session
    // then falls silent instead of closing.
    if (!tokenOk)
        Put<int32_t>(reply, 0, 0);
    if (!connection.Send(reply) || script.closeAfterVerify)
        return;
    if (script.silentAfterVerify || !tokenOk) {
        connection.StaySilent();
        return;
    }

    // The upper bound fits the size field of Packet. The lower bound keeps sent moving; a size of
    // 0 would never get through the stream.
    const std::size_t payloadBytes = static_cast<std::size_t>(std::clamp(script.payloadBytes, 1, 32767));
    // This state outlives a single request: sub 1 resets it, and a later sub 2 goes on from sent.
    std::string stream;
    std::size_t sent = 0;
    uint8_t note = 0;
    bool finished = false;
    bool freshStart = false;
    for (;;) {
        const std::string request = connection.Receive(32);
        if (request.size() < 32)
            return;
        SeenPlay play;
        play.command = Take<int32_t>(request, 0);
        play.sub = static_cast<uint8_t>(request[4]);
        play.note = static_cast<uint8_t>(request[5]);
        play.window = Take<int16_t>(request, 6);
        play.lastFrame = Take<int32_t>(request, 8);
        play.fileId = Take<int32_t>(request, 12);
        play.position = Take<int64_t>(request, 16);
        play.speed = static_cast<uint8_t>(request[31]);
        play.connection = connectionNumber;
        RecordPlay(play);
        if (play.sub == 3)
            return;

        // A start may come at any time, also in the middle of a stream, and drops what was left.
        // Its note marks all packets until the next start, whatever note later requests carry.
        if (play.sub == 1) {
            note = play.note;
            finished = false;
            freshStart = true;
            sent = 0;
            stream.clear();
            Recording rec;
            {
                // Copied so that the lock is not held while sending. An unknown file leaves rec
                // empty, and the client gets just the finish packet.
                std::lock_guard<std::mutex> lock(m_mutex);
                const auto it = m_recordings.find(play.fileId);
                if (it != m_recordings.end())
                    rec = it->second;
            }
            // From the last key frame at or before the asked position.
            const int64_t target = (play.position - rec.serverTime) * 1000;
            // The size stands for no key frame found yet; if that remains, nothing is streamed.
            // With key frames at 0, 2000 and 4000 ms, serverTime 100 and position 103, target is
            // 3000 and the stream begins at 2000.
            std::size_t first = rec.frames.size();
            for (std::size_t i = 0; i < rec.frames.size(); ++i) {
                const auto t = rec.frames[i].type;
                // The second condition takes the first key frame even when it lies after the
                // target, so a position before the recording plays from its beginning.
                if ((t == 0 || t == 40) && (rec.frames[i].offsetMs <= target || first == rec.frames.size()))
                    first = i;
                // Stopping here relies on frames being in order of time.
                if (rec.frames[i].offsetMs > target && first != rec.frames.size())
                    break;
            }
            // Frame numbers count from the start of the recording, not of the stream: beginning at
            // index 50, the first number is 51.
            for (std::size_t i = first; i < rec.frames.size(); ++i) {
                const StreamFrame& f = rec.frames[i];
                stream += FrameBytes(static_cast<int32_t>(i + 1), f.type, f.width, f.height,
                                     static_cast<uint64_t>(rec.recTime * 1000 + f.offsetMs), f.data);
            }
        }
        // After the finish packet, requests are still recorded but get no answer until a new
        // start.
        if (finished || play.sub > 2)
            continue;

        if (freshStart) {
            freshStart = false;
            for (int i = 0; i < script.staleMedia; ++i) {
                // Adding 128 wraps within a byte, so the result always differs from note: 200
                // becomes 72.
                if (!connection.Send(Packet(kMedia, static_cast<uint8_t>(note + 128), std::string(40, '\x55'))))
                    return;
            }
            for (int i = 0; i < script.leadingWaits; ++i) {
                if (!connection.Send(Packet(kWait, note, "")))
                    return;
            }
        }
        // One request is answered by at most 200 media packets, cut without regard to frame
        // borders; the next request fetches more.
        int media = 0;
        std::string window;
        while (media < 200 && sent < stream.size()) {
            const std::size_t n = std::min(payloadBytes, stream.size() - sent);
            window += Packet(kMedia, note, stream.substr(sent, n));
            sent += n;
            ++media;
        }
        // If the stream ends exactly on packet 200, the finish waits for the next request: 1600000
        // bytes at 8000 each fill one window, and the end comes alone in the second.
        if (sent >= stream.size() && media < 200) {
            window += microcosm && script.finishByFlag ? Packet(kMedia, note, "", 239) : Packet(kFinish, note, "");
            finished = true;
        }
        // The whole window goes out in one send.
        if (!connection.Send(window))
            return;
    }
}

}  // namespace Fakes
