// The QR page: its picture read back by zbarimg, the poll against the fake account service
// with ticks sent straight to the window, and the hand-over it ends in.
#include "LoginViewFixture.h"

#include "CompositeWidget.h"
#include "QRCodeImage.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using LoginTest::U;

namespace {

constexpr int kQuietModules = 4;
constexpr int kScale = 8;

// The text zbarimg reads from picture, given a quiet zone and scaled up as a scanner needs.
QString Scan(const QImage& picture, const QString& folder)
{
    const int side = (picture.width() + 2 * kQuietModules) * kScale;
    QImage framed(side, side, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(QRect(kQuietModules * kScale, kQuietModules * kScale, picture.width() * kScale,
                            picture.height() * kScale),
                      picture);
    painter.end();
    const QString path = folder + "/qr.png";
    if (!framed.save(path))
        return {};
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", path});
    if (!zbar.waitForFinished(20000))
        return {};
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

class QRCodePageTest : public LoginViewFixture {
protected:
    // Opens the window and waits for the first code.
    void OpenWithCode()
    {
        Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->QRPanelIndex() == LoginView::QRShown; }, LoginTest::kDeadlineMs));
        key = service->LastQrKey();
        ASSERT_FALSE(key.empty());
    }

    // Sends the poll's tick and waits for the answer to come back as the given count.
    void Poll(int answers)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->QRPollTimerId() != 0; }, LoginTest::kDeadlineMs)) << answers;
        Tick(view->QRPollTimerId());
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->QRPollCount() >= answers; }, LoginTest::kDeadlineMs))
            << answers;
    }

    // Checks of a known key that reached the fake.
    int Checks() const
    {
        int count = 0;
        for (const auto& request : service->Requests())
            count += request.suffix == "qrcode/check" && !request.body.get("key", "").asString().empty();
        return count;
    }

    // The QR icon of the log-in page that shows.
    QYkWidget::IButton* QrIcon() const
    {
        for (auto* button : view->findChildren<QYkWidget::IButton*>())
            if (button->isVisible() && button->width() == 38)
                return button;
        return nullptr;
    }

    std::string key;
};

TEST_F(QRCodePageTest, PictureScansAsTheQrText)
{
    OpenWithCode();
    const QImage picture = view->QRPixmap().toImage();
    EXPECT_GE(picture.width(), 33);
    EXPECT_EQ(picture.width(), picture.height());
    EXPECT_EQ(Scan(picture, home.path()), "VYRLOGIN:" + QString::fromStdString(key));

    // The indexed form: white 0, black 1, and nothing but those.
    const QImage drawn = QRCodeImage::Draw("VYRLOGIN:Mixed.Case-key_42");
    ASSERT_EQ(drawn.format(), QImage::Format_Indexed8);
    EXPECT_EQ(drawn.color(0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(drawn.color(1), qRgba(0, 0, 0, 255));
    EXPECT_EQ(Scan(drawn, home.path()), "VYRLOGIN:Mixed.Case-key_42");
    // Texts no code holds, or that would reach the phone changed.
    EXPECT_TRUE(QRCodeImage::Draw(QString(3000, 'k')).isNull());
    EXPECT_TRUE(QRCodeImage::Draw(U("VYRLOGIN:键")).isNull());
    EXPECT_TRUE(QRCodeImage::Draw(QString()).isNull());
}

TEST_F(QRCodePageTest, ConfirmationOnThePhoneHandsOverWithTheQrAccount)
{
    SetIni("LoginOutType/type", 2);
    OpenWithCode();
    Poll(1);
    service->SetQrState(key, Fakes::AccountService::QrState::Scanned);
    Poll(2);
    EXPECT_EQ(exitCode, -1);
    service->ConfirmQr(key, user.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->QRPollTimerId() != 0; }, LoginTest::kDeadlineMs));
    Tick(view->QRPollTimerId());
    ASSERT_TRUE(WaitForMainProgram());
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Recorded("argv"), QString("[-M]\n[L]\n[-UI]\n[%1]\n[-LOG]\n[0]\n").arg(user.id));
    EXPECT_TRUE(Recorded("env").contains("VYR_ACCESS_TOKEN=" + QString::fromStdString(user.token) + "\n"));
    // The store as the main program found it at its start.
    EXPECT_EQ(RecordedIni("LoginUserInfo/QRuserName"), QString::number(user.id));
    EXPECT_EQ(RecordedIni("LoginOutType/type"), QString("0"));
    EXPECT_EQ(Checks(), 3);
}

