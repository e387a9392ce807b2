// vyr-account-sim with its cloud services, checked from outside: libcurl for HTTP, raw sockets
// for the push line protocol and the cloud-storage playback, ffprobe for the downloaded file.
#include "SimulatorProcess.h"

#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The one device id of the fixture: bound to the user and named to all three cloud options, so
// every list, playback and alarm request below refers to it.
constexpr int32_t kDevice = 2100001;
// Deadline in milliseconds for one wait, not for a whole transfer: Socket::Read starts it afresh
// for each chunk.
constexpr int kWaitMs = 10000;

// Outcome of one Fetch. A status of 0 means the transfer itself failed, and the body then holds
// whatever had arrived before that.
struct Reply {
    long status = 0;
    std::string body;
    int pieces = 0;  // how often curl handed over body bytes
};

// Write callback for curl, which may call it several times per reply. Returning anything but size
// * count would make curl abort the transfer, and the call count in pieces is what lets a test
// tell a dribbled reply from one sent whole.
size_t Append(char* data, size_t size, size_t count, void* out)
{
    auto* reply = static_cast<Reply*>(out);
    reply->body.append(data, size * count);
    ++reply->pieces;
    return size * count;
}

// GET, or POST of a JSON body.
Reply Fetch(const std::string& url, const std::string* jsonBody = nullptr)
{
    Reply r;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Keeps curl from using signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (jsonBody) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // Turns the request into a POST. Curl keeps only the pointer, so the caller's string has
        // to stay alive and unchanged until curl_easy_perform returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, jsonBody->c_str());
    }
    // HTTP errors count as CURLE_OK here because CURLOPT_FAILONERROR is not set, so a 500 page
    // still yields its status and body.
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    // Curl does not copy the header list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return r;
}

// Gives a null value for text that is not JSON; the fault test relies on this to recognise garbage
// and HTML error pages.
Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::istringstream in(text);
    std::string errors;
    if (!Json::parseFromStream(builder, in, &value, &errors))
        return Json::Value();
    return value;
}

