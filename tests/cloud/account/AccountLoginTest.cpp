// Log-in, QR log-in, registration, verification codes, password reset and change, country codes.
#include "AccountFixture.h"

using Fakes::AccountService;

// Covers password and QR log-in, registration, codes, password changes and the country list, and
// compares the Account's state with what the fake service saw. The log-in calls fill an Account
// object, and UpdatePassword needs one that holds a token; the registration, code, reset and
// country calls are static and need no session. Code tests follow a fixed order: ask the service
// to send a code, read it back with SentCode, then use it. Passwords leave the client as a cipher,
// so the tests look at both the raw body and the text the service recovered from it.
TEST_F(AccountTest, LoginFillsTheSession)
{
    // Hosts and position are set before the log-in because its reply carries them; the session
    // gets them without a separate GetCloudPlaybackHost call.
    service->SetPlaybackHosts({"10.0.0.1", 8300}, {"10.0.0.2", 8301});
    service->SetUserPosition("eu");
    Account account;
    EXPECT_FALSE(account.IsLogined());
    ExpectResponse(account.Login("alice", "Secret#123", true), 0, 0);
    EXPECT_TRUE(account.IsLogined());
    EXPECT_EQ(account.accessToken(), user.token);
    EXPECT_EQ(account.userID(), user.id);
    EXPECT_EQ(account.userName(), "alice");
    EXPECT_EQ(account.userPosition(), "eu");
    const auto hosts = account.cloudPlaybackHost();
    EXPECT_EQ(hosts[0].ip, "10.0.0.1");
    EXPECT_EQ(hosts[0].port, 8300);
    EXPECT_EQ(hosts[1].ip, "10.0.0.2");
    EXPECT_EQ(hosts[1].port, 8301);
    EXPECT_EQ(service->LastRequest("user/pc-login").body["phonetoken"].asString(), "1022");

    // The stored cipher logs in again as it is, the way the automatic log-in does.
    Account again;
    // The last argument tells Login whether the password is plain text. With false the stored
    // cipher is sent unchanged; with true it would be enciphered a second time and no longer
    // match. The equal ciphers below show that it passed through untouched.
    ExpectResponse(again.Login("alice", account.passwordEnc(), false), 0, 0);
    EXPECT_EQ(again.passwordEnc(), account.passwordEnc());
    EXPECT_EQ(again.accessToken(), user.token);
}

TEST_F(AccountTest, RefusedLoginKeepsOnlyTheAttemptedCipher)
{
    Account account;
    ExpectResponse(account.Login("alice", "wrong-pass", true), AccountService::kRefused, 21006);
    EXPECT_FALSE(account.IsLogined());
    EXPECT_EQ(account.userID(), 0);
    EXPECT_EQ(account.userName(), "");
    // The 32-character cipher of the wrong password stays in the object after the refusal, so a
    // filled passwordEnc does not mean that the log-in worked. IsLogined has to be asked for that.
    EXPECT_EQ(account.passwordEnc().size(), 32u);
    EXPECT_EQ(account.passwordEnc(), service->LastRequest("user/pc-login").body["password"].asString());
    // An unknown user gets 21005, a known user with a wrong password gets 21006.
    ExpectResponse(account.Login("nobody", "Secret#123", true), AccountService::kRefused, 21005);
}

