// The QR log-in worker against the fake account service, driven the way the QR page drives
// it: a code request, then checks of the current QR text until the phone app confirms it.
#include "LoginFixture.h"
#include "QRLoginSystem.h"

#include <QMetaType>
#include <QTest>

#include <cstring>

using namespace LoginTest;
using QrState = Fakes::AccountService::QrState;

namespace {

const char* const kMac = "02:42:ac:11:00:02";

// The log-in window's side: its requests, and the worker's answers as it receives them.
class QRLoginView : public QObject {
    Q_OBJECT

public:
    // Each worker answer is re-emitted as a signal of this view, so the spies and the lambdas
    // below watch the view alone. The view's own request signals go the other way, which lets a
    // test ask for work by emitting, just as the page does.
    explicit QRLoginView(QRLoginSystem& worker)
    {
        connect(this, &QRLoginView::sigGetQRCode, &worker, &QRLoginSystem::GetQRCode);
        connect(this, &QRLoginView::sigCheckQRCode, &worker, &QRLoginSystem::CheckQRCode);
        connect(&worker, &QRLoginSystem::getQRCodeFinished, this, &QRLoginView::qrCode);
        connect(&worker, &QRLoginSystem::checkQRCodeFinished, this, &QRLoginView::checked);
        connect(&worker, &QRLoginSystem::qrCodeExpired, this, &QRLoginView::expired);
        connect(&worker, &QRLoginSystem::sigNetworkError, this, &QRLoginView::networkError);
        // order keeps one sequence across three signals, which separate spies cannot give. These
        // lambdas are connected before the fixture builds its spies, so once a spy has counted a
        // signal its name is already in order. expired is left out, and Check adds its count
        // separately.
        connect(this, &QRLoginView::qrCode, this, [this] { order << "qrCode"; });
        connect(this, &QRLoginView::checked, this, [this] { order << "checked"; });
        connect(this, &QRLoginView::networkError, this, [this] { order << "networkError"; });
    }

    QStringList order;

signals:
    void sigGetQRCode(QString mac);
    void sigCheckQRCode(QString mac);

    void qrCode(bool isSuc, QString key);
    void checked(bool requestSuc, bool loginSuc);
    void expired();
    void networkError(QRLoginSystem::NetWorkType type);
};

class QRLoginSystemTest : public Fixture {
protected:
    void TearDown() override
    {
        // Both sources are added before the base TearDown runs, so that it finds them in secrets.
        // LastQrKey gives just the latest key, while the spy still holds the codes that were
        // replaced during the test. The prefix is cut off there to leave the bare key.
        secrets << QString::fromStdString(service->LastQrKey());
        for (const QList<QVariant>& answer : codeSpy)
            secrets << answer.at(1).toString().mid(int(std::strlen("VYRLOGIN:")));
        Fixture::TearDown();
    }

    // A new QR code through the window's signal; the key text it answered with.
    QString NewCode()
    {
        // The count before the request is also the index of its answer: on a second call before is
        // 1, the wait is for 2 answers, and at(1) is read. When none comes, the early return keeps
        // at() from reading past the end of the spy.
        const int before = codeSpy.count();
        emit view.sigGetQRCode(kMac);
        EXPECT_TRUE(WaitFor(codeSpy, before + 1));
        if (codeSpy.count() <= before)
            return "no answer";
        EXPECT_TRUE(codeSpy.at(before).at(0).toBool());
        return codeSpy.at(before).at(1).toString();
    }

