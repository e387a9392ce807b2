/*
 * Checks how the thumbnail helper asks for a time bucket and decodes the encrypted reply. Requests
 * go to the fake service, which answers with its own encrypted map or with a reply queued by the
 * test. Replies encrypted by the openssl command line check the decoding independently of the
 * fake's own code. The result code is 200 on success, and otherwise a negative code or the
 * service's own result.
 */
#include "CloudDiskFixture.h"
#include "FakeCrypto.h"
#include "clouddisk/ThumbnailsHelper.h"

#include <QByteArray>
#include <QProcess>

using namespace YK::Protocol::CloudDisk;

namespace {

constexpr const char* kKey = "Thumb#Key#0123456789abcdef";

QByteArray Hex(const std::string& bytes)
{
    return QByteArray(bytes.data(), static_cast<int>(bytes.size())).toHex();
}

// The map as the image service would send it, encrypted by the openssl command line.
std::string OpensslEncrypted(const std::string& key, const std::string& plain)
{
    // The key is the first 16 bytes of the given text, and the IV is 16 characters from the middle
    // of its MD5 hex digits, used as text.
    const std::string iv = Fakes::Md5Hex(key).substr(8, 16);
    QProcess openssl;
    // With -A the Base64 comes out on one line, so it can stand inside a JSON string.
    openssl.start("openssl", {"enc", "-aes-128-cbc", "-K", Hex(key.substr(0, 16)), "-iv", Hex(iv), "-base64", "-A"});
    openssl.write(plain.data(), static_cast<qint64>(plain.size()));
    // openssl reads until its input ends, so without this the wait below would time out.
    openssl.closeWriteChannel();
    EXPECT_TRUE(openssl.waitForFinished(10000));
    EXPECT_EQ(openssl.exitCode(), 0);
    return openssl.readAllStandardOutput().trimmed().toStdString();
}

}  // namespace

class ThumbnailsTest : public CloudDiskTest {};

TEST_F(ThumbnailsTest, BucketGoesAsTwoDigitTextWithTheKey)
{
    ThumbnailsHelper helper(kKey, HttpHost());
    std::map<int, std::string> urls;
    for (const int bucket : {3, 12}) {
        EXPECT_EQ(helper.GetThumbnails(urls, bucket), 200);
    }
    const auto requests = service.Requests("/image.php");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].param["time_bucket"].asString(), "03");
    EXPECT_EQ(requests[1].param["time_bucket"].asString(), "12");
    // The # signs must arrive too; left unescaped in a URL, the first would cut the key short.
    EXPECT_EQ(requests[0].param["key"].asString(), kKey);
}

TEST_F(ThumbnailsTest, ServedMapDecryptsToItsIdsAndAddresses)
{
    const std::map<int, std::string> served = {{4, "http://127.0.0.1/t/4.jpg"}, {9, "http://127.0.0.1/t/9.jpg"},
                                               {17, "http://127.0.0.1/t/17.jpg"}};
    service.SetThumbnails(kKey, 5, served);
    std::map<int, std::string> urls{{1, "old"}};
    EXPECT_EQ(ThumbnailsHelper(kKey, HttpHost()).GetThumbnails(urls, 5), 200);
    // The old entry with id 1 is gone: the map is replaced, not added to.
    EXPECT_EQ(urls, served);

    EXPECT_EQ(ThumbnailsHelper(kKey, HttpHost()).GetThumbnails(urls, 6), 200);  // count 0
    EXPECT_TRUE(urls.empty());
}

TEST_F(ThumbnailsTest, MapEncryptedByOpensslCommandLineDecodes)
{
    const std::string plain =
        R"({"count": 2, "data": [{"id": 31, "url": "http://h/31.jpg"}, {"id": 30, "url": "http://h/30.jpg"}]})";
    // The entries are sent as 31, 30, but the map orders them by id.
    service.QueueReply("/image.php", R"({"result": 200, "data": ")" + OpensslEncrypted(kKey, plain) + R"("})");
    std::map<int, std::string> urls;
    EXPECT_EQ(ThumbnailsHelper(kKey, HttpHost()).GetThumbnails(urls, 0), 200);
    EXPECT_EQ(urls, (std::map<int, std::string>{{30, "http://h/30.jpg"}, {31, "http://h/31.jpg"}}));
}

TEST_F(ThumbnailsTest, BadRepliesGiveTheirCodes)
{
    // 20 bytes are valid Base64 but no whole number of 16-byte AES blocks.
    const std::string twentyBytes = Fakes::Base64Encode(std::string(20, 'x'));
    const std::string notJsonInside = OpensslEncrypted(kKey, "not json at all");
    const std::string noCount = OpensslEncrypted(kKey, R"({"data": []})");
    // Data that cannot be decoded, or decodes to something unusable, gives -2, as does a body that
    // is not JSON. A missing or wrongly typed field gives -3, so the text "200" is not accepted as
    // a result. Any other result number, like 404, is passed through.
    const std::vector<std::pair<std::string, int>> cases = {
        {R"({"result": 200, "data": "@@@"})", -2},
        {R"({"result": 200, "data": ")" + twentyBytes + R"("})", -2},
        {R"({"result": 200, "data": ")" + notJsonInside + R"("})", -2},
        {R"({"result": 200, "data": ")" + noCount + R"("})", -2},
        {R"({"result": 200})", -3},
        {R"({"result": 200, "data": [1]})", -3},
        {R"({"data": "x"})", -3},
        {R"({"result": "200"})", -3},
        {R"({"result": 404})", 404},
        {"<html>502</html>", -2},
    };
    for (const auto& [body, expected] : cases) {
        service.QueueReply("/image.php", body);
        std::map<int, std::string> urls;
        EXPECT_EQ(ThumbnailsHelper(kKey, HttpHost()).GetThumbnails(urls, 1), expected) << body;
        EXPECT_TRUE(urls.empty());
    }
}

TEST_F(ThumbnailsTest, KeyShorterThanSixteenBytesIsNotUsed)
{
    service.QueueReply("/image.php", R"({"result": 200, "data": ")" + OpensslEncrypted(kKey, R"({"count": 0})") + R"("})");
    std::map<int, std::string> urls;
    // The reply would decode under kKey, but five bytes cannot supply the 16 that the key needs,
    // which gives -2 as for undecodable data.
    EXPECT_EQ(ThumbnailsHelper("short", HttpHost()).GetThumbnails(urls, 1), -2);
}
