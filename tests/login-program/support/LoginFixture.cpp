/*
 * Gives each login test a running fake account service with one known user, and ends the test by
 * searching all logged lines for secrets. A test can switch the client to an address that refuses
 * connections and back again. TearDown takes passwords and keys from the recorded requests, so the
 * service has to live until its last step.
 */
#include "LoginFixture.h"

#include "utility/Config.h"

#include <QTest>

namespace LoginTest {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void Fixture::SetUp()
{
    {
        // A server that has stopped leaves a port that refuses connections.
        Fakes::AccountService gone;
        closedUrl = gone.baseUrl();
    }
    service = std::make_unique<Fakes::AccountService>();
    OpenService();
    user = service->AddUser("alice", kPassword);
    user.mobile = kPhone;
    user.email = kMail;
    service->UpdateUser(user);
    secrets << kPassword << QString::fromStdString(user.token);
}

void Fixture::TearDown()
{
    // Every request carried the signature the service computes itself.
    EXPECT_EQ(service->SignatureFailures(), 0);
    for (const auto& request : service->Requests()) {
        // A request without the member adds an empty string, which ExpectNoSecrets skips.
        for (const char* member : {"password", "newpassword", "key"})
            secrets << QString::fromStdString(request.body.get(member, "").asString());
    }
    // With no library lines recorded, the search below would pass without having looked at the
    // library's output.
    if (!service->Requests().empty())
        EXPECT_FALSE(log.Lines().filter("suffix:").isEmpty()) << "the library's lines were not seen";
    log.ExpectNoSecrets(secrets);
    YK::Utility::Config::ClearOverrides();
    service.reset();
}

void Fixture::CloseService()
{
    YK::Utility::Config::Override("account.baseUrl", closedUrl);
}

void Fixture::OpenService()
{
    service->ConfigureClient();
}

int Fixture::Requests(const std::string& suffix) const
{
    int count = 0;
    for (const auto& request : service->Requests())
        count += request.suffix == suffix;
    return count;
}

bool Fixture::WaitFor(const QSignalSpy& spy, int count)
{
    return QTest::qWaitFor([&] { return spy.count() >= count; }, kDeadlineMs);
}

}  // namespace LoginTest
