/*
 * Runs DownloadHelper against the fake cloud disk over loopback HTTP and compares the callback's
 * data, the counters and the return code. A test builds a record, serves a file under the same
 * fields and calls Start, which blocks while it hands chunks to the callback. Start gives 200 for
 * a finished or stopped transfer, the service's own code for a JSON refusal, and -1 when the
 * transfer breaks or the reply can't be read. Stop has to come from another thread while Start is
 * running.
 */
#include "CloudDiskFixture.h"
#include "clouddisk/DownloadHelper.h"

#include <QCryptographicHash>

#include <atomic>
#include <future>
#include <thread>

using namespace YK::Protocol::CloudDisk;

namespace {

VideoInfo Record(const std::string& recSize)
{
    VideoInfo v;
    v.id = 9;
    v.userId = CloudDiskTest::kUserId;
    v.deviceId = 77;
    v.channel = 1;
    v.date = 20261217;
    v.time = 101500;
    v.randNum = 31337;
    v.recSize = recSize;
    // The byte count is derived from the size text, so "50 M" gives 50 << 20. The tests expect
    // this number as the total.
    v.sizeBytes = SizeBytesFromText(recSize);
    return v;
}

struct Chunk {
    unsigned length;
    unsigned downloaded;
    unsigned total;
};

}  // namespace

class DownloadTest : public CloudDiskTest {
protected:
    // Files the bytes under the record's own device, channel, date, time and random number, so a
    // request built from the same record finds them.
    void Serve(const VideoInfo& v, const Fakes::CloudDiskService::Download& d)
    {
        service.AddDownload(v.deviceId, v.channel, v.date, v.time, v.randNum, d);
    }
};

