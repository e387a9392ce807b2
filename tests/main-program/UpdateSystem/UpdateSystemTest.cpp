// The update worker driven like the main window drives it: its signal queued onto the worker.
#include "DebugLog.h"
#include "UpdateService.h"
#include "UpdateSystem.h"
#include "utility/Config.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Upper limit for one answer, so that a lost answer fails the test instead of hanging it.
constexpr int kDeadlineMs = 20000;

// Plays the main window's part: it sends the check signal and is the context object in which the
// answers arrive.
class WindowSignals : public QObject {
    Q_OBJECT

signals:
    void sigCheckUpdate();
};

class UpdateSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = std::make_unique<Fakes::UpdateService>();
        service->ConfigureClient();
        worker = std::make_unique<UpdateSystem>();
        QObject::connect(&window, &WindowSignals::sigCheckUpdate, worker.get(), &UpdateSystem::CheckeUpdate);
        // With the window as context, the lambda runs in the window's thread while that thread
        // processes events. The answers list therefore needs no lock, but it fills only while the
        // test waits in an event loop.
        QObject::connect(worker.get(), &UpdateSystem::sigCheckeUpdateFinish, &window,
                         [this](bool isCheck, const QString& url) { answers.emplace_back(isCheck, url); });
    }

    void TearDown() override
    {
        // The worker goes first, so that it is gone before the configuration and the service it
        // relies on.
        worker.reset();
        YK::Utility::Config::ClearOverrides();
        service.reset();
    }

    // Sends one request and runs the event loop until the number of answers grows. The count is
    // taken before the signal, so an earlier check's answer cannot be mistaken for this one.
    std::pair<bool, QString> Check()
    {
        const std::size_t before = answers.size();
        emit window.sigCheckUpdate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.size() > before; }, kDeadlineMs));
        // Exactly one answer per request; a second one that has arrived by now fails here.
        EXPECT_EQ(answers.size(), before + 1);
        return answers.empty() ? std::make_pair(false, QString("no answer")) : answers.back();
    }

    std::unique_ptr<Fakes::UpdateService> service;
    WindowSignals window;
    std::unique_ptr<UpdateSystem> worker;
    std::vector<std::pair<bool, QString>> answers;
};

TEST_F(UpdateSystemTest, OfferReachesTheWindow)
{
    service->SetReply(Fakes::UpdateService::Offer("新版本", "New version", "https://a.invalid/Vyr-2.exe"));
    // The request's time stamp is in whole seconds, so the two clock readings around the check
    // bound it inclusively.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(Check(), std::make_pair(true, QString("https://a.invalid/Vyr-2.exe")));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const auto seen = service->LastRequest();
    EXPECT_TRUE(seen.signatureOk);
    EXPECT_EQ(seen.body["app_id"].asInt(), 1240);
    EXPECT_EQ(seen.body["app_version"].asInt(), 1);
    EXPECT_EQ(seen.body["app_name"].asString(), "VYR");
    EXPECT_EQ(seen.body["type"].asInt(), 1);
    EXPECT_GE(seen.body["timestamp"].asInt64(), before);
    EXPECT_LE(seen.body["timestamp"].asInt64(), after);
}

// The window gets the same answer for each kind of failure, false with an empty address; only the
// log line tells them apart. A service code is logged as it is, while replies that cannot be used
// are logged as -1.
TEST_F(UpdateSystemTest, FailedChecksLogNotCheckAndPassNoAddress)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* line;
    };
    const Case cases[] = {
        {"service code 3", R"({"result": 3})", "not check 3"},
        {"local file", Fakes::UpdateService::Offer("a", "b", "file:///bin/sh"), "not check -1"},
        {"not JSON", "<html></html>", "not check -1"},
        {"offer without url", R"({"result": 0, "data": {"description_cn": "a", "description_en": "b"}})",
         "not check -1"},
        {"empty reply", "", "not check -1"},
    };
    DebugLog log;
    for (const Case& c : cases) {
        service->SetReply(c.reply);
        EXPECT_EQ(Check(), std::make_pair(false, QString())) << c.name;
        // The log keeps growing over the cases, so the newest matching line is the one compared.
        EXPECT_EQ(log.Lines().filter("not check").last(), c.line) << c.name;
    }
    // Neither the signing text nor the signed parameter reaches the log.
    const QString all = log.Lines().join('\n');
    EXPECT_FALSE(all.contains(QString::fromStdString(service->settings().signText)));
    // The parameter and signature compared are those of the last case's request, while the signing
    // text is the same for all cases.
    EXPECT_FALSE(all.contains(QString::fromStdString(service->LastRequest().param)));
    EXPECT_FALSE(all.contains(QString::fromStdString(service->LastRequest().expectedSign)));
}

// With the service gone the request fails, yet the window sees only an ordinary negative answer.
// TearDown resets the empty pointer again, which does nothing.
TEST_F(UpdateSystemTest, NoServiceLooksLikeNoNewVersion)
{
    service.reset();
    DebugLog log;
    EXPECT_EQ(Check(), std::make_pair(false, QString()));
    EXPECT_TRUE(log.Lines().contains("not check -1"));
}

}  // namespace

#include "UpdateSystemTest.moc"
