// The device-list page's actions in a real window: adding devices by id and from the LAN
// list, the group dialogs' results, and deleting a device with and without an account,
// against the in-process account service.
#include "DevListActionsFixture.h"

#include "AddDevHint.h"
#include "AddDevView.h"
#include "AddGroupView.h"
#include "DelDevView.h"
#include "DelGroupView.h"
#include "DevListWidget.h"
#include "NicknameMap.h"
#include "SetGroupView.h"
#include "widgets/Text.h"

#include <QStackedLayout>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <string>

using YK::Protocol::Device::Info;

namespace {

// The ids of the bind requests, in the order they came.
std::vector<int> BoundIds(const Fakes::AccountService& service)
{
    // Requests to other suffixes are skipped, so the result can be compared directly with the
    // order in which devices were added, whatever else the window sends meanwhile.
    std::vector<int> ids;
    for (const auto& seen : service.Requests())
        if (seen.suffix == "device/bind")
            ids.push_back(seen.body["deviceid"].asInt());
    return ids;
}

}  // namespace

// The dialog's signals are emitted by hand, so the page's handling is tested without the dialog's
// own input checks. Group zero starts with one device and must end with exactly two.
TEST_F(DevListActionsFixture, AddByIdWithoutAccountJoinsGroupZeroAndPollsOnlyIt)
{
    Open(0);
    Commit({Group("x", {5}), Group("Garden", {5})});
    AddDevView& dialog = OpenAddDialog();
    EXPECT_EQ(dialog.existIDList(), QVector<int>{5});
    // Watching starts after the commit, so the single recorded poll can only come from the add. It
    // must name the new id alone, not device 5 as well.
    const auto polled = WatchStatePolls();

    Info dev;
    dev.id = 12345;
    dev.userName = "admin";
    emit dialog.sigAddBtnClicked(true, dev);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->DevGroups()[0].devList.size() == 2; }, kWaitMs));
    const Info& added = view->DevGroups()[0].devList.back();
    EXPECT_EQ(added.id, 12345);
    EXPECT_EQ(added.userName, "admin");
    EXPECT_EQ(HintText(view->AddDevResultHint()), "已添加至设备列表!");
    ASSERT_EQ(polled->size(), 1u);
    EXPECT_EQ(polled->back(), std::vector<int>{12345});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.existIDList() == QVector<int>({5, 12345}); }, kWaitMs))
        << "the shown dialog learns the new id";

    Info listed;
    // With the first argument false the record is left at its defaults; the page answers with the
    // same hint as for a duplicate and adds nothing.
    emit dialog.sigAddBtnClicked(false, listed);
    EXPECT_EQ(HintText(view->AddDevResultHint()), "设备已存在!");
    dev.id = 5;  // listed since the dialog opened
    emit dialog.sigAddBtnClicked(true, dev);
    EXPECT_EQ(HintText(view->AddDevResultHint()), "设备已存在!");
    // Lets events already queued run, so that a wrongly started add or poll would show in the two
    // counts below.
    QTest::qWait(0);
    EXPECT_EQ(view->DevGroups()[0].devList.size(), 2);
    EXPECT_EQ(polled->size(), 1u);
}