TEST_F(DownloadTest, FiftyMegabytesArriveWhole)
{
    const VideoInfo record = Record("50 M");
    Fakes::CloudDiskService::Download file;
    file.bytes.resize(50u << 20);
    // A xorshift generator with a fixed seed gives the same bytes on each run, without a short
    // pattern that could hide swapped or repeated chunks. The seed must not be zero, since zero
    // would stay zero.
    uint32_t x = 2463534242u;
    for (char& c : file.bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    Serve(record, file);

    DownloadHelper helper(record, kToken, kUserId, HttpHost());
    QCryptographicHash received(QCryptographicHash::Sha256);
    unsigned lastDownloaded = 0;
    bool totalsRight = true;
    helper.SetCallback([&](char* data, unsigned length, unsigned downloaded, unsigned total) {
        received.addData(data, static_cast<int>(length));
        // The running count already includes the chunk being delivered, so it must equal the
        // previous count plus this length. A lost or doubled chunk breaks the chain.
        totalsRight = totalsRight && total == (50u << 20) && downloaded == lastDownloaded + length;
        lastDownloaded = downloaded;
    });
    EXPECT_EQ(helper.Start(), 200);
    EXPECT_TRUE(totalsRight);
    EXPECT_EQ(lastDownloaded, 50u << 20);
    EXPECT_EQ(helper.curDownloadSize(), 50u << 20);
    EXPECT_EQ(helper.totalSize(), 50u << 20);
    EXPECT_EQ(received.result(),
              QCryptographicHash::hash(QByteArray::fromRawData(file.bytes.data(), static_cast<int>(file.bytes.size())),
                                       QCryptographicHash::Sha256));

    const auto requests = service.Requests("/download.php");
    ASSERT_EQ(requests.size(), 1u);
    const Json::Value& p = requests[0].param;
    EXPECT_EQ(p["access_token"].asString(), kToken);
    EXPECT_EQ(p["rand_num"].asInt(), 31337);
    EXPECT_EQ(p["time"].asInt(), 101500);
}

TEST_F(DownloadTest, EveryChunkCarriesTheRunningCount)
{
    // An unknown unit counts as plain bytes, so "60 X" gives a total of 60.
    const VideoInfo record = Record("60 X");
    Fakes::CloudDiskService::Download file;
    file.bytes = std::string(60, 'v');
    file.pieces = {10, 20};
    file.pieceGapMs = 300;  // each piece reaches the client on its own
    Serve(record, file);

    std::vector<Chunk> chunks;
    DownloadHelper helper(record, kToken, kUserId, HttpHost());
    helper.SetCallback([&](char*, unsigned length, unsigned downloaded, unsigned total) {
        chunks.push_back({length, downloaded, total});
    });
    EXPECT_EQ(helper.Start(), 200);
    // Two pieces are set and the rest follows as a third: 60 - 10 - 20 = 30 bytes, with running
    // counts of 10, 30 and 60.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].downloaded, 10u);
    EXPECT_EQ(chunks[1].downloaded, 30u);
    EXPECT_EQ(chunks[2].downloaded, 60u);
    EXPECT_EQ(chunks[2].length, 30u);
    EXPECT_EQ(chunks[2].total, 60u);
}

TEST_F(DownloadTest, ErrorAnswerGivesItsResultAndNoChunks)
{
    const VideoInfo record = Record("1 M");  // not served: the service answers 404 in JSON
    int calls = 0;
    DownloadHelper helper(record, kToken, kUserId, HttpHost());
    helper.SetCallback([&](char*, unsigned, unsigned, unsigned) { ++calls; });
    EXPECT_EQ(helper.Start(), 404);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(helper.curDownloadSize(), 0u);

    DownloadHelper wrongToken(record, "not-the-token", kUserId, HttpHost());
    EXPECT_EQ(wrongToken.Start(), 401);
}

TEST_F(DownloadTest, TransferThatBreaksOffFails)
{
    const VideoInfo record = Record("1 K");
    Fakes::CloudDiskService::Download file;
    file.bytes = std::string(1024, 'c');
    file.cutMidBody = true;
    Serve(record, file);
    DownloadHelper helper(record, kToken, kUserId, HttpHost());
    EXPECT_EQ(helper.Start(), -1);
    EXPECT_LT(helper.curDownloadSize(), 1024u);

    Fakes::HttpResponse html;
    html.status = 503;
    html.contentType = "text/html";
    html.body = "<html>busy</html>";
    // The same helper is started again. The HTML body holds no JSON result, so the outcome is -1
    // and not the HTTP status 503.
    service.QueueReply("/download.php", html);
    EXPECT_EQ(helper.Start(), -1);

    Account::ECSIP closed = HttpHost();
    {
        // This service lives only inside the block. Its port is noted while it is open and has no
        // listener once the block ends.
        Fakes::CloudDiskService gone(kUserId, kToken);
        closed.port = gone.httpPort();
    }
    DownloadHelper unreachable(record, kToken, kUserId, closed);
    EXPECT_EQ(unreachable.Start(), -1);
}

TEST_F(DownloadTest, StopDuringTheTransferEndsItAsAsked)
{
    const VideoInfo record = Record("4 K");
    Fakes::CloudDiskService::Download file;
    file.bytes = std::string(4096, 's');
    file.pieces = {100, 100, 100, 100};
    // The gaps of two seconds keep the transfer running long enough for Stop to arrive after the
    // first chunk.
    file.pieceGapMs = 2000;
    Serve(record, file);

    DownloadHelper helper(record, kToken, kUserId, HttpHost());
    EXPECT_EQ(helper.Stop(), -10010);  // nothing started yet

    std::promise<void> firstChunk;
    bool signalled = false;
    helper.SetCallback([&](char*, unsigned, unsigned, unsigned) {
        // A promise can be set only once and throws on a second attempt, so later chunks must skip
        // it.
        if (!signalled) {
            signalled = true;
            firstChunk.set_value();
        }
    });
    // Start blocks, so it gets its own thread. The future is declared after the helper and the
    // promise and is destroyed before them. Its destructor waits for the thread, which keeps both
    // alive while Start uses them.
    auto result = std::async(std::launch::async, [&] { return helper.Start(); });
    ASSERT_EQ(firstChunk.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(helper.Stop(), 200);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // A stopped transfer returns 200 like a finished one. Only the byte count below tells them
    // apart.
    EXPECT_EQ(result.get(), 200);
    EXPECT_LT(helper.curDownloadSize(), 4096u);
    EXPECT_EQ(helper.Stop(), -10010);
}
