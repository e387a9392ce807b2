// What every call shares: signed body, password cipher, transport failures, presets, log hook.
#include "AccountFixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Collects what the command writes to standard output, in blocks of up to 256 bytes until fread
// returns 0. A pipe that can't be opened gives an empty text. The exit status of the command is
// not passed on, so a caller can judge success only by the text.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The reference cipher: the openssl command line, AES-128-ECB with its default PKCS#7 padding.
std::string OpensslCipherHex(const std::string& keyText, const std::string& plain)
{
    // The cipher uses only the first 16 bytes of the key text, written as 32 hex digits for the -K
    // option. The loop variable is unsigned because a negative char would be widened and print as
    // "ffffff..", which the three-byte buffer would cut to "ff".
    std::string keyHex;
    char digits[3];
    for (unsigned char c : keyText.substr(0, 16)) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        keyHex += digits;
    }
    char path[] = "/tmp/account_plainXXXXXX";
    // mkstemp creates the file and writes the chosen name over the X's, so path has to be a
    // writable array and not a pointer to a literal.
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    // The stream is a temporary and closes at the end of this statement, so the whole plain text
    // is on disk before openssl opens the file.
    std::ofstream(path, std::ios::binary) << plain;
    // The -v option makes od print repeated lines in full instead of replacing them by an
    // asterisk, and tr joins the bytes into one run of lower-case hex.
    const std::string out = RunCommand("openssl enc -aes-128-ecb -K " + keyHex + " -in " + path
                                       + " | od -An -v -tx1 | tr -d ' \\n'");
    ::close(fd);
    ::unlink(path);
    return out;
}