// Checks one multi-device add on three sides: the bind requests, the one state poll for all of
// them, and the records stored in group zero.
TEST_F(DevListActionsFixture, AddFromLanWithAccountBindsEachDeviceInListOrder)
{
    service.AddDevice(user.id, {5, "admin", "pw", "", 0});
    OpenUser();
    // Waits for the account's device 5 to be merged in, so that the later size of 4 means one old
    // and three new devices.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->DevGroups().size() == 1 && view->DevGroups()[0].devList.size() == 1; },
                                kWaitMs));
    AddDevView& dialog = OpenAddDialog();
    const auto polled = WatchStatePolls();
    service.ClearRequests();

    QVariantList list;
    for (int id : {30, 10, 20})
        list.append(QVariantMap{{"id", id}, {"ip", QString("10.1.1.%1").arg(id)}, {"port", 6000 + id}});
    emit dialog.sigAddDev(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoundIds(service).size() == 3; }, kWaitMs));
    EXPECT_EQ(BoundIds(service), (std::vector<int>{30, 10, 20}));
    ASSERT_EQ(polled->size(), 1u);
    EXPECT_EQ(polled->back(), (std::vector<int>{30, 10, 20}));
    const auto& groupZero = view->DevGroups()[0].devList;
    ASSERT_EQ(groupZero.size(), 4);
    EXPECT_EQ(groupZero[1].ip, "10.1.1.30");
    EXPECT_EQ(groupZero[1].port, 6030);
    EXPECT_EQ(groupZero[1].userName, "admin");
    EXPECT_EQ(view->DevListStack()->currentIndex(), 0);

    // The next account merge keeps them: the cloud lists them now.
    emit view->sigUpdateUserDevList(user.id, QString::fromStdString(user.token));
    EXPECT_TRUE(QTest::qWaitFor([&] { return DevListTestData::AccountRequests(service, "device/list") >= 1; }, kWaitMs));
    // The wait above ends when the service has seen the request, which is before the window has
    // handled the answer; this pause gives the merge time to arrive.
    QTest::qWait(200);
    EXPECT_EQ(view->DevGroups()[0].devList.size(), 4);

    emit dialog.sigAddDev({});
    EXPECT_EQ(polled->size(), 1u) << "an empty list changes nothing";
}

TEST_F(DevListActionsFixture, GroupDialogsMoveDevicesByIdAndRefuseTakenNames)
{
    Open(0);
    // A different password makes the two records of device 2 unequal, so taking it out of "B"
    // works only if devices are matched by id.
    Info changedCopy = Device(2);
    changedCopy.password = "other";  // the copy in "B" differs from group 0's
    QList<DevListSystem::Group> groups{Group("x", {1, 2, 3}), Group("B", {})};
    groups[1].devList << changedCopy << Device(3);
    Commit(groups);

    // Adding "A" with 1 and 2 takes 2 out of "B".
    AddGroupView& add = OpenAddGroupDialog();
    emit add.sigAddGroup("B", {Device(1)});
    EXPECT_TRUE(add.isVisible()) << "a taken name keeps the dialog";
    EXPECT_EQ(view->DevGroups().size(), 2);
    emit add.sigAddGroup("A", {Device(1), Device(2)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->DevGroups().size() == 3; }, kWaitMs));
    EXPECT_FALSE(add.isVisible());
    // Group zero keeps its three devices, "B" goes from {2, 3} to {3}, and the new group is
    // appended at index 2 with {1, 2}.
    EXPECT_EQ(StoredGroups(), (std::map<int, std::vector<int>>{{0, {1, 2, 3}}, {1, {3}}, {2, {1, 2}}}));
    EXPECT_EQ(StoredGroupNames(), (std::vector<QString>{"所有设备", "B", "A"}));

    // Saving "B" under its own name with new members works; another group's name is refused.
    SetGroupView& set = OpenSetGroupDialog(1);
    emit set.sigSaveGroup("A", {Device(3)});
    EXPECT_TRUE(set.isVisible());
    // Device 1 is taken from "A", which drops from {1, 2} to {2}, while 3 simply stays. The wait
    // watches index 2 because that loss is part of the same save.
    emit set.sigSaveGroup("B", {Device(1), Device(3)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoredGroups()[2] == std::vector<int>{2}; }, kWaitMs));
    EXPECT_EQ(StoredGroups(), (std::map<int, std::vector<int>>{{0, {1, 2, 3}}, {1, {1, 3}}, {2, {2}}}));
    EXPECT_FALSE(set.isVisible());

    // Deleting "B" keeps its devices in group 0.
    DelGroupView& del = OpenDelGroupDialog(1);
    emit del.sigDelGroup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoredGroupNames().size() == 2; }, kWaitMs));
    // Removing index 1 moves "A" up from index 2 to 1, so group indexes read before a deletion
    // must not be used after it.
    EXPECT_EQ(StoredGroups(), (std::map<int, std::vector<int>>{{0, {1, 2, 3}}, {1, {2}}}));
    EXPECT_EQ(StoredGroupNames(), (std::vector<QString>{"所有设备", "A"}));
}