    // One check; the answers it gave, each with its arguments.
    QStringList Check()
    {
        // The sum is needed because expired is missing from order. After one NewCode it is 1, and
        // the wait ends at 2, whichever signal comes first. A networkError ends the wait too but
        // is not listed, so the result can then be empty.
        const int before = view.order.size() + expiredSpy.count();
        const int checkedBefore = checkedSpy.count();
        const int expiredBefore = expiredSpy.count();
        emit view.sigCheckQRCode(kMac);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.order.size() + expiredSpy.count() > before; }, kDeadlineMs));
        QStringList answers;
        // Starting from the earlier count leaves out the answers of previous checks. A check that
        // has answered twice by now gives two entries and fails a comparison with a one-entry
        // list.
        for (int i = checkedBefore; i < checkedSpy.count(); ++i)
            answers << QString("checked(%1, %2)").arg(int(checkedSpy.at(i).at(0).toBool())).arg(int(checkedSpy.at(i).at(1).toBool()));
        for (int i = expiredBefore; i < expiredSpy.count(); ++i)
            answers << "expired";
        return answers;
    }

    // The key text the last check sent.
    std::string CheckedKey() const { return service->LastRequest("qrcode/check").body["key"].asString(); }

    // The declaration order matters: view connects to worker in its constructor and each spy
    // attaches to view. Destruction runs the other way, so the spies go first and worker last.
    QRLoginSystem worker;
    QRLoginView view{worker};
    QSignalSpy codeSpy{&view, &QRLoginView::qrCode};
    QSignalSpy checkedSpy{&view, &QRLoginView::checked};
    QSignalSpy expiredSpy{&view, &QRLoginView::expired};
    QSignalSpy networkSpy{&view, &QRLoginView::networkError};
};

