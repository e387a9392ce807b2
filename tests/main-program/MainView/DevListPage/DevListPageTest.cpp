/*
 * Opens real main windows against an in-process account service and checks how the device list is
 * built, searched, collapsed, refreshed and kept when the account answers badly. Tests either
 * commit groups through the list worker or let the account's list fill them, then read the page,
 * the settings store or the service's request log. Work finishes asynchronously, so most checks
 * wait on a condition or a signal first. The nickname map and the refresh interval outlive a
 * window, which is why the fixture resets them, and anything meant to affect a window's start is
 * set before it is opened.
 */
#include "FrameFixture.h"

#include "DevListTestData.h"

#include "AccountService.h"
#include "DevListWidget.h"
#include "DevStateSystem.h"
#include "GroupWidget.h"
#include "NicknameMap.h"
#include "ReLoginView.h"
#include "TextHintWidget.h"
#include "widgets/IButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

#include <mutex>

using YK::Protocol::Device::Info;
using YK::Protocol::Device::LoginHelper;

namespace {

// An upper limit only: a wait returns as soon as its condition holds, so the full 20 seconds are
// spent only by a failing test.
constexpr int kWaitMs = 20000;

using DevListTestData::AccountRequests;
using DevListTestData::Device;
using DevListTestData::Group;

}  // namespace

// Each test gets its own service and user, while the nickname map is global and must be touched
// only under g_devListLock.
class DevListPageTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // Done before any window exists, so that the requests of a window's start already go to
        // this service.
        service.ConfigureClient();
        user = service.AddUser("alice", "Secret#1");
        std::lock_guard<std::mutex> guard(g_devListLock);
        g_nicknameMap.clear();
    }

    void TearDown() override
    {
        // The window goes first, so that it cannot use the map or the interval while they are
        // being reset.
        FrameFixture::TearDown();
        // The interval is static and some tests lower it to 50 ms; without this, later tests would
        // inherit the fast cycle.
        MainView::SetDevRefreshInterval(30000);
        std::lock_guard<std::mutex> guard(g_devListLock);
        g_nicknameMap.clear();
    }

    MainView* OpenUser() { return Open(user.id, QString::fromStdString(user.token)); }

    // Commits groups through the list worker, as the page's own commits do.
    void Commit(const QList<DevListSystem::Group>& groups)
    {
        view->DevLists()->setDevList(groups);
        // Waits for the number of groups only and does not compare their contents. A failed
        // assertion here leaves just this helper, and the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->DevGroups().size() == groups.size(); }, kWaitMs));
    }

    Fakes::AccountService service;
    Fakes::AccountService::User user;
};

// Page 1 is the hint for an empty list and page 0 the tree. One user group is enough to show the
// tree, even when no group holds a device.
TEST_F(DevListPageTest, RebuildShowsEmptyPageTreeOrOnlineCount)
{
    struct Case {
        const char* name;
        int language;
        QList<DevListSystem::Group> groups;
        QList<int> online;
        int page;
        QString groupZero;
    };
    const QList<Case> cases = {
        {"empty store", 0, {Group("所有设备", {})}, {}, 1, QString()},
        {"user group without devices", 0, {Group("所有设备", {}), Group("Garden", {})}, {}, 0, QString()},
        {"english, two of three online", 2, {Group("x", {11, 12, 13}), Group("Garden", {12})}, {11, 13}, 0,
         "All Devices(2/3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the window is opened, so that it starts in the case's language.
        SetIni("AppLanguage/language", c.language);
        MainView* v = Open(0);
        for (int id : c.online) {
            LoginHelper::DeviceStat state;
            state.state = 1;
            // The states are reported before the commit, so the rebuild has to use remembered
            // ones: 11 and 13 of three devices give "(2/3)", and the given name "x" is replaced.
            emit v->DevStates()->sigGetDevStateOneFinish(id, state);
        }
        Commit(c.groups);
        EXPECT_EQ(v->DevListStack()->currentIndex(), c.page);
        if (c.page == 1) {
            auto* text = v->findChild<QYkWidget::Text*>("devListEmptyText");
            ASSERT_TRUE(text);
            EXPECT_EQ(text->GetText(), "暂无设备，请添加设备!");
        }
        if (!c.groupZero.isEmpty()) {
            EXPECT_EQ(v->DevGroups()[0].name, c.groupZero);
        }
        // The tree has one widget per group in every case, also while the empty page covers it.
        EXPECT_EQ(v->DevTree()->Groups().size(), c.groups.size());
        CloseAndWait();
    }
}

TEST_F(DevListPageTest, MissingNicknameKeysAreWrittenAsZeroAndReadBackEmpty)
{
    const QString prefix = QString("devices/%1/").arg(user.id);
    SetIni(prefix + "getdata", 1);  // past the first start's import, which writes empty lists
    OpenUser();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ini(prefix + "nickname") == QString("0"); }, kWaitMs));
    EXPECT_EQ(Ini(prefix + "nicknameId"), QString("0"));
    CloseAndWait();
    // A start that finds the keys as the first one left them.
    SetIni(prefix + "nicknameId", 0);
    SetIni(prefix + "nickname", 0);
    OpenUser();
    std::lock_guard<std::mutex> guard(g_devListLock);
    // The two zeros stand for "no entries"; read as data they would give device 0 the nickname
    // "0".
    EXPECT_TRUE(g_nicknameMap.isEmpty());
}