// Each case runs the same deletion in a fresh window. A device may leave the list, and its
// nickname the map, only when the service did not refuse the unbind; without an account no unbind
// is sent at all.
TEST_F(DevListActionsFixture, DeleteRemovesTheNamedDeviceFromEveryGroup)
{
    struct Case {
        const char* name;
        bool account;
        bool refused;
        bool mergedBetween;  // the list was rebuilt between confirmation and answer
    };
    const Case cases[] = {
        {"no account", false, false, false},
        {"account, ok", true, false, false},
        {"account, refused", true, true, false},
        {"account, ok, list merged in between", true, false, true},
        {"account, refused, list merged in between", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.ClearRequests();
        {
            // The nickname map is global and guarded by this lock. The inner block releases it
            // before the window is opened.
            std::lock_guard<std::mutex> guard(g_devListLock);
            g_nicknameMap.clear();
            g_nicknameMap.insert(7, "door");
            g_nicknameMap.insert(8, "yard");
        }
        if (c.account) {  // a user of its own, whose cloud list holds the three devices
            // The case's index in the array makes the name unique, for example "user1" for the
            // second case, so no cloud list carries over from an earlier round.
            user = service.AddUser("user" + std::to_string(&c - cases), "Secret#1");
            for (int id : {7, 8, 9})
                service.AddDevice(user.id, {id, "admin", "pw", "", 0});
        }
        c.account ? OpenUser() : Open(0);
        if (c.account) {  // the start's account merge has come
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->DevGroups()[0].devList.size() == 3; }, kWaitMs));
        }
        // Committed only once the start's merge is in; a merge arriving later could change the
        // groups the case relies on.
        Commit({Group("x", {7, 8, 9}), Group("Garden", {8, 9})});
        if (c.refused)
            service.QueueReply("device/unbind", R"({"result": 1, "error_code": 1})");

        // Picked in the user group; gone from every group once done.
        Info picked = Device(8);
        // The 1 is the index of "Garden", where device 8 sits in row 0; in group zero it sits in
        // row 1.
        emit view->DevTree()->sigDelDev(picked, 1);
        DelDevView* question = view->DelDevDialog().data();
        ASSERT_TRUE(question && question->isVisible());
        emit question->sigSure();
        emit question->sigSure();
        // In "Garden" device 8 moves from row 0 to row 1, so deleting by the remembered row would
        // take 9 instead.
        if (c.mergedBetween)  // device 7 goes: the position found at confirmation now names 9
            Commit({Group("x", {9, 8}), Group("Garden", {9, 8})});
        std::vector<int> all = c.mergedBetween ? std::vector<int>{9, 8} : std::vector<int>{7, 8, 9};
        std::vector<int> garden = c.mergedBetween ? std::vector<int>{9, 8} : std::vector<int>{8, 9};
        if (c.refused) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return HintText(view->NoticeHint()) == "删除失败!"; }, kWaitMs));
            EXPECT_TRUE(view->NoticeHint()->isVisible());
        } else {
            // Without a merge {7, 8, 9} becomes {7, 9}; with one, {9, 8} becomes {9}. A refused
            // case skips this and expects the committed lists unchanged.
            all.erase(std::find(all.begin(), all.end(), 8));
            garden.erase(std::find(garden.begin(), garden.end(), 8));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return StoredGroups()[0] == all; }, kWaitMs));
        EXPECT_EQ(StoredGroups()[1], garden);
        // The count covers this round only, since the requests were cleared at its beginning.
        EXPECT_EQ(DevListTestData::AccountRequests(service, "device/unbind"), c.account ? 1 : 0) << "two confirmations send one unbind";
        {
            std::lock_guard<std::mutex> guard(g_devListLock);
            EXPECT_EQ(g_nicknameMap.contains(8), c.refused);
        }
        if (!c.refused) {
            // With 8 gone only the pair 7 and "door" is left, so each stored list consists of that
            // single entry.
            EXPECT_EQ(Ini(NicknameKey("nicknameId")), QString("7"));
            EXPECT_EQ(Ini(NicknameKey("nickname")), QString("door"));
        }
        CloseAndWait();
    }
}