TEST_F(AccountTest, QrFlowFromNewKeyToSession)
{
    const std::string mac = "02:42:ac:11:00:02";
    Account account;
    std::string qr;
    // The text is both input and output. Empty on the way in, it sends an empty key, which makes
    // the service issue a new one; on the way out it holds the prefix and that key, ready for the
    // next poll.
    ExpectResponse(account.QRLogin(mac, qr), Account::kQrPending, 30001);
    const std::string key = service->LastQrKey();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(qr, "VYRLOGIN:" + key);
    EXPECT_EQ(service->LastRequest("qrcode/check").body["key"].asString(), "");
    EXPECT_EQ(service->LastRequest("qrcode/check").body["mac"].asString(), mac);

    // Pending states leave the text as it is; the key goes without the prefix.
    const std::pair<AccountService::QrState, int> pending[] = {
        {AccountService::QrState::Waiting, 30003},
        {AccountService::QrState::Scanned, 30004},
        {AccountService::QrState::Expired, 30002},
    };
    // Each poll passes the same text back, and the prefix is cut off before sending. An expired
    // key is not replaced either: the call reports 30002 and leaves the text, and a new key comes
    // only with the 30001 reply.
    for (const auto& [state, code] : pending) {
        service->SetQrState(key, state);
        ExpectResponse(account.QRLogin(mac, qr), Account::kQrPending, code);
        EXPECT_EQ(qr, "VYRLOGIN:" + key);
        EXPECT_EQ(service->LastRequest("qrcode/check").body["key"].asString(), key);
        EXPECT_FALSE(account.IsLogined());
    }

    // A bare key is sent whole.
    service->SetQrState(key, AccountService::QrState::Waiting);
    // A separate copy, because the call may write to its argument and the prefixed text is needed
    // again for the confirmed poll.
    std::string bare = key;
    ExpectResponse(account.QRLogin(mac, bare), Account::kQrPending, 30003);
    EXPECT_EQ(bare, key);

    service->ConfirmQr(key, user.id);
    ExpectResponse(account.QRLogin(mac, qr), 0, 0);
    EXPECT_TRUE(account.IsLogined());
    EXPECT_EQ(account.accessToken(), user.token);
    EXPECT_EQ(account.userID(), user.id);
    // A QR log-in involves no typed name or password, so the user name becomes the decimal text of
    // the user id and the cipher stays empty. There is nothing here to repeat a password log-in
    // with.
    EXPECT_EQ(account.userName(), std::to_string(user.id));
    EXPECT_EQ(account.passwordEnc(), "");
}