// The steps build on each other, because the search continues from the last hit. "12" finds 112 in
// row 0, then 1203 in row 1, then reports the end, and the next click begins again at the top.
TEST_F(DevListPageTest, SearchWalksHitsAcrossGroupsThenSaysItReachedTheEnd)
{
    MainView* v = Open(0);
    Commit({Group("所有设备", {112, 1203}), Group("A", {112}, false), Group("B", {1203}, false)});
    {
        // The lock is released before the first click, so the search can take it.
        std::lock_guard<std::mutex> guard(g_devListLock);
        g_nicknameMap.insert(1203, "Garden");
    }
    QSignalSpy found(v, &MainView::sigFindDev);
    struct Step {
        QString text;
        int group;  // -1: the end hint
        int row;
    };
    const QList<Step> steps = {
        {"12", 0, 0}, {"12", 0, 1}, {"12", -1, 0}, {"12", 0, 0},  // group 0 repeats every device
        {"arde", 0, 1},                                           // a nickname part
        {"garden", -1, 0},                                        // other letter case
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.toStdString() + " -> " + std::to_string(step.group));
        // Signal record and hint are reset for each step, so a result left from the step before
        // cannot pass for this one.
        found.clear();
        v->DevSearchEndHint()->hide();
        v->DevSearchInput()->setText(step.text);
        v->DevSearchButton()->click();
        if (step.group < 0) {
            EXPECT_TRUE(found.isEmpty());
            EXPECT_TRUE(v->DevSearchEndHint()->isVisible());
        } else {
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found[0][0].toInt(), step.group);
            EXPECT_EQ(found[0][1].toInt(), step.row);
        }
    }
}

TEST_F(DevListPageTest, CollapsingSavesTheFlagWithoutRebuildingTheTree)
{
    MainView* v = Open(0);
    Commit({Group("所有设备", {21, 22}), Group("A", {21})});
    // A QPointer turns null when its widget is deleted, so it still being set after the collapse
    // proves that the tree was not rebuilt.
    QPointer<GroupWidget> built = v->DevTree()->Groups().value(1);
    ASSERT_TRUE(built);
    QSignalSpy changed(v->DevLists(), &DevListSystem::devListChanged);
    emit v->DevTree()->sigListExpandChange(false, 1);
    EXPECT_EQ(changed.size(), 1);  // one emission per commit
    EXPECT_FALSE(v->DevLists()->devList()[1].expand);
    // A later commit rebuilds: the collapse did not.
    EXPECT_TRUE(built);
    EXPECT_EQ(v->DevTree()->Groups().value(1), built.data());
}