// Compact JSON on one line; the empty indentation suppresses line breaks.
std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string Base64(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends. Four input bytes reserve 4 * 2 + 1 = 9 characters, of which the
    // resize below keeps 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminating NUL that snprintf writes.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// A loopback TCP client with deadlines on every read.
class Socket {
public:
    // Does not report failure itself; a test has to check connected() before it sends.
    explicit Socket(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    // True only when the whole text went out in one call. MSG_NOSIGNAL turns a closed peer into a
    // failed send instead of a SIGPIPE that would end the test program.
    bool Send(const std::string& bytes) { return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
    // Exactly count bytes; fewer when the peer closed or the deadline passed.
    std::string Read(std::size_t count)
    {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd p{m_fd, POLLIN, 0};
            // Covers both the timeout (0) and an error (-1).
            if (::poll(&p, 1, kWaitMs) != 1)
                break;
            char chunk[65536];
            // Never takes more than is still missing, so the bytes of the next record stay in the
            // socket for the next Read.
            const ssize_t n = ::recv(m_fd, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            if (n <= 0)
                break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    // Reads byte by byte so that nothing behind the newline is consumed. The newline is dropped;
    // on a closed connection or a timeout the part read so far is returned.
    std::string ReadLine()
    {
        std::string line;
        for (std::string c; (c = Read(1)).size() == 1 && c != "\n";)
            line += c;
        return line;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Reads a little-endian number, starting from its highest byte at offset + 3. The bytes 26 0C 00
// 00 give 0x0C26, which is 3110. All four bytes must lie within the string.
int32_t Int32At(const std::string& bytes, std::size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<int32_t>(v);
}

// Writes the low 32 bits in little-endian order over existing bytes: 3301 is 0x0CE5 and becomes E5
// 0C 00 00. The wide parameter lets a caller write a 64-bit field as two halves.
void PutInt32(std::string& bytes, std::size_t offset, int64_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// Runs one simulator for the whole suite, so tests share its state. A test that arms a fault has
// to use it up, or it would hit a later test's request.
class AccountSimProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = new Fakes::SimulatorProcess(VYR_ACCOUNT_SIM);
        // The simulator splits the user and device values at colons, so none of their fields may
        // contain one. The lifetime makes it quit by itself after 120 seconds, even if this
        // program dies before stopping it.
        ASSERT_TRUE(s_sim->Start({"--user", "demo:Demo#2026:8613800138000", "--device",
                                  QString("demo:%1:admin:Cam#2026").arg(kDevice), "--cloud-disk",
                                  QString::number(kDevice), "--cloud-storage", QString::number(kDevice), "--alarm",
                                  QString::number(kDevice), "--update", "--lifetime", "120"},
                                 120000))
            << s_sim->Announced().toStdString();
        // Picks the line "user demo <id> <token>", four words when split. Without such a line
        // value(0) is an empty string, which splits into one part and fails the size check before
        // the id and token are read.
        const QStringList user = s_sim->Announced().split('\n').filter(QRegExp("^user demo ")).value(0).split(' ');
        ASSERT_EQ(user.size(), 4);
        s_userId = user[2].toInt();
        s_token = user[3].toStdString();
    }
    static void TearDownTestSuite()
    {
        // EXPECT rather than ASSERT, so the process object is deleted even when stopping fails.
        EXPECT_TRUE(s_sim->Stop());
        delete s_sim;
    }

    static std::string Url(const char* role, const std::string& path)
    {
        return "http://127.0.0.1:" + std::to_string(s_sim->Port(role)) + path;
    }
    // A signed request of the account API, with the fake's signing text.
    static Json::Value Account(const std::string& suffix)
    {
        Json::Value body(Json::objectValue);
        body["accesstoken"] = s_token;
        body["timestamp"] = "1797500000";
        // The signed text joins the members in sorted order, leaves out "sign" itself and appends
        // the signing text without a separator. The timestamp here must equal the one in the body.
        body["sign"] = Md5Hex("accesstoken=" + s_token + "&timestamp=1797500000FakeSign10");
        const std::string text = Write(body);
        return Parse(Fetch(Url("account", "/" + suffix), &text).body);
    }
    // Packs a request for the cloud-disk service into its single query parameter. The argument is
    // a copy, so the caller's value stays free of the credentials and can be reused for another
    // request.
    static std::string Param(Json::Value request)
    {
        request["access_token"] = s_token;
        request["user_id"] = s_userId;
        return "?param=" + Base64(Write(request));
    }

    static Fakes::SimulatorProcess* s_sim;
    static int s_userId;
    static std::string s_token;
};

Fakes::SimulatorProcess* AccountSimProgramTest::s_sim = nullptr;
int AccountSimProgramTest::s_userId = 0;
std::string AccountSimProgramTest::s_token;

TEST_F(AccountSimProgramTest, AccountRepliesPointAtTheCloudServices)
{
    for (const char* role : {"account", "disk", "disk-play", "storage", "storage2", "alarm", "push", "update"})
        EXPECT_GT(s_sim->Port(role), 0) << role;

    const Json::Value disk = Account("disk/host-list");
    ASSERT_EQ(disk["result"].asInt(), 0) << Write(disk);
    EXPECT_EQ(disk["data"]["list"].asString(), "127.0.0.1:" + std::to_string(s_sim->Port("disk")));
    EXPECT_EQ(disk["data"]["download"].asString(), "127.0.0.1:" + std::to_string(s_sim->Port("disk")));
    EXPECT_EQ(disk["data"]["video_port"].asInt(), s_sim->Port("disk-play"));

    const Json::Value playback = Account("server/list");
    ASSERT_EQ(playback["result"].asInt(), 0) << Write(playback);
    EXPECT_EQ(playback["data"]["ecs_port"].asInt(), s_sim->Port("storage"));
    EXPECT_EQ(playback["data"]["ecs_port2"].asInt(), s_sim->Port("storage2"));

    // The update service checks its requests: an unsigned one is refused in its own terms.
    const Reply update = Fetch(Url("update", "/updateApp/check.php?param=e30="));
    // The refusal travels in the JSON result, while the HTTP status stays 200.
    EXPECT_EQ(update.status, 200);
    EXPECT_EQ(Parse(update.body)["result"].asInt(), 1);
}

TEST_F(AccountSimProgramTest, CloudDiskListsTodaysFilesAndServesThemAsMp4)
{
    // The day as the programs name it in their list requests.
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);

    Json::Value dates(Json::objectValue);
    // Type 2 yields the dates that have files; type 4 below yields the files of one date.
    dates["type"] = 2, dates["page"] = 1, dates["pageSize"] = 50, dates["device_id"] = kDevice, dates["channel"] = 0;
    const Json::Value dateList = Parse(Fetch(Url("disk", "/list.php" + Param(dates))).body);
    // The disk service reports success as 200 in "result", unlike the account API's 0.
    ASSERT_EQ(dateList["result"].asInt(), 200) << Write(dateList);
    ASSERT_EQ(dateList["data"].size(), 1u);
    EXPECT_EQ(dateList["data"][0]["date"].asString(), today);

    Json::Value files = dates;
    files["type"] = 4, files["pageSize"] = 100, files["date"] = today;
    const Json::Value fileList = Parse(Fetch(Url("disk", "/list.php" + Param(files))).body);
    ASSERT_EQ(fileList["data"].size(), 2u) << Write(fileList);
    const Json::Value& file = fileList["data"][0];

    Json::Value download(Json::objectValue);
    // The file is identified by the values its list entry gave, passed back unchanged.
    for (const char* key : {"device_id", "channel", "date", "time", "rand_num"})
        download[key] = file[key];
    const Reply mp4 = Fetch(Url("disk", "/download.php" + Param(download)));
    ASSERT_EQ(mp4.status, 200);
    QTemporaryDir folder;
    const std::string path = folder.filePath("file.mp4").toStdString();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // ffprobe opens it.
    std::ofstream(path, std::ios::binary) << mp4.body;
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_name", "-of",
                            "compact", QString::fromStdString(path)});
    ASSERT_TRUE(probe.waitForFinished(kWaitMs));
    const QString described = probe.readAllStandardOutput();
    EXPECT_TRUE(described.contains("codec_name=h264")) << described.toStdString();
    EXPECT_TRUE(described.contains("codec_name=aac")) << described.toStdString();
    // Takes the text between "duration=" and the end of that line, so "duration=6.04" reads as
    // 6.04. Only the format section is asked for a duration, hence there is one match.
    const double seconds = described.section("duration=", 1).section('\n', 0, 0).toDouble();
    EXPECT_NEAR(seconds, file["rec_time_length"].asDouble(), 0.5);
}

TEST_F(AccountSimProgramTest, CloudStorageListsRecentRecordingsAndPlaysThem)
{
    const int64_t now = std::time(nullptr);
    Json::Value request(Json::objectValue);
    request["token"] = s_token, request["user_id"] = s_userId, request["device_id"] = kDevice;
    request["channel"] = 0, request["type"] = 0;
    request["begin"] = Json::Int64(now - 3600), request["end"] = Json::Int64(now);
    const std::string body = Write(request);
    const Json::Value list = Parse(Fetch(Url("storage", "/cloudstorage/list"), &body).body);
    ASSERT_EQ(list["result"].asInt(), 0) << Write(list);
    ASSERT_EQ(list["records"].size(), 2u);

    // The playback request from the wire table, on the host's port + 1.
    std::string play(296, '\0');
    PutInt32(play, 0, 3301);
    PutInt32(play, 4, s_userId);
    PutInt32(play, 8, kDevice);
    PutInt32(play, 16, list["records"][0]["record_id"].asInt64());
    // The start is a 64-bit little-endian field: low half at 24, high half at 28. A value of
    // 0x100000002 is written as 2 and then 1.
    PutInt32(play, 24, list["records"][0]["start"].asInt64());
    PutInt32(play, 28, list["records"][0]["start"].asInt64() >> 32);
    PutInt32(play, 32, static_cast<int64_t>(s_token.size()));
    std::memcpy(&play[40], s_token.data(), s_token.size());
    Socket stream(s_sim->Port("storage") + 1);
    ASSERT_TRUE(stream.connected());
    ASSERT_TRUE(stream.Send(play));
    int frames = 0;
    // Each frame is a 40-byte head followed by as many bytes as the head states at offset 32. Code
    // 3110 marks a frame and 3111 the end, with 0 at offset 4 for a good finish; a stream that
    // stops early fails the head size check.
    for (;;) {
        const std::string head = stream.Read(40);
        ASSERT_EQ(head.size(), 40u) << "after " << frames << " frames";
        if (Int32At(head, 0) == 3111) {
            EXPECT_EQ(Int32At(head, 4), 0);
            break;
        }
        ASSERT_EQ(Int32At(head, 0), 3110);
        const int32_t length = Int32At(head, 32);
        // Rejects a nonsensical length, 4 MiB or more, before Read tries to collect that much.
        ASSERT_TRUE(length > 0 && length < (4 << 20));
        // The payload must be consumed in full, or the next head would be read from the middle of
        // it.
        ASSERT_EQ(stream.Read(static_cast<std::size_t>(length)).size(), static_cast<std::size_t>(length));
        ++frames;
    }
    EXPECT_GE(frames, 150);  // 6 s of 25 pictures a second, and the sound
}

TEST_F(AccountSimProgramTest, AlarmIsFoundWithItsPictureAndPushedOnRequest)
{
    Json::Value search(Json::objectValue);
    const int64_t now = std::time(nullptr);
    // The alarm service is asked with the device's own account and password, the ones given to
    // --device, not with the user's token.
    search["deviceid"] = kDevice, search["username"] = "admin", search["password"] = "Cam#2026";
    search["start"] = Json::Int64(now - 3600), search["end"] = Json::Int64(now);
    std::string body = Write(search);
    const Json::Value found = Parse(Fetch(Url("alarm", "/alarm/search"), &body).body);
    // Success is 100 in this service's replies.
    ASSERT_EQ(found["result"].asInt(), 100) << Write(found);
    ASSERT_GE(found["records"].size(), 1u);

    Json::Value picture(Json::objectValue);
    picture["deviceid"] = kDevice, picture["username"] = "admin", picture["password"] = "Cam#2026";
    picture["alarm_id"] = found["records"][0]["alarm_id"];
    body = Write(picture);
    const Json::Value pictureReply = Parse(Fetch(Url("alarm", "/alarm/picture"), &body).body);
    ASSERT_EQ(pictureReply["result"].asInt(), 100);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(pictureReply["picture"].asString().rfind("/9j/", 0), 0u);  // Base64 of a JPEG's FF D8 FF

    // The push directory lists the push server; a subscriber of the user gets the pushed alarm.
    const Json::Value servers = Parse(Fetch(Url("alarm", "/push/servers"), &(body = "{}")).body);
    ASSERT_EQ(servers["servers"].size(), 1u);
    EXPECT_EQ(servers["servers"][0]["port"].asInt(), s_sim->Port("push"));
    Socket subscriber(s_sim->Port("push"));
    ASSERT_TRUE(subscriber.connected());
    ASSERT_TRUE(subscriber.Send("{\"userid\":" + std::to_string(s_userId) + "}\n"));
    // Waiting for this answer ensures the subscription has been handled before the control path
    // counts it and the push goes out.
    EXPECT_EQ(Parse(subscriber.ReadLine())["result"].asInt(), 0);
    EXPECT_EQ(Fetch(Url("account", "/control/subscriptions")).body, "1\n");
    EXPECT_EQ(Fetch(Url("account", "/control/push?device=" + std::to_string(kDevice))).body, "pushed 1\n");
    const Json::Value pushed = Parse(subscriber.ReadLine());
    EXPECT_EQ(pushed["alarm"]["deviceid"].asInt(), kDevice);
    // The alarm time is in milliseconds; dividing by 1000 compares it in seconds with the present.
    EXPECT_NEAR(pushed["alarm"]["alarmtime_ms"].asInt64() / 1000.0, std::time(nullptr), 30);

    // The pushed alarm's picture is there to be fetched.
    picture["alarm_id"] = pushed["alarm"]["alarm_id"];
    body = Write(picture);
    EXPECT_EQ(Parse(Fetch(Url("alarm", "/alarm/picture"), &body).body)["result"].asInt(), 100);

    EXPECT_EQ(Fetch(Url("account", "/control/push?device=x1")).status, 400);
}

TEST_F(AccountSimProgramTest, FaultSpoilsTheNextReplyOfAServiceOnce)
{
    Json::Value files(Json::objectValue);
    files["type"] = 1, files["page"] = 1, files["pageSize"] = 10;
    const std::string list = Url("disk", "/list.php" + Param(files));
    // Reference reply: the list must come back byte for byte the same once a fault is spent.
    const Reply plain = Fetch(list);
    ASSERT_EQ(Parse(plain.body)["result"].asInt(), 200);

    // Faults for any service are armed through the account port's control path.
    const auto arm = [](const std::string& query) { return Fetch(Url("account", "/control/fault?" + query)); };
    ASSERT_EQ(arm("service=disk&kind=500&path=/list.php").body, "armed\n");
    EXPECT_EQ(Fetch(list).status, 500);
    EXPECT_EQ(Fetch(list).body, plain.body);  // once

    // Without a path the fault applies to whichever request reaches the service next.
    ASSERT_EQ(arm("service=disk&kind=garbage").status, 200);
    const Reply garbage = Fetch(list);
    EXPECT_EQ(garbage.status, 200);
    EXPECT_TRUE(Parse(garbage.body).isNull()) << garbage.body;

    ASSERT_EQ(arm("service=disk&kind=slow&gap=200").status, 200);
    const Reply slow = Fetch(list);
    EXPECT_EQ(slow.body, plain.body);
    // Counts the callback calls in Append; the same list arrives in a single piece when no fault
    // is armed.
    EXPECT_GE(slow.pieces, 10);  // each piece came on its own after a pause
    EXPECT_EQ(Fetch(list).pieces, 1);

    // Another path of the service is left alone; control paths are never spoiled.
    ASSERT_EQ(arm("service=account&kind=500&path=/server/list").status, 200);
    // Has to come before the fault without a path is armed, since that one would be used up by
    // this request.
    EXPECT_EQ(Account("disk/host-list")["result"].asInt(), 0);
    ASSERT_EQ(arm("service=account&kind=500").status, 200);
    EXPECT_EQ(Fetch(Url("account", "/control/subscriptions")).status, 200);
    // Account returns only the parsed body, so the error page shows up as a null value.
    EXPECT_TRUE(Account("server/list").isNull());  // the armed path's 500 page
    EXPECT_TRUE(Account("server/list").isNull());  // and the one for any path
    EXPECT_EQ(Account("server/list")["result"].asInt(), 0);

    EXPECT_EQ(arm("service=nothing&kind=500").status, 400);
    EXPECT_EQ(arm("service=disk&kind=odd").status, 400);
}

TEST(AccountSimProgram, RefusesBadCloudOptions)
{
    // "abc" converts to 0 and is refused like the literal "0", because ids must be positive; the
    // last case lacks its value. All three end in the usage text and exit code 2.
    const QStringList cases[] = {
        {"--cloud-disk", "abc"},
        {"--cloud-storage", "0"},
        {"--alarm"},
    };
    for (const QStringList& arguments : cases) {
        QProcess sim;
        sim.start(VYR_ACCOUNT_SIM, arguments);
        ASSERT_TRUE(sim.waitForFinished(kWaitMs));
        EXPECT_EQ(sim.exitCode(), 2) << arguments.join(' ').toStdString();
    }
    // A cloud service without a user to serve.
    QProcess sim;
    // These options parse correctly, so the failure comes later, as an exception caught in main:
    // exit code 1 with the message on standard error.
    sim.start(VYR_ACCOUNT_SIM, {"--alarm", "5"});
    ASSERT_TRUE(sim.waitForFinished(kWaitMs));
    EXPECT_EQ(sim.exitCode(), 1);
    EXPECT_TRUE(sim.readAllStandardError().contains("user"));
}

}  // namespace