TEST_F(AccountTest, QrReplyShapes)
{
    struct Case {
        const char* reply;
        const char* textAfter;
        int result;
        int errorCode;
        int userId;
        const char* userName;
    };
    // The text is rewritten for error code 30001 and kept for the others: "K3" arrives with 30002
    // and is ignored. If 30001 comes without a textual key, just the bare prefix remains. A user
    // id sent as text is read as 0, and the user name then becomes "0".
    const Case cases[] = {
        {R"({"result":10022,"error_code":30001,"key":"K2"})", "VYRLOGIN:K2", 10022, 30001, 0, ""},
        {R"({"result":10022,"error_code":30001})", "VYRLOGIN:", 10022, 30001, 0, ""},
        {R"({"result":10022,"error_code":30001,"key":77})", "VYRLOGIN:", 10022, 30001, 0, ""},
        {R"({"result":10022,"error_code":30002,"key":"K3"})", "VYRLOGIN:K1", 10022, 30002, 0, ""},
        {R"({"result":0,"error_code":0,"data":{"access_token":"t","user_id":123}})", "VYRLOGIN:K1", 0, 0, 123, "123"},
        {R"({"result":0,"error_code":0,"data":{"access_token":"t","user_id":"123"}})", "VYRLOGIN:K1", 0, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        service->QueueReply("qrcode/check", std::string(c.reply));
        Account account;
        // Set anew for each case, since the previous call may have replaced the key.
        std::string qr = "VYRLOGIN:K1";
        ExpectResponse(account.QRLogin("m", qr), c.result, c.errorCode);
        EXPECT_EQ(qr, c.textAfter) << c.reply;
        EXPECT_EQ(account.userID(), c.userId) << c.reply;
        EXPECT_EQ(account.userName(), c.userName) << c.reply;
        EXPECT_EQ(service->LastRequest("qrcode/check").body["key"].asString(), "K1");
    }
}

TEST_F(AccountTest, PhoneAndEmailRegistration)
{
    const std::string phone = "86+13800000002";
    ExpectResponse(Account::SendValidCodeReg(phone, "zh"), 0, 0);
    EXPECT_EQ(service->SentCodeLanguage(phone, "reg"), "zh");
    const std::string code = service->SentCode(phone, "reg");
    ASSERT_EQ(code.size(), 6u);
    // A wrong code is refused with 20001 but does not use up the real one, which the next line
    // registers with.
    ExpectResponse(Account::PhoneRegister("carol", "Carol#2024", phone, "000000", "cn"), 1, 20001);
    ExpectResponse(Account::PhoneRegister("carol", "Carol#2024", phone, code, "cn"), 0, 0);
    const auto carol = service->FindUser("carol");
    EXPECT_EQ(carol.mobile, phone);
    EXPECT_EQ(carol.password, "Carol#2024");  // the service read the cipher back
    EXPECT_EQ(carol.position, "cn");
    // The number now belongs to carol, so a registration code for it is refused with 21003. A
    // target that is neither a phone number nor a mail address gets 21002.
    ExpectResponse(Account::SendValidCodeReg(phone, "zh"), 1, 21003);
    ExpectResponse(Account::SendValidCodeReg("not a target", "zh"), 1, 21002);

    const std::string mail = "dave@example.org";
    ExpectResponse(Account::SendValidCodeReg(mail, "en"), 0, 0);
    // Expires the code just sent, so the right code is refused with 20002 and not with the 20001
    // of a wrong one. A fresh code has to be requested before the registration can succeed.
    service->ExpireCodes();
    ExpectResponse(Account::EmailRegister("dave", "Dave#2024", mail, service->SentCode(mail, "reg"), "us"), 1, 20002);
    ExpectResponse(Account::SendValidCodeReg(mail, "en"), 0, 0);
    ExpectResponse(Account::EmailRegister("dave", "Dave#2024", mail, service->SentCode(mail, "reg"), "us"), 0, 0);
    const auto seen = service->LastRequest("user/email-register");
    EXPECT_NE(seen.body["password"].asString(), "Dave#2024");
    EXPECT_TRUE(seen.body["validcode"].isString());
    EXPECT_EQ(service->FindUser(mail).name, "dave");
    // The address is already registered, and that is reported in preference to the made-up code.
    ExpectResponse(Account::EmailRegister("dave", "Dave#2024", mail, "123456", "us"), 1, 21003);

    Account account;
    ExpectResponse(account.Login(mail, "Dave#2024", true), 0, 0);
}

TEST_F(AccountTest, CheckCodeSendsANumber)
{
    const std::string phone = "86+13800000003";
    ASSERT_EQ(Account::SendValidCodeReg(phone, "zh").result, 0);
    const std::string code = service->SentCode(phone, "reg");
    ExpectResponse(Account::CheckValidCodeReg(phone, code), 0, 0);
    const auto seen = service->LastRequest("tool/check-code");
    // The code check sends a JSON number, whereas registration sends the same code as text. As a
    // number it loses leading zeros: "012345" would travel as 12345.
    EXPECT_TRUE(seen.body["validcode"].isInt());
    EXPECT_EQ(seen.body["validcode"].asInt(), std::stoi(code));
    EXPECT_EQ(seen.body["codetype"].asString(), "reg");
    // Picks a wrong code that is certain to differ from the real one, whatever the service
    // generated.
    ExpectResponse(Account::CheckValidCodeReg(phone, code == "111111" ? "222222" : "111111"), 1, 20001);

    // The lambda is called on the spot and returns a changed copy, which leaves the fixture's user
    // as it was. The number must be on the record first, because a reset code for an unknown
    // number is refused.
    service->UpdateUser([&] {
        auto u = user;
        u.mobile = "86+13800000004";
        return u;
    }());
    ASSERT_EQ(Account::SendValidCodeReset("86+13800000004", "zh").result, 0);
    ExpectResponse(Account::CheckValidCodeReset("86+13800000004", service->SentCode("86+13800000004", "resetpwd")),
                   0, 0);
    EXPECT_EQ(service->LastRequest("tool/check-code").body["codetype"].asString(), "resetpwd");
}

TEST_F(AccountTest, NonNumericCodeIsRefusedBeforeSending)
{
    const size_t before = service->Requests().size();
    // These texts are empty, contain something other than digits, or exceed an int: 2147483648 is
    // one above the largest 32-bit value. Since the check sends a number, none of them can be sent
    // as it stands.
    for (const std::string code : {"", "12ab", "abc", "-1", "12 3", "99999999999", "2147483648"}) {
        ExpectResponse(Account::CheckValidCodeReg("86+13800000003", code), Account::kRefused,
                       Account::kWrongValidCode);
        ExpectResponse(Account::CheckValidCodeReset("86+13800000003", code), Account::kRefused,
                       Account::kWrongValidCode);
    }
    // The refusals are made on the client with the result and code the caller also handles for a
    // wrong code. The unchanged request count proves that none of the calls reached the service.
    EXPECT_EQ(service->Requests().size(), before);
}

TEST_F(AccountTest, PasswordResetByPhoneAndEmail)
{
    auto u = user;
    u.mobile = "86+13800000005";
    u.email = "alice@example.org";
    service->UpdateUser(u);

    ExpectResponse(Account::SendValidCodeReset("86+13800000009", "zh"), 1, 21005);
    ExpectResponse(Account::SendValidCodeReset(u.mobile, "zh"), 0, 0);
    ExpectResponse(Account::ResetPasswordWithPhone(u.mobile, "000000", "Reset#111"), 1, 20001);
    ExpectResponse(Account::ResetPasswordWithPhone(u.mobile, service->SentCode(u.mobile, "resetpwd"), "Reset#111"),
                   0, 0);
    auto seen = service->LastRequest("user/reset-password");
    EXPECT_EQ(seen.body["validtype"].asString(), "mobile");
    // The service recovers the plain password into "passwords", while the body holds what was
    // really sent. Checking both shows that the cipher is readable for the service and is not the
    // plain text.
    EXPECT_EQ(seen.passwords.at("newpassword"), "Reset#111");
    EXPECT_NE(seen.body["newpassword"].asString(), "Reset#111");
    EXPECT_EQ(service->UserById(user.id).password, "Reset#111");

    ExpectResponse(Account::SendValidCodeReset(u.email, "en"), 0, 0);
    ExpectResponse(Account::ResetPasswordWithEmail(u.email, service->SentCode(u.email, "resetpwd"), "Reset#222"),
                   0, 0);
    seen = service->LastRequest("user/email-reset-password");
    // Only the phone route names its type in the body; the mail route has its own endpoint and
    // leaves validtype out.
    EXPECT_FALSE(seen.body.isMember("validtype"));
    EXPECT_EQ(service->UserById(user.id).password, "Reset#222");
    ExpectResponse(Account::ResetPasswordWithEmail("ghost@example.org", "123456", "Reset#333"), 1, 21005);

    Account account;
    ExpectResponse(account.Login("alice", "Reset#222", true), 0, 0);
}

TEST_F(AccountTest, UpdatePasswordNeedsTheOldOne)
{
    Account account = Session();
    // The wrong old password is refused with 21007 and changes nothing, since the next call still
    // succeeds with the original one.
    ExpectResponse(account.UpdatePassword("not-it", "Fresh#999"), 1, 21007);
    ExpectResponse(account.UpdatePassword("Secret#123", "Fresh#999"), 0, 0);
    const auto seen = service->LastRequest("user/update-password");
    EXPECT_EQ(seen.passwords.at("oldpassword"), "Secret#123");
    EXPECT_EQ(seen.passwords.at("newpassword"), "Fresh#999");
    EXPECT_EQ(service->UserById(user.id).password, "Fresh#999");
}

TEST_F(AccountTest, CountryCodesRefillTheSharedList)
{
    service->SetCountryCodes({{"86", "China"}, {"44", "United Kingdom"}});
    ExpectResponse(Account::GetCountryCode(), 0, 0);
    auto codes = Account::countryCode();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes.front().code, "86");
    EXPECT_EQ(codes.back().name, "United Kingdom");

    // An empty array keeps the list; odd entries give empty texts.
    service->QueueReply("tool/get-country-code", std::string(R"({"result":0,"error_code":0,"data":[]})"));
    // An empty array counts as missing data here, unlike in the device list, where it does not.
    // The stored list is kept in both.
    EXPECT_TRUE(Account::GetCountryCode().dataMissing);
    EXPECT_EQ(Account::countryCode().size(), 2u);
    service->QueueReply("tool/get-country-code",
                        std::string(R"({"result":0,"error_code":0,"data":[{"code":"1"},{"code":7,"name":"X"},3]})"));
    // A usable reply replaces the shared list and does not add to it: two entries become three,
    // not five. The bare 3 is kept as an entry, where the device list would skip it.
    ExpectResponse(Account::GetCountryCode(), 0, 0);
    codes = Account::countryCode();
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes.front().code, "1");
    EXPECT_EQ(codes.front().name, "");
    EXPECT_EQ(std::next(codes.begin())->code, "");
    EXPECT_EQ(std::next(codes.begin())->name, "X");

    service->QueueReply("tool/get-country-code", std::string(R"({"result":1,"error_code":29999,"data":[{"code":"9"}]})"));
    // The reply has a usable entry, but its result is not 0, so the data is ignored and the three
    // entries stay.
    ExpectResponse(Account::GetCountryCode(), 1, 29999);
    EXPECT_EQ(Account::countryCode().size(), 3u);
}