// A loopback port on which nobody listens.
int ClosedPort()
{
    // The address keeps port 0, so bind lets the system pick a free port and getsockname reads it
    // back. The socket never listens and is closed before the return, so a connection to that port
    // is refused unless another process takes it in the meantime.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(AccountTest, PasswordCipherEqualsOpensslOutput)
{
    // 16 bytes get a whole block of padding; the UTF-8 one is longer in bytes than in letters.
    for (const std::string password : {"Secret#123", "exactly16bytes!!", "", "Пароль-долгий-2024"}) {
        // Login is made for its side effects here: it fills passwordEnc and sends the request that
        // the service records.
        Account account;
        account.Login("alice", password, true);
        const std::string expected = OpensslCipherHex(service->settings().passwordKey, password);
        // An empty text means that the openssl command gave nothing. Stopping here tells that
        // apart from a wrong cipher.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(account.passwordEnc(), expected) << password;
        // The padding adds 1 to 16 bytes, and a byte takes two hex digits. "Secret#123" has 10
        // bytes and gives (0 + 1) * 32 = 32 digits, the empty password also 32. The 16-byte one
        // gives 64, as does the Cyrillic one with 18 characters in 30 bytes.
        EXPECT_EQ(account.passwordEnc().size(), (password.size() / 16 + 1) * 32) << password;
        // The service read back the same password from the wire.
        EXPECT_EQ(service->LastRequest("user/pc-login").passwords.at("password"), password);
    }
}

TEST_F(AccountTest, SignedTextSortsKeysByBytes)
{
    Account::PhoneRegister("bob", "Passw0rd!", "86+13800000001", "123456", "cn");
    const auto seen = service->LastRequest("user/register");
    const std::string ts = seen.body["timestamp"].asString();
    // The underscore (0x5F) sorts before "n" (0x6E), so user_position comes before username. The
    // password enters in its enciphered form as sent in the body, the plus sign stays unescaped,
    // and the signing text follows the last value without a separator.
    EXPECT_EQ(seen.signedText, "mobile=86+13800000001&password=" + seen.body["password"].asString()
                                   + "&timestamp=" + ts + "&user_position=cn&username=bob&validcode=123456"
                                   + service->settings().signText);
    EXPECT_EQ(seen.passwords.at("password"), "Passw0rd!");
    EXPECT_TRUE(seen.signatureOk);
}

TEST_F(AccountTest, BodyCarriesNumbersAsNumbersInStyledLayout)
{
    Account account = Session();
    account.UnbindDevice(4711);
    const auto seen = service->LastRequest("device/unbind");
    // The number 4711 is signed as its decimal text, although the body carries it as a JSON
    // integer.
    EXPECT_EQ(seen.signedText, "accesstoken=" + user.token + "&deviceid=4711&timestamp="
                                   + seen.body["timestamp"].asString() + service->settings().signText);
    EXPECT_TRUE(seen.body["deviceid"].isInt());
    EXPECT_TRUE(seen.body["timestamp"].isString());
    EXPECT_TRUE(seen.body["sign"].isString());
    EXPECT_EQ(seen.body["sign"].asString().size(), 32u);
    const long long now = static_cast<long long>(std::time(nullptr));
    // The five seconds allow for the time that passes between building the request and this check.
    EXPECT_NEAR(std::stoll(seen.body["timestamp"].asString()), now, 5);
    // rfind with position 0 tests for a prefix. The keys are sorted, so accesstoken is the first
    // member, indented by three spaces.
    EXPECT_EQ(seen.rawBody.rfind("{\n   \"accesstoken\" : ", 0), 0u) << seen.rawBody;
    EXPECT_EQ(seen.rawBody.back(), '\n');
    EXPECT_NE(seen.contentType.find("application/json"), std::string::npos);
}

TEST_F(AccountTest, WrongSigningTextIsRefusedByTheService)
{
    // Only the client's signing text changes. The service goes on checking with its own, so the
    // signatures can't agree.
    YK::Utility::Config::Override("account.signText", "NotTheText");
    Account account;
    ExpectResponse(account.Login("alice", "Secret#123", true), Account::kRefused, 29999);
    EXPECT_FALSE(account.IsLogined());
    EXPECT_EQ(service->SignatureFailures(), 1);
    service->ClearRequests();
}

TEST_F(AccountTest, ClosedPortGivesNoReplyAndKeepsState)
{
    // The override comes before the first Account is made, so each call in this test goes to the
    // closed port.
    YK::Utility::Config::Override("account.baseUrl", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    Account account = Session();
    // Without a reply both codes are -1. A reply that arrives but can't be read gives 10099 and
    // 29999 instead, as the test of the presets shows.
    ExpectResponse(account.GetDeviceList(), -1, -1);
    ExpectResponse(account.GetDiskHost(), -1, -1);
    EXPECT_EQ(account.diskBucketIndex(), -1);
    EXPECT_EQ(account.accessToken(), user.token);

    Account fresh;
    ExpectResponse(fresh.Login("alice", "Secret#123", true), -1, -1);
    EXPECT_FALSE(fresh.IsLogined());
    EXPECT_EQ(fresh.passwordEnc().size(), 32u);  // the attempt's cipher stays
}

TEST_F(AccountTest, UnreadableRepliesGiveThePresets)
{
    // Replies are used up in the order they are queued, one for each Login, so this order must
    // match the table of expected codes below.
    service->QueueReply("user/pc-login", Fakes::AccountService::HtmlErrorPage(502));
    service->QueueReply("user/pc-login", Fakes::AccountService::MalformedJson());
    service->QueueReply("user/pc-login", std::string(R"([0, 1])"));
    service->QueueReply("user/pc-login", std::string(R"({"result": 0})"));
    service->QueueReply("user/pc-login", std::string(R"({"result": "0", "error_code": [1]})"));
    // Brackets nested 2000 deep exceed JsonCpp's default limit of 1000 levels, which it reports by
    // throwing. Login has to turn that into the presets too.
    service->QueueReply("user/pc-login", std::string(2000, '[') + std::string(2000, ']'));
    // Each code falls back to its preset on its own. {"result": 0} keeps the 0 and gets 29999 for
    // the missing error code, while "0" as text is not taken as a number and gives 10099.
    const std::pair<int, int> expected[] = {
        {10099, 29999}, {10099, 29999}, {10099, 29999}, {0, 29999}, {10099, 29999}, {10099, 29999},
    };
    // A new Account for each reply keeps the state of one attempt out of the next.
    for (const auto& [result, errorCode] : expected) {
        Account account;
        ExpectResponse(account.Login("alice", "Secret#123", true), result, errorCode);
        EXPECT_FALSE(account.IsLogined());
    }
}

TEST_F(AccountTest, LogHookNeverSeesSecrets)
{
    std::vector<std::string> lines;
    Account::SetLogoutFunc([&lines](const std::string& line) { lines.push_back(line); });

    Account account;
    ASSERT_EQ(account.Login("alice", "Secret#123", true).result, 0);
    account.UpdatePassword("Secret#123", "Newer#4567");
    account.BindDevice(7, "admin", "camPass77", "door");
    YK::Protocol::Device::Info info;
    info.id = 8;
    info.password = "camPass88";
    account.BindDevices({info});
    account.GetDeviceList();
    Account::CheckValidCodeReg("86+13800000001", "864213579");
    std::string qr;
    Account qrAccount;
    qrAccount.QRLogin("00:11:22:33:44:55", qr);
    qrAccount.QRLogin("00:11:22:33:44:55", qr);
    // The reply ends inside the token's text and so is not valid JSON. The token still has to be
    // hidden when the raw reply is logged.
    service->QueueReply("user/pc-login", std::string(R"({"result":0,"data":{"access_token":"LEAKYTOKEN99)"));
    Account cut;
    cut.Login("alice", "Secret#123", true);

    // The list holds secrets in plain, enciphered and Base64 form, because a log line could carry
    // any of these.
    std::vector<std::string> secrets = {"Secret#123", "Newer#4567", "camPass77", "camPass88", "864213579",
                                        "LEAKYTOKEN99", user.token, account.passwordEnc(),
                                        service->LastQrKey(), "Y2FtUGFzczc3", "Y2FtUGFzczg4" /* Base64 of both */};
    // Signatures and enciphered passwords differ from request to request, so they are taken from
    // what the service received. Only string members are added: a missing one would become an
    // empty text, which find reports in every line.
    for (const auto& seen : service->Requests()) {
        secrets.push_back(seen.body["sign"].asString());
        for (const char* key : {"oldpassword", "newpassword", "devicepassword"})
            if (seen.body[key].isString())
                secrets.push_back(seen.body[key].asString());
    }
    // Nine calls are made above, counting both QR logins and the cut reply, and each logs its
    // request and its response: 9 * 2 = 18 lines.
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines.front().rfind("suffix:user/pc-login _param:", 0), 0u);
    EXPECT_EQ(lines[1].rfind("_responseStr:", 0), 0u);
    for (const auto& line : lines)
        for (const auto& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
}

TEST_F(AccountTest, SecretNamesAreMatchedInAnyCase)
{
    std::vector<std::string> lines;
    Account::SetLogoutFunc([&lines](const std::string& line) { lines.push_back(line); });
    // A whole reply is blanked member by member; a cut one by pattern.
    service->QueueReply("user/pc-login",
                        std::string(R"({"result":0,"data":{"AccessToken":"MIXEDCASE1","PassWord":"MIXEDCASE2","SIGN":"MIXEDCASE5"}})"));
    service->QueueReply("user/pc-login", std::string(R"({"result":0,"data":{"Access_Token":"MIXEDCASE3","Key":"MIXEDCASE4)"));
    // Each login uses up one of the two queued replies.
    for (int i = 0; i < 2; ++i) {
        Account account;
        account.Login("alice", "Secret#123", true);
    }
    // The hook is static and refers to the local vector, so it is removed before that vector goes
    // away.
    Account::SetLogoutFunc({});

    // Two logins with a request line and a response line each give at least four. Without this
    // check an unused hook would pass the test.
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) {
        for (const char* secret : {"MIXEDCASE1", "MIXEDCASE2", "MIXEDCASE3", "MIXEDCASE4", "MIXEDCASE5"})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
    }
}