TEST_F(QRCodePageTest, PollingEndsAfterThirtyAnswersAndRefreshStartsAgain)
{
    OpenWithCode();
    for (int answer = 1; answer <= 30; ++answer)
        Poll(answer);
    EXPECT_EQ(view->QRPollTimerId(), 0);
    EXPECT_EQ(view->QRPanelIndex(), LoginView::QRShown);

    // The new code's poll is the later event: no 31st check of the old code came before it.
    view->QRRefreshButton()->click();
    EXPECT_EQ(view->QRPanelIndex(), LoginView::QRLoading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->LastQrKey() != key; }, LoginTest::kDeadlineMs));
    EXPECT_EQ(view->QRPollCount(), 0);
    Poll(1);
    EXPECT_EQ(Checks(), 31);
    EXPECT_EQ(service->LastRequest("qrcode/check").body["key"].asString(), service->LastQrKey());
}

TEST_F(QRCodePageTest, ExpiredCodeEndsPollingAndStaysShown)
{
    OpenWithCode();
    service->SetQrState(key, Fakes::AccountService::QrState::Expired);
    const int timerId = view->QRPollTimerId();
    ASSERT_NE(timerId, 0);
    Tick(timerId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Lines().filter("qrCodeExpired").size() == 1; }, LoginTest::kDeadlineMs));
    EXPECT_EQ(view->QRPollTimerId(), 0);
    EXPECT_EQ(view->QRPollCount(), 0);
    EXPECT_EQ(view->QRPanelIndex(), LoginView::QRShown);
}

TEST_F(QRCodePageTest, FailedCodeRequestShowsTheFaultPanelAndRefreshAsksOnce)
{
    const struct {
        const char* name;
        std::function<void()> breakService;
    } cases[] = {
        {"refused connection", [this] { CloseService(); }},
        {"error page", [this] { service->QueueReply("qrcode/check", Fakes::AccountService::HtmlErrorPage()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakService();
        Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->QRPanelIndex() == LoginView::QRFault; }, LoginTest::kDeadlineMs));
        OpenService();
        QSignalSpy asked(view.data(), &LoginView::sigGetQRCode);
        view->QRRefreshButton()->click();
        EXPECT_EQ(view->QRPanelIndex(), LoginView::QRLoading);
        view->QRRefreshButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->QRPanelIndex() == LoginView::QRShown; }, LoginTest::kDeadlineMs));
        EXPECT_EQ(asked.count(), 1);
        Close();
    }
}

TEST_F(QRCodePageTest, AnswerDuringAPasswordLogInEndsPolling)
{
    OpenWithCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneInput()->GetCode() == "86"; }, LoginTest::kDeadlineMs));
    QrIcon()->click();
    ASSERT_EQ(view->LoginIndex(), LoginView::QRLoginPage);
    // The log-in is answered late, so the poll's answer comes while it runs.
    Fakes::HttpResponse late = Fakes::AccountService::HtmlErrorPage();
    late.delayMs = 3000;
    service->QueueReply("user/pc-login", late);
    TypePhoneLogin(kNumber, LoginTest::kPassword, false);
    view->PhoneLoginButton()->click();
    ASSERT_EQ(view->PhoneHint()->GetText(), U("登录中"));
    Poll(1);
    EXPECT_EQ(view->QRPollTimerId(), 0);
    // Back and refresh wait for the log-in too.
    view->QRBackButton()->click();
    view->QRRefreshButton()->click();
    EXPECT_EQ(view->LoginIndex(), LoginView::QRLoginPage);
    EXPECT_EQ(view->QRPanelIndex(), LoginView::QRShown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneHint()->GetText() != U("登录中"); }, LoginTest::kDeadlineMs));
    EXPECT_EQ(view->QRPollTimerId(), 0);
    EXPECT_EQ(exitCode, -1);
}

TEST_F(QRCodePageTest, BackReturnsToThePageThatOpenedIt)
{
    OpenWithCode();
    for (int page : {LoginView::MailLoginPage, LoginView::PhoneLoginPage}) {
        VisibleButton(page == LoginView::MailLoginPage ? U("邮箱登录") : U("手机号登录"))->click();
        ASSERT_EQ(view->LoginIndex(), page);
        ASSERT_NE(QrIcon(), nullptr);
        QrIcon()->click();
        EXPECT_EQ(view->LoginIndex(), LoginView::QRLoginPage);
        view->QRBackButton()->click();
        EXPECT_EQ(view->LoginIndex(), page);
    }
}

}  // namespace