TEST_F(DevListPageTest, NoAccountSendsNoAccountRequestAndStillPollsStates)
{
    // Set before the window opens, so that its cycle runs at 50 ms from the start and three rounds
    // come quickly.
    MainView::SetDevRefreshInterval(50);
    MainView* v = Open(0);
    QSignalSpy polled(v->DevStates(), &DevStateSystem::sigGetDevStateAllFinish);
    // The cycle restarts on each answer: three rounds come in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return polled.size() >= 3; }, kWaitMs));
    EXPECT_TRUE(service.Requests().empty());
}

// The first fill comes from the window's start; after that each finished update has to start the
// next one.
TEST_F(DevListPageTest, AccountListFillsTheTreeAndItsCycleRestartsOnEachFinish)
{
    service.AddDevice(user.id, {3100001, "admin", "pw", "", 0});
    service.AddDevice(user.id, {3100002, "admin", "pw", "", 0});
    MainView::SetDevRefreshInterval(50);
    MainView* v = OpenUser();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v->DevGroups().isEmpty() && v->DevGroups()[0].devList.size() == 2; },
                                kWaitMs));
    EXPECT_EQ(v->DevListStack()->currentIndex(), 0);
    EXPECT_EQ(service.LastRequest("device/list").body["accesstoken"].asString(), user.token);
    QSignalSpy cycles(v->DevLists(), &DevListSystem::sigUpdateUserDevLIstFinihs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cycles.size() >= 3; }, kWaitMs));
    // The spy began after the first fill, so the start's request and the three finished cycles
    // make at least four.
    EXPECT_GE(AccountRequests(service, "device/list"), 4);
}

TEST_F(DevListPageTest, GarbledAccountReplyLeavesTheListAndThePageUnchanged)
{
    const QList<Fakes::HttpResponse> garbled = {Fakes::AccountService::HtmlErrorPage(),
                                                Fakes::AccountService::MalformedJson()};
    // The account does own a device, so an empty list below shows that nothing was taken from the
    // reply.
    service.AddDevice(user.id, {3100003, "admin", "pw", "", 0});
    for (const auto& reply : garbled) {
        service.ClearRequests();
        // The start's request, the one below, and the alarm subscription's reading of the same
        // list (first try and one retry), in whatever order they come.
        for (int i = 0; i < 4; ++i)
            service.QueueReply("device/list", reply);
        MainView* v = OpenUser();
        ASSERT_TRUE(QTest::qWaitFor([&] { return AccountRequests(service, "device/list") >= 1; }, kWaitMs));
        // The worker answers in order: once the second request finished, the first did.
        QSignalSpy finished(v->DevLists(), &DevListSystem::sigGetUserDevListFinsih);
        emit v->sigGetUserDevList(user.id, QString::fromStdString(user.token));
        ASSERT_TRUE(finished.wait(kWaitMs));
        EXPECT_FALSE(finished[0][0].toBool());
        // Runs whatever the finished signal has queued, so that a wrong change to the page would
        // be visible to the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(v->DevGroups().size(), 1);
        EXPECT_TRUE(v->DevGroups()[0].devList.isEmpty());
        EXPECT_EQ(v->DevListStack()->currentIndex(), 1);
        // An unreadable reply must not be treated as a refused token, which would ask the user to
        // log in again.
        EXPECT_FALSE(v->ReLoginDialog());
        CloseAndWait();
    }
}

TEST_F(DevListPageTest, RefusedTokenAtStartOpensOneReLoginDialog)
{
    // Revoked before the window opens, so the very first account request is refused.
    service.RevokeToken(user.token);
    MainView* v = OpenUser();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(v->ReLoginDialog()); }, kWaitMs));
    QSharedPointer<ReLoginView> first = v->ReLoginDialog();
    EXPECT_EQ(first->windowTitle(), "重新登录");
    // A second report while the dialog is open must neither replace it nor add another; both the
    // pointer and the number of child dialogs are compared.
    emit v->DevLists()->sigTokenInvalid();
    EXPECT_EQ(v->ReLoginDialog(), first);
    EXPECT_EQ(v->findChildren<ReLoginView*>().size(), 1);
}