TEST(QRLoginWorkerTypes, NetWorkTypeIsRegisteredUnderBothNames)
{
    QRLoginSystem worker;
    // type() looks the name up at run time and gives UnknownType for one that was not registered.
    // A queued connection can carry the enum as an argument only when Qt knows its type.
    EXPECT_NE(QMetaType::type("QRLoginSystem::NetWorkType"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("QRLoginSystem::NetWorkType&"), QMetaType::UnknownType);
    EXPECT_EQ(int(QRLoginSystem::QRCodeType), 0);
    EXPECT_EQ(int(QRLoginSystem::QRCheckType), 1);
}

TEST_F(QRLoginSystemTest, TheKeyTextIsThePrefixAndTheServiceKey)
{
    const QString key = NewCode();
    EXPECT_EQ(key.toStdString(), "VYRLOGIN:" + service->LastQrKey());
    // A code request goes to the same path as a check. Here its key reads empty, while a check
    // sends the current key.
    const auto request = service->LastRequest("qrcode/check");
    EXPECT_EQ(request.body["mac"].asString(), kMac);
    EXPECT_EQ(request.body["key"].asString(), "");
    EXPECT_TRUE(log.Lines().contains("GetQRCode success"));

    // A new code replaces the current one.
    const QString second = NewCode();
    EXPECT_NE(second, key);
    Check();
    // The check sends the service's bare key, so the prefix is put back before the comparison with
    // the text the page was given.
    EXPECT_EQ("VYRLOGIN:" + CheckedKey(), second.toStdString());
}

TEST_F(QRLoginSystemTest, ChecksFollowTheStateOfTheCode)
{
    NewCode();
    const std::string key = service->LastQrKey();
    const QStringList waiting{"checked(1, 0)"};
    EXPECT_EQ(Check(), waiting);
    EXPECT_EQ(CheckedKey(), key);
    EXPECT_EQ(Check(), waiting);  // again and again while waiting
    service->SetQrState(key, QrState::Scanned);
    // Scanned alone is still pending: the page gets the same answer as before the scan and goes on
    // checking.
    EXPECT_EQ(Check(), waiting);
    service->SetQrState(key, QrState::Expired);
    // Expiry comes as its own signal, with no checked beside it, and does not count as a network
    // error.
    EXPECT_EQ(Check(), QStringList{"expired"});
    EXPECT_TRUE(log.Lines().contains("QRCODE_EXPIRED"));
    EXPECT_EQ(networkSpy.count(), 0);
}

TEST_F(QRLoginSystemTest, ConfirmationLogsInWithTheUserIdAsName)
{
    NewCode();
    service->ConfirmQr(service->LastQrKey(), user.id);
    EXPECT_EQ(Check(), QStringList{"checked(1, 1)"});
    EXPECT_EQ(worker.GetAccessToken().toStdString(), user.token);
    EXPECT_EQ(worker.GetUserId(), QString::number(user.id));
    // No name is typed in a QR log-in, so the id as decimal text serves as both the id and the
    // name.
    EXPECT_EQ(worker.GetUserName(), QString::number(user.id));
    EXPECT_TRUE(log.Lines().contains("CheckQRCode success"));
}

TEST_F(QRLoginSystemTest, UnnamedPendingStateAndRefusalsEndTheCheck)
{
    NewCode();
    const std::string key = service->LastQrKey();
    const QStringList failed{"checked(0, 0)"};
    // A pending state without a name must not leave the page polling for ever.
    service->QueueReply("qrcode/check", R"({"result": 10022, "error_code": 30099})");
    EXPECT_EQ(Check(), failed);
    // A new key offered by a check is not taken: the page shows the current one.
    service->QueueReply("qrcode/check", R"({"result": 10022, "error_code": 30001, "key": "other"})");
    EXPECT_EQ(Check(), failed);
    // An HTML page is an answer that cannot be used, so the check fails without a networkError;
    // the count at the end covers all the replies queued here.
    service->QueueReply("qrcode/check", Fakes::AccountService::HtmlErrorPage(502));
    EXPECT_EQ(Check(), failed);
    // A confirmation without a session has no token to hand on.
    service->QueueReply("qrcode/check", R"({"result": 0, "error_code": 0})");
    EXPECT_EQ(Check(), failed);
    EXPECT_TRUE(worker.GetAccessToken().isEmpty());
    // The queued replies are used up, so the service answers from its own state again. The code is
    // still pending under the same key, which shows that none of the failures dropped or replaced
    // it.
    EXPECT_EQ(Check(), QStringList{"checked(1, 0)"});
    EXPECT_EQ(CheckedKey(), key);
    EXPECT_EQ(networkSpy.count(), 0);
    EXPECT_TRUE(log.Lines().contains("CheckQRCode failed"));
}

TEST_F(QRLoginSystemTest, RefusedCodeRequestKeepsTheCurrentCode)
{
    NewCode();
    const std::string key = service->LastQrKey();
    // Code requests and checks share this path, so the refusal meets the code request emitted
    // next.
    service->QueueReply("qrcode/check", R"({"result": 1, "error_code": 29999})");
    emit view.sigGetQRCode(kMac);
    ASSERT_TRUE(WaitFor(codeSpy, 2));
    EXPECT_EQ(codeSpy.at(1), (QList<QVariant>{false, QString()}));
    EXPECT_TRUE(log.Lines().contains("GetQRCode failed"));
    // The answer does not matter here; the check is made so that there is a request whose key can
    // be read.
    Check();
    EXPECT_EQ(CheckedKey(), key);
    EXPECT_EQ(networkSpy.count(), 0);
}

TEST_F(QRLoginSystemTest, NoAnswerGivesTheNetworkErrorThenTheFailure)
{
    // The code is fetched while the service still runs, so that the later check has a key to send.
    // It also accounts for the first "qrCode" in the expected order.
    NewCode();
    CloseService();
    emit view.sigGetQRCode(kMac);
    emit view.sigCheckQRCode(kMac);
    // checked is the last signal expected of the two requests, so waiting for it alone covers the
    // others. In each pair networkError comes before the failed answer.
    ASSERT_TRUE(WaitFor(checkedSpy, 1));
    EXPECT_EQ(view.order, QStringList({"qrCode", "networkError", "qrCode", "networkError", "checked"}));
    ASSERT_EQ(networkSpy.count(), 2);
    EXPECT_EQ(networkSpy.at(0).at(0).value<QRLoginSystem::NetWorkType>(), QRLoginSystem::QRCodeType);
    EXPECT_EQ(networkSpy.at(1).at(0).value<QRLoginSystem::NetWorkType>(), QRLoginSystem::QRCheckType);
    EXPECT_EQ(codeSpy.at(1), (QList<QVariant>{false, QString()}));
    EXPECT_EQ(checkedSpy.at(0), (QList<QVariant>{false, false}));
}

}  // namespace

#include "QRLoginSystemTest.moc"
